/*
 * Sends the configured API requests through the manager of their API and writes values read from
 * the answers into the ContentManager store. send may hold a request back in one of two lists:
 * m_pendingRequests until the managers are set up, and m_requestsWithUnpopulatedEndpoint while its
 * endpoint has unfilled placeholders. setManagersHaveBeenInitialized and contentDidChange release
 * them by calling send again, so a request can go from the first list to the second. Answers pass
 * through updateVariablesHandler and getData to update. m_mutex guards the manager map and the
 * second list; the first list is changed through its wrapper's mutate.
 */
#include "Application/Requests/APIRequestManager.h"

#include "Application/Extensions/TextExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Sections/APIRequestsSection.h"
#include "Configuration/Sections/Configuration.h"
#include "Configuration/Variables/Placeholders.h"
#include "Foundation/Regex.h"
#include "RequestManagers/JamfProRequestManager.h"
#include "RequestManagers/PathReader.h"
#include "RequestManagers/RequestFromItem.h"

#include <algorithm>
#include <utility>

namespace vestril::app {

namespace {

using config::APIRequestItem;
using config::MDMApi;

// The placeholders of a request's variables come from the store; one that cannot be filled is
// reported with a plain warning and left as written.
class StoreVariables : public api::RequestVariables {
public:
    // Keeps only a reference, so the store must outlive this object. send makes one as a temporary
    // for a single build of a request.
    explicit StoreVariables(const ContentManager& store) : m_store(store) {}
    config::VariableValues variables() const override { return m_store.variables(); }
    void fillingFailed(const std::string& message) const override { log().warning(message); }

private:
    const ContentManager& m_store;
};

std::string caseName(MDMApi api) {
    switch (api) {
    case MDMApi::jamf:
        return "jamf";
    case MDMApi::jamfPro:
        return "jamfPro";
    case MDMApi::airwatch:
        return "airwatch";
    case MDMApi::directRequest:
        return "directRequest";
    }
    return "";
}

// An optional API as a debugger would print it.
std::string debugForm(const std::optional<MDMApi>& api) {
    return api ? "Optional(Configuration.MDMApi." + caseName(*api) + ")" : "nil";
}

// The names of the placeholders left in an endpoint: those of letters, digits, "_" and "." only.
std::set<std::string> unfilledPlaceholderNames(const std::string& endpoint) {
    // The look-behind and look-ahead keep the delimiters out of the match:
    // "/users/${USER_NAME}/${a-b}" yields only "USER_NAME", since "-" is not an accepted
    // character. A name used twice is kept once, as the result is a set.
    static const std::optional<Regex> pattern = Regex::compile(R"((?<=\$\{)[a-zA-Z0-9_.]*(?=\}))");
    std::set<std::string> names;
    // Without a usable pattern no name is reported, and send treats the endpoint as filled.
    if (!pattern) {
        return names;
    }
    std::size_t from = 0;
    // In "${}" the empty name matches at offset 2 and the search goes on at 3. Without that extra
    // step it would find the same place forever.
    while (from <= endpoint.size()) {
        const auto found = pattern->firstMatch(endpoint, from);
        // A search that fails ends the loop just like one that finds nothing; the names found so
        // far are kept.
        if (!found || !*found) {
            break;
        }
        const RegexMatch& match = **found;
        names.insert(match.text);
        // An empty name stands before its "}": go on after it.
        from = match.end > match.begin ? match.end : match.end + 1;
    }
    return names;
}

bool isBuiltInPlaceholder(const std::string& name) {
    using Traits = config::ConfigurationEnumTraits<config::GeneralSectionPlaceholders>;
    return std::any_of(Traits::cases.begin(), Traits::cases.end(), [&name](const auto& placeholder) {
        return withoutVariableDelimiters(placeholder.rawText) == name;
    });
}

// Where the reading paths were decoded: the request's path followed by the key's own name.
std::string readingPathsKeyPath(const APIRequestItem& request) {
    const auto& key = *request.variableReadingPaths;
    const std::string& itemPath = key.decodingPath();
    // No dot is put in front when the request's own path is empty.
    return (itemPath.empty() ? std::string() : itemPath + ".") + key.name().stringValue();
}

// Only the id counts: two requests with the same id are one request to the waiting lists, even if
// their other fields differ.
bool sameRequest(const APIRequestItem& lhs, const APIRequestItem& rhs) {
    return lhs.id == rhs.id;
}

} // namespace

// Registration takes a shared_ptr to the finished object, which the constructor cannot supply, so
// it happens here. The observer is set before subscribing, so that it is in place when changes
// start to come in. send also needs shared ownership, for weak_from_this.
std::shared_ptr<APIRequestManager> APIRequestManager::create(ContentManager& store,
                                                             CurrentConfiguration& current) {
    std::shared_ptr<APIRequestManager> manager(new APIRequestManager(store, current));
    manager->m_contentVariables.setObserver(manager);
    manager->m_contentVariables.subscribe();
    return manager;
}

APIRequestManager::APIRequestManager(ContentManager& store, CurrentConfiguration& current)
    : m_store(store), m_current(current),
      m_configuration(
          [](const config::Configuration& configuration, const config::PluginList& fillers) {
              const config::APIRequestsSection& section = configuration.apiRequests;
              return Settings{section.jamfBaseURL->wrappedValue(fillers),
                              section.jamfProBaseURL->wrappedValue(fillers),
                              section.airwatchBaseURL->wrappedValue(fillers),
                              section.defaultMDMApi->wrappedValue(fillers)};
          },
          current),
      m_contentVariables(store), m_pendingRequests() {}

APIRequestManager::Settings APIRequestManager::settings() const {
    // Without a configuration there is no base address and requests go straight out.
    return m_configuration.isAvailable() ? m_configuration.wrappedValue() : Settings{};
}

// The steps run in a fixed order: managers set up, a manager for the API, a filled endpoint, a
// built request. A refusal calls the completion with false, while a held request keeps its
// completion for later. A released request starts again from the top, so its API and endpoint are
// worked out anew from the fillers of that moment.
void APIRequestManager::send(const APIRequestItem& request, Completion completion) {
    const std::string description = api::requestDescription(request, m_current.fillers());

    enum class Waiting { no, parked, already };
    // mutate only decides and records. Logging and the completion follow once it has returned, so
    // a completion that calls send does not enter the wrapper a second time.
    const Waiting waiting = m_pendingRequests.mutate([&](PendingRequests& pending) {
        if (pending.managersHaveBeenInitialized) {
            return Waiting::no;
        }
        const bool known =
            std::any_of(pending.records.begin(), pending.records.end(),
                        [&](const auto& record) { return sameRequest(record.apiRequest, request); });
        if (known) {
            return Waiting::already;
        }
        // The set of awaited names stays empty, as this list waits for the managers and not for
        // placeholders. The completion is copied because the code below still uses it when nothing
        // is parked.
        pending.records.push_back({request, {}, completion});
        return Waiting::parked;
    });
    // The completion is not called here: it waits in the record and is passed on when the request
    // is released.
    if (waiting == Waiting::parked) {
        log().warning("No MDM Credentials defined in launch parameters for request `" + description +
                      "`. The request was not sent");
        return;
    }
    if (waiting == Waiting::already) {
        refuseSecondSend(description, completion);
        return;
    }

    const config::PluginList fillers = m_current.fillers();
    // The request's own API comes first; the configured default applies only when it names none.
    const MDMApi api = request.api->wrappedValue(fillers).value_or(settings().defaultMDMApi);
    const std::shared_ptr<api::RequestManager> manager = requestManager(api);
    // setUpManagers registers no manager for an API whose credentials or base URL are missing, or
    // whose base URL does not parse, so such a request ends here.
    if (!manager) {
        log().warning("No credentials were provided for API " + std::string(config::rawText(api)) +
                      ". Please ensure the spelling of the key written in the credentials keychain");
        completion(false);
        return;
    }

    // The fillers have already been applied, so a placeholder still found here is one they could
    // not fill. An endpoint without a value skips this check and is left to the manager's request
    // step.
    if (const std::optional<std::string> endpoint = request.endpoint->wrappedValue(fillers)) {
        std::set<std::string> names = unfilledPlaceholderNames(*endpoint);
        if (!names.empty()) {
            bool known = false;
            {
                // Looking for the request and adding it happen under one lock, so two threads
                // cannot both add the same one. The refusal waits until the lock is released,
                // because its completion may call send, which takes m_mutex again.
                const std::lock_guard lock(m_mutex);
                auto& records = m_requestsWithUnpopulatedEndpoint;
                known = std::any_of(records.begin(), records.end(), [&](const auto& record) {
                    return sameRequest(record.apiRequest, request);
                });
                if (!known) {
                    records.push_back({request, std::move(names), completion});
                }
            }
            if (known) {
                refuseSecondSend(description, completion);
            }
            return;
        }
    }

    auto built = manager->request(request, StoreVariables(m_store));
    if (!built) {
        log().warning("Error while creating request from " + description + ". " +
                      built.error().description());
        completion(false);
        return;
    }
    // The weak pointer keeps a request in flight from prolonging this object's life. If the object
    // is gone when the answer comes, the completion still gets false and no variable is written.
    manager->send(std::move(*built), [weak = weak_from_this(), request,
                                      completion = std::move(completion)](api::RequestResult result) {
        if (const auto self = weak.lock()) {
            self->updateVariablesHandler(request, result, completion);
        } else {
            completion(false);
        }
    });
}

// Only the new send is told false. The record already waiting keeps its own completion, which this
// does not touch.
void APIRequestManager::refuseSecondSend(const std::string& requestDescription,
                                         const Completion& completion) {
    log().warning("The " + requestDescription +
                  " is already waiting to be sent. This send of it was dropped");
    completion(false);
}

void APIRequestManager::updateVariablesHandler(const APIRequestItem& request,
                                               const api::RequestResult& result,
                                               const Completion& completion) {
    const std::optional<api::Data> data =
        getData(result, api::requestDescription(request, m_current.fillers()));
    if (!data) {
        completion(false);
        return;
    }
    // JSON is tried first, and XML only when the data does not parse as JSON. Once a format
    // parses, the outcome is that of update, even if none of the paths can be read in it.
    if (const auto json = api::AnswerDocument::json(*data)) {
        completion(update(request, *json));
        return;
    }
    if (const auto xml = api::AnswerDocument::xml(*data)) {
        completion(update(request, *xml));
        return;
    }
    // Written as the error value's own form: its case, then its labelled text.
    const std::string description =
        "The data returned by the " + debugForm(request.api->rawValue()) + " API at endpoint " +
        request.endpoint->wrappedValue(m_current.fillers()).value_or("") + " is not valid JSON or XML";
    log().warning("underlyingError(description: \"" + description + "\")");
    completion(false);
}

std::optional<api::Data> APIRequestManager::getData(const api::RequestResult& result,
                                                    const std::string& requestDescription) {
    if (!result) {
        log().warning("Failure when sending " + requestDescription + ". " + result.error().description());
        return std::nullopt;
    }
    return *result;
}

bool APIRequestManager::update(const APIRequestItem& request, const api::AnswerDocument& answer) {
    const auto readingPaths = request.variableReadingPaths->wrappedValue(m_current.fillers());
    // A request without reading paths has nothing to store, so an answer that parsed is enough for
    // success.
    if (!readingPaths) {
        return true;
    }
    bool result = true;
    for (const auto& [variable, path] : *readingPaths) {
        auto value = api::readValue(path, answer);
        if (!value) {
            log().warning("Unable to read value at path " + path + " in the result of " +
                          api::requestDescription(request, m_current.fillers()) + ". " +
                          value.error().description());
            // One unreadable path makes the whole outcome false, but the loop goes on: the other
            // variables are still read and stored.
            result = false;
            continue;
        }
        // A value that itself contains placeholders is logged and not stored. This does not count
        // as a failure, so the result can still be true.
        if (!config::placeholderNames(*value).empty()) {
            Logger::registeredVariableUsesOtherVariables(variable,
                                                         readingPathsKeyPath(request) + "." + variable);
            continue;
        }
        m_store.setVariable(variable, std::move(*value), VariableLogging::value);
    }
    return result;
}

// The managers must be in the map before the flag is set at the end, because setting it sends the
// parked requests at once and each of them looks up its manager.
void APIRequestManager::setUpManagers(const Credentials& credentials) {
    // Gives a pointer into the caller's map, or null for a missing entry. It copies nothing and is
    // valid only as long as the credentials are.
    const auto credential = [&credentials](CredentialType type) -> const std::string* {
        const auto found = credentials.find(type);
        return found == credentials.end() ? nullptr : &found->second;
    };
    if (const std::string* basicAuth = credential(CredentialType::jamfBasicAuth)) {
        Logger::info(LogSubject::apiRequests, "Successfully retrieved Jamf API credentials");
        initJamfManager(*basicAuth, MDMApi::jamf);
    }
    if (const std::string* basicAuth = credential(CredentialType::jamfProBasicAuth)) {
        Logger::info(LogSubject::apiRequests, "Successfully retrieved Jamf Pro API credentials");
        initJamfManager(*basicAuth, MDMApi::jamfPro);
    }
    const std::string* airwatchBasicAuth = credential(CredentialType::airwatchBasicAuth);
    const std::string* airwatchApiKey = credential(CredentialType::airwatchApiKey);
    // Both values are needed. With only one of them no Airwatch manager is made, and nothing is
    // logged about it here.
    if (airwatchBasicAuth && airwatchApiKey) {
        Logger::info(LogSubject::apiRequests, "Successfully retrieved Airwatch API credentials");
        initAirwatchManager(*airwatchBasicAuth, *airwatchApiKey);
    }
    {
        const std::lock_guard lock(m_mutex);
        // Direct requests need no credentials, so their manager is registered unconditionally. The
        // lock ends with this block, since the release below reaches requestManager, which takes
        // m_mutex again.
        m_requestManagers[MDMApi::directRequest] = std::make_shared<api::DirectRequestManager>();
    }
    setManagersHaveBeenInitialized(true);
}

void APIRequestManager::initJamfManager(const std::string& basicAuth, MDMApi api) {
    const Settings current = settings();
    // This reference points into "current", so the settings have to be held in a local first;
    // taken from the temporary that settings() returns, it would dangle.
    const std::optional<std::string>& baseURL =
        api == MDMApi::jamf ? current.jamfBaseURL : current.jamfProBaseURL;
    const std::string apiPath = api == MDMApi::jamf ? "../api/v1/" : "";
    const std::string name = caseName(api);
    if (!baseURL) {
        Logger::warning(LogSubject::apiRequests, "No base URL provided for Jamf API " + name);
        return;
    }
    const std::optional<Url> address = Url::parse(*baseURL);
    if (!address) {
        Logger::warning(LogSubject::apiRequests,
                        "Unable to convert " + *baseURL + " to a valid URL for Jamf API " + name);
        return;
    }
    // Only failures are logged, and a failure does not take the manager out of the map. The name
    // is copied into the callback, which may run after this function has returned.
    auto completion = [name](Result<bool, api::RequestError> outcome) {
        if (!outcome) {
            Logger::warning(LogSubject::apiRequests,
                            "Unable to retrieve " + name + " bearer token: " + outcome.error().description());
        } else if (!*outcome) {
            Logger::warning(LogSubject::apiRequests,
                            "Unable to retrieve " + name + " bearer token for an unknown reason");
        }
    };
    // Made before the lock is taken, so nothing that happens while the manager is being created
    // runs under m_mutex.
    auto manager = api::JamfProRequestManager::make(*address, basicAuth, apiPath, std::move(completion));
    const std::lock_guard lock(m_mutex);
    m_requestManagers[api] = std::move(manager);
}

void APIRequestManager::initAirwatchManager(const std::string& basicAuth, const std::string& apiKey) {
    const std::optional<std::string> baseURL = settings().airwatchBaseURL;
    // Returns without a message. An Airwatch request sent later is then refused in send, with the
    // warning that no credentials were provided.
    if (!baseURL) {
        return;
    }
    const std::optional<Url> address = Url::parse(*baseURL);
    if (!address) {
        log().warning("Unable to convert " + *baseURL + " to a valid URL for Airwatch API");
        return;
    }
    auto manager = std::make_shared<api::AirwatchRequestManager>(*address, basicAuth, apiKey);
    const std::lock_guard lock(m_mutex);
    m_requestManagers[MDMApi::airwatch] = std::move(manager);
}

// A snapshot that may be out of date by the time the caller acts on it. send therefore tests the
// flag inside mutate instead.
bool APIRequestManager::managersHaveBeenInitialized() const {
    return m_pendingRequests.wrappedValue().managersHaveBeenInitialized;
}

void APIRequestManager::setManagersHaveBeenInitialized(bool initialized) {
    // The flag and the waiting requests change together, so no request can be parked after the
    // release has taken them.
    std::vector<APIRequestRecord> released =
        m_pendingRequests.mutate([initialized](PendingRequests& pending) {
            pending.managersHaveBeenInitialized = initialized;
            // Setting the flag takes the whole list and leaves an empty one behind. Clearing it
            // leaves the parked requests where they are.
            return initialized ? std::exchange(pending.records, {}) : std::vector<APIRequestRecord>{};
        });
    // Done after mutate has returned, because send enters the same wrapper again. The requests go
    // out in the order they were parked.
    for (APIRequestRecord& record : released) {
        send(record.apiRequest, std::move(record.completionHandler));
    }
}

void APIRequestManager::contentDidChange(const std::string& name, const std::optional<std::string>&,
                                         const std::string& newValue) {
    // A change counts only for a built-in placeholder, and only if the new value is not itself
    // wrapped in delimiters: "${USER_NAME}" as a value would leave the endpoint unfilled.
    if (!isBuiltInPlaceholder(name) || withoutVariableDelimiters(newValue) != newValue) {
        return;
    }
    std::vector<APIRequestRecord> ready;
    {
        const std::lock_guard lock(m_mutex);
        auto& records = m_requestsWithUnpopulatedEndpoint;
        for (APIRequestRecord& record : records) {
            // A request waiting for two names stays after the first is erased and is ready after
            // the second. Erasing a name the record does not hold changes nothing.
            record.variables.erase(name);
        }
        // Records that still wait move to the front and ready ones to the back, each group in its
        // old order, so the tail can be moved out and cut off in one piece.
        const auto firstReady = std::stable_partition(
            records.begin(), records.end(), [](const auto& record) { return !record.variables.empty(); });
        std::move(firstReady, records.end(), std::back_inserter(ready));
        records.erase(firstReady, records.end());
    }
    // Sent after the lock is released, as send takes m_mutex itself. It examines the endpoint
    // afresh and can put the request back on the list if a placeholder is still unfilled.
    for (APIRequestRecord& record : ready) {
        send(record.apiRequest, std::move(record.completionHandler));
    }
}

std::shared_ptr<api::RequestManager> APIRequestManager::requestManager(MDMApi api) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_requestManagers.find(api);
    // The returned shared_ptr is a copy, so the caller's manager stays alive after the lock is
    // gone, even if its map entry is replaced meanwhile.
    return found == m_requestManagers.end() ? nullptr : found->second;
}

} // namespace vestril::app

/*
 * Drives the API request manager against a loopback HTTP server and checks what comes back: the
 * completion's value, the variables filled from the answer and the warnings logged. A test scripts
 * the replies, loads a configuration section where it needs one, sets the managers up and sends;
 * some send first, to check the waiting. The last tests run the manager through a send-request
 * action. That nothing happens is checked by pausing 100 ms and finding no report or request, that
 * something happens by waiting for the reports.
 */
#include "Application/Actions/ActionFactory.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Requests/APIRequestManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "RequestManagers/tests/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using api::test::LoopbackServer;
using api::test::RecordedRequest;
using api::test::Reply;
using config::APIRequestItem;
using config::MDMApi;
using Texts = APIRequestItem::Texts;
using Credentials = APIRequestManager::Credentials;

// Lets a test write its reading paths as pairs in braces, the variable first and then the path to
// its value in the answer.
Texts texts(std::initializer_list<std::pair<std::string, std::string>> entries) {
    Texts dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, value);
    }
    return dictionary;
}

// Empty reading paths leave that item untouched instead of setting it to an empty dictionary. A
// missing endpoint or API is passed on as nullopt, which the tests of unsendable requests use.
APIRequestItem requestTo(std::optional<std::string> endpoint, Texts readingPaths = {},
                         std::optional<MDMApi> api = std::nullopt) {
    APIRequestItem item;
    item.endpoint->setValue(std::move(endpoint));
    if (!readingPaths.empty()) {
        item.variableReadingPaths->setValue(std::move(readingPaths));
    }
    item.api->setValue(api);
    return item;
}

// Some messages carry their subject's emoji and a space in front and others do not. The
// comparisons are exact, so a test wraps the former with this.
std::string withSubject(const std::string& message) {
    return std::string(emoji(LogSubject::apiRequests)) + " " + message;
}

// The warnings among what the recorder kept.
std::vector<std::string> warnings(const test::LogRecorder& recorder) {
    // Keeps the order of the recording, so a test can compare the list directly. Where two
    // messages may come in either order, the test has to sort first.
    std::vector<std::string> found;
    for (const auto& [level, message] : recorder.entries()) {
        if (level == platform::LogLevel::warning) {
            found.push_back(message);
        }
    }
    return found;
}

// Polls until the condition holds, at most ten seconds.
bool eventually(const std::function<bool()>& condition) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Checked before the first sleep, so a condition that already holds costs no time.
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// A server answering each path with the reply the test set for it, 404 for any other.
class AnsweringServer {
public:
    AnsweringServer()
        : m_server([this](const RecordedRequest& request) {
              // The server may call this handler while the test's thread is in answer(), so both
              // lock the mutex before they touch the map.
              const std::lock_guard lock(m_mutex);
              const auto found = m_replies.find(request.target);
              if (found == m_replies.end()) {
                  return Reply{404, {}, {}};
              }
              // The reply is copied into the return value before the lock is released, so a later
              // answer() for the same path cannot change it halfway.
              return found->second;
          }) {}

    void answer(const std::string& path, Reply reply) {
        const std::lock_guard lock(m_mutex);
        // A second answer for a path replaces the first. The path must equal the request's target
        // exactly: an answer for /a does not serve /a/b.
        m_replies[path] = std::move(reply);
    }
    void answer(const std::string& path, std::string body) { answer(path, Reply{200, {}, std::move(body)}); }

    std::string url(const std::string& path) const { return m_server.url(path); }
    std::vector<RecordedRequest> requests() const { return m_server.requests(); }

private:
    // Members are built in this order and destroyed in reverse, so the mutex and the map exist
    // before the server can call its handler and last until the server is gone. Moving m_server up
    // would break that.
    std::mutex m_mutex;
    std::map<std::string, Reply> m_replies;
    LoopbackServer m_server;
};

// GoogleTest builds a new fixture for each test, so variables, waiting requests and the server's
// record do not carry over from one to the next. The store and the configuration stand before the
// manager because its creation takes both.
class APIRequestManagerTest : public testing::Test {
protected:
    // Runs once the members are built, so the manager already has the configuration when the
    // fillers are set. The plugin reads the same store that the tests look into.
    APIRequestManagerTest() { current.setFillers({std::make_shared<PlaceholderPlugin>(store)}); }

    // Loads a configuration whose "APIRequests" section holds the keys given.
    void configure(const std::string& sectionKeys) {
        // Puts a whole new configuration in place, so keys from an earlier call in the same test
        // are gone unless repeated. The keys go in as raw XML, and a value with special characters
        // has to be escaped by the caller.
        current.replace(test::loadedConfiguration(
            test::configurationFile("Simple", "<key>APIRequests</key><dict>" + sectionKeys + "</dict>")));
    }

    // Sends and waits for the one report.
    std::optional<bool> outcome(const APIRequestItem& request) {
        test::Reports reports;
        manager->send(request, reports.completion());
        const auto values = reports.wait();
        EXPECT_LE(values.size(), 1U);
        // Without a report this is nullopt, which equals neither true nor false, so the caller's
        // comparison fails too instead of taking silence for a failure report.
        return values.empty() ? std::nullopt : std::optional(values.front());
    }

    ContentManager store;
    CurrentConfiguration current;
    std::shared_ptr<APIRequestManager> manager = APIRequestManager::create(store, current);
    AnsweringServer server;
};

// Before the set-up a send logs a warning and is held, with no report and nothing at the server. A
// set-up without credentials is enough to let it go, and the path device->name then puts Mac-01
// into NAME.
TEST_F(APIRequestManagerTest, ARequestSentBeforeTheSetUpWaitsForItAndGoesThroughTheDirectManager) {
    server.answer("/device", R"({"device":{"name":"Mac-01"}})");
    const APIRequestItem request = requestTo(server.url("/device"), texts({{"NAME", "device->name"}}));
    test::LogRecorder recorder;
    test::Reports reports;
    manager->send(request, reports.completion());
    EXPECT_FALSE(manager->managersHaveBeenInitialized());
    EXPECT_EQ(warnings(recorder),
              std::vector<std::string>{"No MDM Credentials defined in launch parameters for "
                                       "request `request  with endpoint " +
                                       server.url("/device") + "`. The request was not sent"});
    // Gives a request that went out too early the time to reach the server; checked at once, the
    // two expectations below could pass by chance.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(reports.values().empty());
    EXPECT_TRUE(server.requests().empty());

    manager->setUpManagers({});
    EXPECT_TRUE(manager->managersHaveBeenInitialized());
    EXPECT_EQ(reports.wait(), std::vector<bool>{true});
    EXPECT_EQ(store.variables().at("NAME"), "Mac-01");
    // An assertion that ends the test, since front() on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests().front().header("Accept"), "application/json");
}

// Two different requests wait side by side and both go out at the set-up, while a second send of
// one that is already waiting is turned away at once.
TEST_F(APIRequestManagerTest, EveryRequestWaitingForTheSetUpIsSentOnceAndNoSecondSendIsKept) {
    server.answer("/a", "{}");
    server.answer("/b", "{}");
    const APIRequestItem first = requestTo(server.url("/a"));
    test::Reports reports;
    manager->send(first, reports.completion());
    manager->send(requestTo(server.url("/b")), reports.completion());
    {
        // Created after the first two sends, whose own warnings about missing credentials would
        // otherwise be in the list.
        test::LogRecorder recorder;
        test::Reports second;
        manager->send(first, second.completion());
        // The refusal goes to the second send's own completion; the first send is still waiting
        // and has reported nothing yet.
        EXPECT_EQ(second.wait(), std::vector<bool>{false});
        EXPECT_EQ(warnings(recorder),
                  std::vector<std::string>{"The request  with endpoint " + server.url("/a") +
                                           " is already waiting to be sent. This send of it "
                                           "was dropped"});
    }
    manager->setUpManagers({});
    EXPECT_EQ(reports.wait(2), (std::vector<bool>{true, true}));
    std::vector<std::string> targets;
    for (const auto& request : server.requests()) {
        targets.push_back(request.target);
    }
    // The two may reach the server in either order, so the targets are sorted before the
    // comparison. Finding /a once also shows that the dropped send did not go out later.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/a", "/b"}));
}

struct AnswerCase {
    std::string description;
    Reply reply;
    Texts readingPaths;
    bool success = false;
    // The variables expected afterwards. One that is named in readingPaths but missing here must
    // be absent from the store.
    std::map<std::string, std::string> stored;
    // The warnings, with "URL" for the request's address.
    std::vector<std::string> warnings;
};

// Sends each case to a path of its own and compares outcome, warnings and variables. A path that
// finds nothing fails the request, whereas a value that uses other variables is left out with a
// warning and the request still succeeds.
TEST_F(APIRequestManagerTest, AnswersFillTheVariablesOfTheirReadingPathsOrSayWhyNot) {
    // Part of the expected warnings, compared character by character: the two spaces after
    // "request" belong to the text.
    const std::string description = "request  with endpoint URL";
    // In the first case items[-1] picks the last element, so its id gives 8, and items[#] gives
    // the element count, 2. A JSON null is stored as the text null, so NONE exists afterwards. In
    // the XML case the path starts below the root element, and the spaces around Mac 42 are kept.
    const std::vector<AnswerCase> cases{
        {"JSON values of several kinds",
         {200, {}, R"({"items":[{"id":7},{"id":8}],"ratio":1.5,"none":null})"},
         texts({{"LAST_ID", "items[-1]->id"}, {"COUNT", "items[#]"}, {"RATIO", "ratio"}, {"NONE", "none"}}),
         true,
         {{"LAST_ID", "8"}, {"COUNT", "2"}, {"RATIO", "1.5"}, {"NONE", "null"}},
         {}},
        {"an XML answer read below its root element",
         {200, {}, "<computer><general><name> Mac 42 </name></general></computer>"},
         texts({{"NAME", "general->name"}}),
         true,
         {{"NAME", " Mac 42 "}},
         {}},
        {"an empty object with two paths",
         {200, {}, "{}"},
         texts({{"FIRST", "a"}, {"SECOND", "b"}}),
         false,
         {},
         {"Unable to read value at path a in the result of " + description +
              ". '' ▶︎ Missing key 'a' in dictionary. Best match found: 'none'",
          "Unable to read value at path b in the result of " + description +
              ". '' ▶︎ Missing key 'b' in dictionary. Best match found: 'none'"}},
        {"a value naming a variable",
         {200, {}, R"({"a":"${USER_NAME} here","b":"plain"})"},
         texts({{"FIRST", "a"}, {"SECOND", "b"}}),
         true,
         {{"SECOND", "plain"}},
         {"The value of the variable 'FIRST' at 'VariableReadingPaths.FIRST' uses other variables, which is "
          "not allowed outside of "
          "'General.Variables'."}},
        {"an answer neither JSON nor XML",
         {200, {}, "plain words"},
         texts({{"FIRST", "a"}}),
         false,
         {},
         {"underlyingError(description: \"The data returned by the nil API at endpoint URL is not valid JSON "
          "or "
          "XML\")"}},
        {"an HTTP error",
         {404, {}, "{}"},
         texts({{"FIRST", "a"}}),
         false,
         {},
         {"Failure when sending " + description + ". Status code 404: Resource not found"}},
    };
    manager->setUpManagers({});
    // The store is not cleared between cases, so a case expecting a variable to be absent has to
    // come before one that stores it: the empty object expects no SECOND, and the case after it
    // stores one.
    for (const AnswerCase& answerCase : cases) {
        SCOPED_TRACE(answerCase.description);
        ContentManager& variables = store;
        // The distance from the first element is the case's index, so the third case gets /2. This
        // needs the loop variable to be a reference into the vector; the address of a copy would
        // give a meaningless number.
        const std::string path = "/" + std::to_string(&answerCase - cases.data());
        server.answer(path, answerCase.reply);
        const std::string url = server.url(path);
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(requestTo(url, answerCase.readingPaths)), answerCase.success);
        std::vector<std::string> expected;
        for (std::string warning : answerCase.warnings) {
            // The address is known only once the server runs, so the table holds a marker. The
            // first one in a warning is replaced, which suffices because no warning in the table
            // has two.
            if (const auto at = warning.find("URL"); at != std::string::npos) {
                warning.replace(at, 3, url);
            }
            expected.push_back(warning);
        }
        EXPECT_EQ(warnings(recorder), expected);
        for (const auto& [variable, value] : answerCase.readingPaths) {
            const auto table = variables.variables();
            const auto stored = answerCase.stored.find(variable);
            if (stored == answerCase.stored.end()) {
                EXPECT_EQ(table.count(variable), 0U) << variable;
            } else {
                // at() throws for a missing key, so count() is asked first, and "(none)" makes the
                // failure message readable.
                EXPECT_EQ(table.count(variable) ? table.at(variable) : "(none)", stored->second) << variable;
            }
        }
    }
}

// An API named in the request appears in the warning as an Optional, where the table above has nil
// for a request without one. The endpoint is shown as the item has it, devices, although the
// request went to /aw/devices.
TEST_F(APIRequestManagerTest, AnAnswerOfAnotherAPINamesItInTheDebuggingForm) {
    configure("<key>AirwatchBaseURL</key><string>" + server.url("/aw") + "</string>");
    server.answer("/aw/devices", "not json");
    // The section has to be loaded before this call, which takes the base address from it. The
    // credentials reach the server unchanged, one after "Basic " and the other in a header of its
    // own.
    manager->setUpManagers(
        {{CredentialType::airwatchBasicAuth, "dXNlcg=="}, {CredentialType::airwatchApiKey, "K"}});
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(requestTo("devices", {}, MDMApi::airwatch)), false);
    EXPECT_EQ(warnings(recorder),
              std::vector<std::string>{
                  "underlyingError(description: \"The data returned by the "
                  "Optional(Configuration.MDMApi.airwatch) API at endpoint devices is not valid "
                  "JSON or XML\")"});
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests().front().header("Authorization"), "Basic dXNlcg==");
    EXPECT_EQ(server.requests().front().header("aw-tenant-code"), "K");
}

// The managers are set up without credentials, so a request naming Jamf, or falling back to the
// default API, finds no manager. The third case names the direct manager, which exists, and fails
// for want of an endpoint.
TEST_F(APIRequestManagerTest, RequestsThatCannotBeSentFailAtOnce) {
    manager->setUpManagers({});
    struct Case {
        std::string description;
        APIRequestItem request;
        std::string warning;
    };
    const std::vector<Case> cases{
        {"an API without credentials", requestTo("computers", {}, MDMApi::jamf),
         "No credentials were provided for API Jamf. Please ensure the spelling of the key written in the "
         "credentials keychain"},
        {"the default API without credentials", requestTo("computers"), ""},
        {"no endpoint", requestTo(std::nullopt, {}, MDMApi::directRequest),
         "Error while creating request from request  with endpoint . Can't make an URL from the path empty "
         "URL"},
    };
    // Loaded after the set-up and still followed by the second case, so the default API is looked
    // up when a request is sent.
    configure("<key>DefaultMDMApi</key><string>JamfPro</string>");
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.description);
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(failing.request), false);
        // An empty warning in the table stands for this JamfPro text; that request names no API
        // and takes the default set above.
        const std::string expected =
            failing.warning.empty()
                ? "No credentials were provided for API JamfPro. Please ensure the spelling of "
                  "the key written in the credentials keychain"
                : failing.warning;
        EXPECT_EQ(warnings(recorder), std::vector<std::string>{expected});
    }
    EXPECT_TRUE(server.requests().empty());
}

// The set-up asks for a token and its answer is held back for 300 ms, so the request is sent while
// none is there yet. It has to wait and then carry the token in its own Authorization header.
TEST_F(APIRequestManagerTest, AJamfProRequestWaitsForTheTokenAndGoesOutWithIt) {
    const std::string tokenAnswer = R"({"token":"T0K3N","expires":"2030-01-01T00:00:00Z"})";
    server.answer("/jss/auth/token", Reply{200, {}, tokenAnswer, 300ms});
    server.answer("/jss/v1/computers", R"({"computers":[{"name":"Mac-7"}]})");
    configure("<key>JamfProBaseURL</key><string>" + server.url("/jss/") + "</string>");
    // Recording starts before the set-up, because the message about the token can come at any time
    // after it.
    test::LogRecorder recorder;
    manager->setUpManagers({{CredentialType::jamfProBasicAuth, "dXNlcjpwYXNz"}});
    EXPECT_EQ(outcome(requestTo("v1/computers", texts({{"NAME", "computers[0]->name"}}), MDMApi::jamfPro)),
              true);
    EXPECT_EQ(store.variables().at("NAME"), "Mac-7");

    // The list is in order of arrival, so the indexes also prove that the token was fetched first:
    // the basic credential goes to the token path alone, and the request itself carries the bearer
    // token.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/jss/auth/token");
    EXPECT_EQ(requests[0].header("Authorization"), "Basic dXNlcjpwYXNz");
    EXPECT_EQ(requests[1].target, "/jss/v1/computers");
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer T0K3N");
    EXPECT_EQ(requests[1].header("Content-Type"), "application/xml");
    EXPECT_EQ(test::messagesOf(recorder).front(),
              withSubject("Successfully retrieved Jamf Pro API credentials"));
    EXPECT_TRUE(warnings(recorder).empty());
}

// For Jamf the token path is not the base address with something added, as it is for Jamf Pro: the
// base ends in /JSSResource/, while the token is asked for at /api/v1/auth/token. Had another path
// been asked, the server would have answered 404 and no bearer token could follow.
TEST_F(APIRequestManagerTest, TheJamfTokenIsAskedForUnderTheVersionedAPIPath) {
    // Answered late, so that the request waits for the token (a request made once the token came
    // would go out as it was made).
    server.answer("/api/v1/auth/token", Reply{200, {}, R"({"token":"T","expires":"never"})", 300ms});
    server.answer("/JSSResource/computers", "{}");
    configure("<key>JamfBaseURL</key><string>" + server.url("/JSSResource/") + "</string>");
    manager->setUpManagers({{CredentialType::jamfBasicAuth, "Y3JlZA=="}});
    EXPECT_EQ(outcome(requestTo("computers", {}, MDMApi::jamf)), true);
    ASSERT_EQ(server.requests().size(), 2U);
    EXPECT_EQ(server.requests().back().header("Authorization"), "Bearer T");
}

// The waiting request fails with the token's status, 401. Its own path has no answer set and would
// have given 404, so the status shows where the failure came from.
TEST_F(APIRequestManagerTest, AFailedTokenRequestIsLoggedAndFailsTheRequestsThatWaitedForIt) {
    server.answer("/jss/auth/token", Reply{401, {}, "{}"});
    configure("<key>JamfProBaseURL</key><string>" + server.url("/jss/") + "</string>");
    test::LogRecorder recorder;
    manager->setUpManagers({{CredentialType::jamfProBasicAuth, "bad"}});
    EXPECT_EQ(outcome(requestTo("v1/computers", {}, MDMApi::jamfPro)), false);
    // The completion may be called before both warnings are written, so the test waits for the
    // second. Their order is not fixed either, hence the sorting.
    EXPECT_TRUE(eventually([&] { return warnings(recorder).size() == 2; }));
    auto logged = warnings(recorder);
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "Failure when sending request  with endpoint v1/computers. Status code 401: Unauthorized",
                  withSubject("Unable to retrieve jamfPro bearer token: Status code 401: Unauthorized")}));
}

TEST_F(APIRequestManagerTest, BaseAddressesAndCredentialsDecideWhichManagersExist) {
    struct Case {
        std::string description;
        std::string section;
        Credentials credentials;
        std::vector<MDMApi> built;
        std::vector<std::string> warnings;
    };
    // The cases differ in what they log: Jamf without a base address warns, AirWatch without one
    // is skipped silently. AirWatch also needs both of its credentials; with the basic one alone
    // no manager is built and nothing is said.
    const std::vector<Case> cases{
        {"Jamf without base address",
         "",
         {{CredentialType::jamfBasicAuth, "c"}},
         {},
         {withSubject("No base URL provided for Jamf API jamf")}},
        {"Jamf Pro with an invalid base address",
         "<key>JamfProBaseURL</key><string>http://exa mple</string>",
         {{CredentialType::jamfProBasicAuth, "c"}},
         {},
         {withSubject("Unable to convert http://exa mple to a valid URL for Jamf API jamfPro")}},
        {"AirWatch without base address",
         "",
         {{CredentialType::airwatchBasicAuth, "c"}, {CredentialType::airwatchApiKey, "k"}},
         {},
         {}},
        {"AirWatch with an invalid base address",
         "<key>AirwatchBaseURL</key><string>http://a b</string>",
         {{CredentialType::airwatchBasicAuth, "c"}, {CredentialType::airwatchApiKey, "k"}},
         {},
         {"Unable to convert http://a b to a valid URL for Airwatch API"}},
        {"AirWatch with its basic credential alone",
         "<key>AirwatchBaseURL</key><string>http://aw.example</string>",
         {{CredentialType::airwatchBasicAuth, "c"}},
         {},
         {}},
        {"AirWatch with both credentials",
         "<key>AirwatchBaseURL</key><string>http://aw.example</string>",
         {{CredentialType::airwatchBasicAuth, "c"}, {CredentialType::airwatchApiKey, "k"}},
         {MDMApi::airwatch},
         {}},
    };
    for (const Case& setUp : cases) {
        SCOPED_TRACE(setUp.description);
        configure(setUp.section);
        // A new manager for each case, because a set-up keeps the managers whose credentials it
        // does not carry, and those of one case would show up in the next.
        const auto fresh = APIRequestManager::create(store, current);
        test::LogRecorder recorder;
        fresh->setUpManagers(setUp.credentials);
        EXPECT_EQ(warnings(recorder), setUp.warnings);
        for (const MDMApi api : {MDMApi::jamf, MDMApi::jamfPro, MDMApi::airwatch}) {
            // Each API is checked both ways, so a manager that should not exist fails the case as
            // much as a missing one.
            const bool expected = std::find(setUp.built.begin(), setUp.built.end(), api) != setUp.built.end();
            EXPECT_EQ(fresh->requestManager(api) != nullptr, expected) << config::rawText(api);
        }
        // The direct manager needs neither credentials nor a base address, so it exists in each
        // case.
        EXPECT_NE(fresh->requestManager(MDMApi::directRequest), nullptr);
    }
}

// Compares the managers themselves: after a set-up without credentials the AirWatch one must be
// the same object as before, while the direct one is built anew.
TEST_F(APIRequestManagerTest, ALaterSetUpReplacesOnlyTheManagersOfTheCredentialsItCarries) {
    configure("<key>AirwatchBaseURL</key><string>http://aw.example</string>");
    manager->setUpManagers({{CredentialType::airwatchBasicAuth, "c"}, {CredentialType::airwatchApiKey, "k"}});
    const auto airwatch = manager->requestManager(MDMApi::airwatch);
    const auto direct = manager->requestManager(MDMApi::directRequest);
    manager->setUpManagers({});
    EXPECT_EQ(manager->requestManager(MDMApi::airwatch), airwatch);
    EXPECT_NE(manager->requestManager(MDMApi::directRequest), direct);
}

// Sends one endpoint with a built-in placeholder and one with a variable of another name, then
// changes both variables. The first request goes out when its variable gets a real value; the
// second stays unsent although its variable has one too.
TEST_F(APIRequestManagerTest, AnEndpointWaitsForTheBuiltInPlaceholdersItNeeds) {
    server.answer("/devices/C02XYZ", R"({"owner":"ada"})");
    manager->setUpManagers({});
    const std::string base = server.url("/devices/");
    test::Reports serial;
    manager->send(requestTo(base + "${DEVICE_SERIAL_NUMBER}", texts({{"OWNER", "owner"}})),
                  serial.completion());
    test::Reports custom;
    manager->send(requestTo(base + "${CUSTOM_NAME}"), custom.completion());
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(server.requests().empty());

    // Neither another variable, nor a built-in one that is still a placeholder, releases anything.
    store.setVariable("CUSTOM_NAME", "C02XYZ");
    store.update(config::GeneralSectionPlaceholders::DEVICE_SERIAL_NUMBER, "${DEVICE_SERIAL_NUMBER}");
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(server.requests().empty());

    // A value that is no longer the placeholder itself releases the waiting request, and the
    // target seen by the server has the value filled in.
    store.update(config::GeneralSectionPlaceholders::DEVICE_SERIAL_NUMBER, "C02XYZ");
    EXPECT_EQ(serial.wait(), std::vector<bool>{true});
    EXPECT_EQ(store.variables().at("OWNER"), "ada");
    // The count matters here, not just the target: both variables now hold C02XYZ, so the other
    // request would have gone to the very same path.
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests().front().target, "/devices/C02XYZ");
    // The request naming a variable of the administrator's was never sent.
    EXPECT_TRUE(custom.values().empty());
}

// The send-request action over the real manager and a server of the test's.
class SendRequestActionTest : public testing::Test, protected test::ActionsFixture {
protected:
    // The action takes its manager from the environment, so the fixture's own is put there;
    // otherwise the tests' calls to setUpManagers() would not reach the manager the action uses.
    SendRequestActionTest() { environment->apiRequests = manager; }

    // Builds the action from the keys a configuration file would hold, with the extra keys placed
    // inside the request's dictionary. The factory is a temporary, so the returned action has to
    // work after it is gone.
    std::shared_ptr<Dispatchable> sendRequestTo(const std::string& path,
                                                const std::string& extraRequestKeys = {}) {
        return ActionFactory([this] { return shared(); })
            .dispatchable(actionItem("<key>Type</key><string>SendRequest</string><key>Request</key><dict>"
                                     "<key>Endpoint</key><string>" +
                                     server.url(path) + "</string>" + extraRequestKeys + "</dict>"));
    }

    // The store and the configuration come from the base class ActionsFixture, so they exist
    // before this member is created.
    std::shared_ptr<APIRequestManager> manager = APIRequestManager::create(store, current);
    AnsweringServer server;
};

// The action stays silent while its request waits, and reports once the set-up has let it go. NOTE
// would receive ${SECRET}, a value that uses a variable, so it is left out with a warning, while
// WHO is stored and the outcome is still true.
TEST_F(SendRequestActionTest, ARequestSentBeforeTheCredentialsReportsTheOutcomeOfItsSending) {
    server.answer("/user", R"({"user":{"name":"ada","note":"${SECRET}"}})");
    const auto action =
        sendRequestTo("/user", "<key>VariableReadingPaths</key><dict><key>WHO</key><string>"
                               "user->name</string><key>NOTE</key><string>user->note</string></dict>");
    test::LogRecorder recorder;
    test::Reports reports;
    test::run(*action, reports);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(reports.values().empty());

    manager->setUpManagers({});
    EXPECT_EQ(reports.wait(), std::vector<bool>{true});
    EXPECT_EQ(store.variables().at("WHO"), "ada");
    EXPECT_EQ(store.variables().count("NOTE"), 0U);
    const std::string description = "request  with endpoint " + server.url("/user");
    const auto messages = test::messagesOf(recorder);
    // Counted within all the messages instead of compared as a list, because the recorder holds
    // other levels and lines as well.
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "Successfully sent " + description + " and retrieved result"),
              1);
    // The request is part of an action here, so the warning gives its whole path in the file,
    // where an item built by hand gives VariableReadingPaths and the variable alone.
    EXPECT_EQ(warnings(recorder),
              (std::vector<std::string>{
                  "No MDM Credentials defined in launch parameters for request `" + description +
                      "`. The request was not sent",
                  "The value of the variable 'NOTE' at "
                  "'ActionSets[0].Actions[0].Request.VariableReadingPaths.NOTE' "
                  "uses other variables, which is not allowed outside of 'General.Variables'."}));
}

// The first part gets status 500 from the server and logs two warnings, one on the request's
// failure and one on the unsuccessful sending. The second part names an API without credentials
// and fails before anything is sent.
TEST_F(SendRequestActionTest, AFailedSendingOrAnAPIWithoutCredentialsReportsFailure) {
    server.answer("/broken", Reply{500, {}, "{}"});
    manager->setUpManagers({});
    {
        test::LogRecorder recorder;
        test::Reports reports;
        // The pointer to the action is a temporary that ends with this statement, so the report
        // has to arrive without the test holding the action.
        test::run(*sendRequestTo("/broken"), reports);
        EXPECT_EQ(reports.wait(), std::vector<bool>{false});
        const std::string description = "request  with endpoint " + server.url("/broken");
        EXPECT_EQ(warnings(recorder),
                  (std::vector<std::string>{"Failure when sending " + description +
                                                ". Status code 500: Internal server error",
                                            "Unsuccessfully sent " + description}));
    }
    test::Reports reports;
    test::run(*sendRequestTo("/broken", "<key>MDMApi</key><string>Jamf</string>"), reports);
    EXPECT_EQ(reports.wait(), std::vector<bool>{false});
    // Still the one request of the first part: the second never reached the server.
    EXPECT_EQ(server.requests().size(), 1U);
}

} // namespace
} // namespace vestril::app

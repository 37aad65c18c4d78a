#pragma once

#include "Application/Actions/APIRequestSender.h"
#include "Application/Core/ThreadSafe.h"
#include "Application/Requests/CredentialType.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/APIRequestItem.h"
#include "RequestManagers/Request.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vestril::api {
class AnswerDocument;
class RequestManager;
} // namespace vestril::api

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

// The application's one sender of configured API requests: one HTTP request manager per API, built
// from the device-management credentials once they are known; values read from each answer by path
// go into the variables store.
//
// Two kinds of request wait instead of being sent: those sent before the managers exist (released
// all at once by the set-up), and those whose endpoint still names built-in placeholders without a
// value (sent again once each of those placeholders has been given a value). A request waits at
// most once: sending it again while it waits fails that second send at once.
class APIRequestManager : public APIRequestSender,
                          public ContentObserver,
                          public std::enable_shared_from_this<APIRequestManager> {
public:
    using Completion = std::function<void(bool success)>;
    using Credentials = std::map<CredentialType, std::string>;

    // What the API requests section gives the manager.
    struct Settings {
        std::optional<std::string> jamfBaseURL;
        std::optional<std::string> jamfProBaseURL;
        std::optional<std::string> airwatchBaseURL;
        config::MDMApi defaultMDMApi = config::MDMApi::directRequest;
    };

    // A manager over that store and configuration, registered as an observer of the store.
    static std::shared_ptr<APIRequestManager> create(ContentManager& store, CurrentConfiguration& current);

    APIRequestManager(const APIRequestManager&) = delete;
    APIRequestManager& operator=(const APIRequestManager&) = delete;

    // Sends the request through the manager of its API, or parks it. The completion is called once:
    // true when the request was sent and every value of its reading paths was read.
    void send(const config::APIRequestItem& request, Completion completion) override;

    // Builds the HTTP request managers for the credentials given (a later call replaces those of the
    // kinds it carries and keeps the others), always a new direct one, then releases the requests
    // sent before the first set-up.
    void setUpManagers(const Credentials& credentials);

    bool managersHaveBeenInitialized() const;
    // True releases every request waiting for the set-up.
    void setManagersHaveBeenInitialized(bool initialized);

    // A built-in placeholder that got a value releases the requests that no longer lack one.
    void contentDidChange(const std::string& name, const std::optional<std::string>& oldValue,
                          const std::string& newValue) override;

    // The manager of an API, or none.
    std::shared_ptr<api::RequestManager> requestManager(config::MDMApi api) const;

private:
    // A request waiting to be sent, the names it still waits for and its sender's completion.
    struct APIRequestRecord {
        config::APIRequestItem apiRequest;
        std::set<std::string> variables;
        Completion completionHandler;
    };

    struct PendingRequests {
        bool managersHaveBeenInitialized = false;
        std::vector<APIRequestRecord> records;
    };

    APIRequestManager(ContentManager& store, CurrentConfiguration& current);

    Settings settings() const;

    void initJamfManager(const std::string& basicAuth, config::MDMApi api);
    void initAirwatchManager(const std::string& basicAuth, const std::string& apiKey);

    void updateVariablesHandler(const config::APIRequestItem& request, const api::RequestResult& result,
                                const Completion& completion);
    std::optional<api::Data> getData(const api::RequestResult& result, const std::string& requestDescription);
    bool update(const config::APIRequestItem& request, const api::AnswerDocument& answer);

    // Completes a send of a request that already waits.
    static void refuseSecondSend(const std::string& requestDescription, const Completion& completion);

    ContentManager& m_store;
    CurrentConfiguration& m_current;
    Config<Settings> m_configuration;
    Content m_contentVariables;

    // Guards the managers and the requests waiting for placeholders.
    mutable std::mutex m_mutex;
    std::map<config::MDMApi, std::shared_ptr<api::RequestManager>> m_requestManagers;
    std::vector<APIRequestRecord> m_requestsWithUnpopulatedEndpoint;

    ThreadSafe<PendingRequests> m_pendingRequests;
};

} // namespace vestril::app

#pragma once

#include "Application/Actions/ActionEnvironment.h"
#include "Application/Manager/ConfigurationFileLookup.h"
#include "Application/Manager/ConfigurationProblem.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {
class LoadedConfiguration;
class TriggeredActionSetItem;
} // namespace vestril::config

namespace vestril::platform {
class AccountDatabase;
}

namespace vestril::app {

class ActionDispatcher;
class ActionSetManager;
class ActionSetRunner;
class AppManager;
class AppTerminationManager;
class AppTerminationService;
class APIRequestManager;
class ContentManager;
class CurrentConfiguration;
class LastConfigurationStore;
class MonitorManager;
class NotificationCenter;
struct MonitorManagerSettings;

// Where the application manager looks and what it works on. The defaults are the application's
// own; tests point them elsewhere.
struct AppManagerSettings {
    AppManagerSettings();

    static constexpr const char* defaultManagedPreferencesFolder = "/Library/Managed Preferences/";

    // Looked in first.
    std::filesystem::path managedPreferencesFolder = defaultManagedPreferencesFolder;
    // The machine-wide Application Support folder; its "Vestril" folder is looked in second.
    std::optional<std::filesystem::path> applicationSupportFolder;
    // Where "--save" keeps the configuration file's name: the manager's own store, of the user
    // running the application, unless given.
    LastConfigurationStore* lastConfiguration = nullptr;
    // Who owns the configuration file, and who is an administrator.
    const platform::AccountDatabase* accounts;
    // The configuration the application runs on (the manager's own unless given), and its variables.
    CurrentConfiguration* current = nullptr;
    ContentManager* store;
    // Where the quit gate posts why it refuses.
    NotificationCenter* notificationCenter;
};

// What the services need that only the composition can make, handed to the root once at start.
struct AppComposition {
    // The actions' services, views among them: made when the dispatcher is first asked for.
    std::function<ActionEnvironment(AppManager& root)> actionEnvironment;
    // The running application's terminate request, called on the main queue once the termination
    // sets have run.
    std::function<void()> terminate;
};

// The application model and the root of the services: chooses, finds, checks and decodes the
// configuration file, makes it the application's configuration and reloads it, and owns what the
// services share: the action dispatcher, the quit gate and its termination service, the monitor
// manager and the action-set manager. The service-management options are handled before it is
// created (handleServiceManagementOptions).
class AppManager {
public:
    explicit AppManager(AppManagerSettings settings = {});
    AppManager(const AppManager&) = delete;
    AppManager& operator=(const AppManager&) = delete;
    ~AppManager();

    // The application's one manager, with the default settings.
    static AppManager& shared();

    // Once, at start, before anything runs actions or quits.
    void compose(AppComposition composition);

    // The text of the fatal configuration alert.
    static constexpr std::string_view fatalAlertMessageText = "The configuration file is incorrect";

    // "A problem occurred while retrieving configuration: " and the problem's description.
    static std::string configurationProblemMessage(const ConfigurationProblem& problem);

    // Chooses the file from the arguments (argument 0 is the program), finds it, checks its owner
    // and permissions, reads and decodes it, and makes it the current configuration. On failure the
    // problem's message is logged and the problem given back: the caller then shows the fatal
    // configuration alert and exits with status 0.
    Result<std::shared_ptr<const config::LoadedConfiguration>, ConfigurationProblem>
    initialize(const std::vector<std::string>& arguments);

    // The start step, once after a successful initialize: the configured variables are registered,
    // then `beforeFiller` runs (the application sets up monitoring and its action sets there), then
    // the placeholder filler is registered: values read before are read as written.
    void start(const std::function<void()>& beforeFiller = {});

    // The admin menu's two reloads: the same file, checked and decoded again; a refused or broken
    // file is logged and the running configuration kept. When resetting, the variables the current
    // configuration declares are emptied, after a failure too. Gives whether the file was taken.
    bool reloadInterface(bool byResettingVariables);

    // The file the shared manager's initialize will find for these arguments, found without making
    // the shared manager and without logging or saving anything: for work started ahead of it.
    static std::optional<std::filesystem::path>
    sharedConfigurationFileAhead(const std::vector<std::string>& arguments);

    // The configuration file in use; empty before initialize found one.
    const std::filesystem::path& configurationFileURL() const { return m_configurationFileURL; }

    // The configuration the application runs on.
    std::shared_ptr<const config::LoadedConfiguration> configuration() const;

    const AppManagerSettings& settings() const { return m_settings; }

    // The configuration the application runs on, with the fillers its values are read through.
    CurrentConfiguration& current() const { return *m_settings.current; }

    // The process's action dispatcher, made at the first call with the composition's environment
    // (without a composition, one of the variables store and the configuration only).
    std::shared_ptr<ActionDispatcher> dispatcher();
    // What runs the termination sets: the dispatcher once it was made, none before.
    std::shared_ptr<ActionSetRunner> actionSetRunner() const;

    // The quit gate on this configuration and the termination service it hands over to, made at
    // first use; from any thread.
    AppTerminationManager& quitGate();
    AppTerminationService& terminationService();

    // The start step's two managers, made from this configuration with the root's store, quit gate
    // and dispatcher: installation monitoring, started (the settings say where it looks), then the
    // triggers' runtime of these sets. Kept for the process, also across reloads.
    void startInstallationMonitoring(MonitorManagerSettings settings);
    void startActionSets(const std::vector<config::TriggeredActionSetItem>& actionSets);
    // None before.
    std::shared_ptr<MonitorManager> monitorManager() const;
    std::shared_ptr<ActionSetManager> actionSetManager() const;

    // The API request manager, made by `make` at the first call and kept for the manager's life;
    // later calls get that one whatever they pass. The composition makes it over the store and
    // configuration above.
    std::shared_ptr<APIRequestManager>
    apiRequestManager(const std::function<std::shared_ptr<APIRequestManager>()>& make);

private:
    void terminate();

    // Made when the settings give none; before the settings, which then point to them.
    std::unique_ptr<CurrentConfiguration> m_ownConfiguration;
    std::unique_ptr<LastConfigurationStore> m_ownLastConfiguration;
    AppManagerSettings m_settings;
    // Made before the managers, which use them, and released after them.
    mutable std::mutex m_servicesMutex;
    AppComposition m_composition;
    std::once_flag m_dispatcherMade;
    std::shared_ptr<ActionDispatcher> m_dispatcher;
    std::once_flag m_terminationMade;
    std::unique_ptr<AppTerminationService> m_terminationService;
    std::unique_ptr<AppTerminationManager> m_quitGate;
    // The managers are read from the action and monitoring threads too.
    mutable std::mutex m_managersMutex;
    std::shared_ptr<MonitorManager> m_monitorManager;
    std::shared_ptr<ActionSetManager> m_actionSetManager;
    // A lock of its own: making the API request manager subscribes it to the variables store,
    // which must not wait behind a reader of the managers above.
    std::mutex m_apiRequestManagerMutex;
    std::shared_ptr<APIRequestManager> m_apiRequestManager;
    std::filesystem::path m_configurationFileURL;
};

} // namespace vestril::app

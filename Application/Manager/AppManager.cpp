/*
 * Finds, loads and publishes the configuration, and creates the services that work on it. The
 * expected order is compose, initialize, start, with monitoring and action sets started from the
 * callback given to start. The configuration is held in one CurrentConfiguration that the services
 * refer to, so a reload reaches them without making them again. Dispatcher, quit gate and
 * termination service are made on demand, once each, and separate mutexes guard the services, the
 * managers and the API request manager.
 */
#include "Application/Manager/AppManager.h"

#include "Application/Actions/ActionDispatcher.h"
#include "Application/Actions/ActionSetManager.h"
#include "Application/Core/Domain.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/ConfigurationFileLookup.h"
#include "Application/Manager/ConfigurationRetrieval.h"
#include "Application/Manager/LastConfigurationStore.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Termination/AppTerminationService.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ConfigurationVariables.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Session/AccountDatabase.h"

#include <vector>

namespace vestril::app {

AppManagerSettings::AppManagerSettings()
    : applicationSupportFolder(Domain::applicationSupportDirectory()),
      accounts(&platform::AccountDatabase::system()), store(&ContentManager::shared()),
      notificationCenter(&NotificationCenter::defaultCenter()) {}

// The two own objects are decided from the argument before it is moved into m_settings, which
// relies on their being declared ahead of it in the class. Swapping the declarations would make
// these tests read a moved-from value.
AppManager::AppManager(AppManagerSettings settings)
    : m_ownConfiguration(settings.current == nullptr ? std::make_unique<CurrentConfiguration>() : nullptr),
      m_ownLastConfiguration(
          settings.lastConfiguration == nullptr
              ? std::make_unique<LastConfigurationStore>(LastConfigurationStore::defaultFile())
              : nullptr),
      m_settings(std::move(settings)) {
    // From here on both pointers are set, so the other methods dereference them without a check.
    if (m_settings.current == nullptr) {
        m_settings.current = m_ownConfiguration.get();
    }
    if (m_settings.lastConfiguration == nullptr) {
        m_settings.lastConfiguration = m_ownLastConfiguration.get();
    }
}

AppManager::~AppManager() {
    // Never released: the action-set manager and the API request manager observe the variables
    // store, whose queue may be gone by the time static objects are destroyed at exit, and releasing
    // them then would wait on that queue for ever; the API requests may still be answered while the
    // process ends. Held by a list that is never destroyed either, so that the leak checker sees
    // them still held.
    static auto* const kept = new std::vector<std::shared_ptr<void>>();
    if (m_actionSetManager) {
        kept->push_back(std::move(m_actionSetManager));
    }
    if (m_apiRequestManager) {
        kept->push_back(std::move(m_apiRequestManager));
    }
}

AppManager& AppManager::shared() {
    // Made first, so it outlives the manager: the process's services read it from their threads
    // while static objects are destroyed at exit.
    static CurrentConfiguration configuration;
    static AppManager manager([] {
        AppManagerSettings settings;
        settings.current = &configuration;
        return settings;
    }());
    return manager;
}

// The process's dispatcher and quit gate are the root's.
std::shared_ptr<ActionDispatcher> ActionDispatcher::shared() {
    return AppManager::shared().dispatcher();
}

AppTerminationManager& AppTerminationManager::shared() {
    return AppManager::shared().quitGate();
}

std::string AppManager::configurationProblemMessage(const ConfigurationProblem& problem) {
    return "A problem occurred while retrieving configuration: " + problem.description();
}

Result<std::shared_ptr<const config::LoadedConfiguration>, ConfigurationProblem>
AppManager::initialize(const std::vector<std::string>& arguments) {
    // The message is logged before the problem is moved into the result, since the move may leave
    // its text empty.
    const auto fail = [](ConfigurationProblem problem)
        -> Result<std::shared_ptr<const config::LoadedConfiguration>, ConfigurationProblem> {
        log().error(configurationProblemMessage(problem));
        return failure(std::move(problem));
    };
    const std::string name = configurationFileName(arguments, *m_settings.lastConfiguration);
    auto file = app::configurationFileURL(
        name, {m_settings.managedPreferencesFolder, m_settings.applicationSupportFolder});
    if (!file) {
        return fail(std::move(file.error()));
    }
    // Kept before the file is checked and decoded, so configurationFileURL() names the file even
    // when that fails. reloadInterface reads this path again and does not repeat the lookup.
    m_configurationFileURL = *file;
    auto loaded = retrieveCheckedConfiguration(m_configurationFileURL, *m_settings.accounts);
    if (!loaded) {
        return fail(std::move(loaded.error()));
    }
    Logger::info(LogSubject::configuration, "Successfully decoded configuration file");
    // Reached only after every check has passed; a failed call leaves the current configuration as
    // it was.
    m_settings.current->replace(*loaded);
    return *loaded;
}

// Works on a store object of its own, and repeats the default folders instead of asking shared(),
// which would create the manager. These values must stay in line with the defaults of
// AppManagerSettings, or the file found ahead differs from the one initialize finds.
std::optional<std::filesystem::path>
AppManager::sharedConfigurationFileAhead(const std::vector<std::string>& arguments) {
    // The shared manager's own settings: the default folders and store.
    const LastConfigurationStore store(LastConfigurationStore::defaultFile());
    return configurationFileAhead(
        arguments, store,
        {AppManagerSettings::defaultManagedPreferencesFolder, Domain::applicationSupportDirectory()});
}

// Without a configuration only the registration of variables is skipped; the callback and the
// filler step still run.
void AppManager::start(const std::function<void()>& beforeFiller) {
    if (const auto current = configuration()) {
        registerConfigurationVariables(*current, *m_settings.store);
    }
    if (beforeFiller) {
        beforeFiller();
    }
    m_settings.current->setFillers({std::make_shared<PlaceholderPlugin>(*m_settings.store)});
}

bool AppManager::reloadInterface(bool byResettingVariables) {
    auto loaded = retrieveCheckedConfiguration(m_configurationFileURL, *m_settings.accounts);
    // A failure is handed on as its description text instead of returning early, because
    // reloadConfiguration also has work to do then, such as emptying the variables on a reset.
    ReloadedConfiguration reloaded = loaded ? ReloadedConfiguration(std::move(*loaded))
                                            : ReloadedConfiguration(failure(loaded.error().description()));
    return reloadConfiguration(std::move(reloaded), byResettingVariables, *m_settings.current,
                               *m_settings.store);
}

std::shared_ptr<MonitorManager> AppManager::monitorManager() const {
    std::lock_guard lock(m_managersMutex);
    return m_monitorManager;
}

std::shared_ptr<ActionSetManager> AppManager::actionSetManager() const {
    std::lock_guard lock(m_managersMutex);
    return m_actionSetManager;
}

// The environment maker is read only once, when the dispatcher is made, so composing after that no
// longer changes the actions. The terminate function is read afresh at each request.
void AppManager::compose(AppComposition composition) {
    std::lock_guard lock(m_servicesMutex);
    m_composition = std::move(composition);
}

// The maker is copied under the lock but called without it, so it may use methods that take
// m_servicesMutex, such as actionSetRunner(). Asking for the dispatcher from inside it would wait
// on the running call_once. If the maker throws, the next call tries again.
std::shared_ptr<ActionDispatcher> AppManager::dispatcher() {
    // The composition's maker reads this root, never its dispatcher.
    std::call_once(m_dispatcherMade, [this] {
        std::function<ActionEnvironment(AppManager&)> make;
        {
            std::lock_guard lock(m_servicesMutex);
            make = m_composition.actionEnvironment;
        }
        ActionEnvironment environment;
        if (make) {
            environment = make(*this);
        } else {
            environment.store = m_settings.store;
            environment.current = m_settings.current;
        }
        auto made = std::make_shared<const ActionEnvironment>(std::move(environment));
        // The factory gets the same shared environment at every call, so it is built once and
        // lives as long as the factory needs it.
        auto dispatcher = ActionDispatcher::create(ActionFactory([made] { return made; }));
        std::lock_guard lock(m_servicesMutex);
        m_dispatcher = std::move(dispatcher);
    });
    std::lock_guard lock(m_servicesMutex);
    return m_dispatcher;
}

std::shared_ptr<ActionSetRunner> AppManager::actionSetRunner() const {
    std::lock_guard lock(m_servicesMutex);
    return m_dispatcher;
}

// Calls the function after releasing the lock, as it may come back to methods that take the same
// mutex. Without a composed function nothing happens.
void AppManager::terminate() {
    std::function<void()> terminate;
    {
        std::lock_guard lock(m_servicesMutex);
        terminate = m_composition.terminate;
    }
    if (terminate) {
        terminate();
    }
}

// Service and gate refer to each other, so both are made in one call_once and reach each other
// through lambdas that look the other up when called. Neither constructor may run those lambdas:
// quitGate() would enter this call_once again and wait for ever. The service comes first because
// the gate's lambda dereferences it.
AppTerminationService& AppManager::terminationService() {
    std::call_once(m_terminationMade, [this] {
        m_terminationService = std::make_unique<AppTerminationService>(AppTerminationService::Dependencies{
            Config<std::vector<config::TriggeredActionSetItem>>(
                [](const config::Configuration& configuration) { return configuration.actionSets; },
                current()),
            [this] { return actionSetRunner(); }, [this] { quitGate().setTerminationActionsPending(false); },
            [this] { terminate(); },
            [this](const config::ParsedCondition& condition) {
                return evaluateCondition(condition, *m_settings.store, current());
            }});
        m_quitGate = std::make_unique<AppTerminationManager>(
            Config<bool>(
                [](const config::Configuration& configuration, const config::PluginList& fillers) {
                    return configuration.navigation.userCanQuitIfInstallationIsIncomplete->wrappedValue(
                        fillers);
                },
                current()),
            [this]() -> AppTermination& { return *m_terminationService; }, *m_settings.notificationCenter,
            *m_settings.store);
    });
    return *m_terminationService;
}

AppTerminationManager& AppManager::quitGate() {
    // Called for its effect: it makes the gate too, which is null before.
    terminationService();
    return *m_quitGate;
}

void AppManager::startInstallationMonitoring(MonitorManagerSettings settings) {
    // The fallback store must be set before the next step, which dereferences it.
    if (settings.store == nullptr) {
        settings.store = m_settings.store;
    }
    settings.notifierServices.emplace(current(), quitGate(), *settings.store);
    // Monitoring is set up before the lock is taken, so readers of the managers do not wait for
    // it, and until the assignment below they still get the earlier pointer.
    auto manager = app::startInstallationMonitoring(current(), std::move(settings));
    std::lock_guard lock(m_managersMutex);
    m_monitorManager = std::move(manager);
}

// Asking for the dispatcher makes it if needed, so compose must have run by now. The callback
// passed here marks termination actions as pending, and the termination service's own callback
// clears that mark again.
void AppManager::startActionSets(const std::vector<config::TriggeredActionSetItem>& actionSets) {
    auto manager = ActionSetManager::create(
        actionSets, ActionSetManager::Dependencies::standard(
                        current(), dispatcher(), [this] { quitGate().setTerminationActionsPending(true); },
                        *m_settings.notificationCenter, *m_settings.store));
    std::lock_guard lock(m_managersMutex);
    m_actionSetManager = std::move(manager);
}

// The lock is held while `make` runs, so two threads cannot make two managers, but `make` must not
// call this method itself. A null result is not kept: the next call runs its own `make`.
std::shared_ptr<APIRequestManager>
AppManager::apiRequestManager(const std::function<std::shared_ptr<APIRequestManager>()>& make) {
    std::lock_guard lock(m_apiRequestManagerMutex);
    if (!m_apiRequestManager) {
        m_apiRequestManager = make();
    }
    return m_apiRequestManager;
}

// Null until a configuration has been loaded. The caller shares ownership, so what it holds stays
// valid when a reload puts another in its place.
std::shared_ptr<const config::LoadedConfiguration> AppManager::configuration() const {
    return m_settings.current->snapshot();
}

} // namespace vestril::app

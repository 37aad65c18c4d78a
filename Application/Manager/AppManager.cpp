#include "Application/Manager/AppManager.h"

#include "Application/Core/Domain.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/ConfigurationRetrieval.h"
#include "Application/Manager/LastConfigurationStore.h"
#include "Application/Variables/ConfigurationVariables.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Session/AccountDatabase.h"

namespace vestril::app {

AppManagerSettings::AppManagerSettings()
    : applicationSupportFolder(Domain::applicationSupportDirectory()),
      accounts(&platform::AccountDatabase::system()), store(&ContentManager::shared()) {}

AppManager::AppManager(AppManagerSettings settings)
    : m_ownConfiguration(settings.current == nullptr ? std::make_unique<CurrentConfiguration>() : nullptr),
      m_ownLastConfiguration(
          settings.lastConfiguration == nullptr
              ? std::make_unique<LastConfigurationStore>(LastConfigurationStore::defaultFile())
              : nullptr),
      m_settings(std::move(settings)) {
    if (m_settings.current == nullptr) {
        m_settings.current = m_ownConfiguration.get();
    }
    if (m_settings.lastConfiguration == nullptr) {
        m_settings.lastConfiguration = m_ownLastConfiguration.get();
    }
}

AppManager::~AppManager() {
    // Never released: the action-set manager observes the variables store, whose queue may be gone
    // by the time static objects are destroyed at exit, and releasing it then would wait on that
    // queue for ever.
    if (m_actionSetManager) {
        new std::shared_ptr<ActionSetManager>(std::move(m_actionSetManager));
    }
    // The same for the API request manager, which observes that store too; its requests may still
    // be answered while the process ends.
    if (m_apiRequestManager) {
        new std::shared_ptr<APIRequestManager>(std::move(m_apiRequestManager));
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

std::string AppManager::configurationProblemMessage(const ConfigurationProblem& problem) {
    return "A problem occurred while retrieving configuration: " + problem.description();
}

Result<std::shared_ptr<const config::LoadedConfiguration>, ConfigurationProblem>
AppManager::initialize(const std::vector<std::string>& arguments) {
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
    m_configurationFileURL = *file;
    auto loaded = retrieveCheckedConfiguration(m_configurationFileURL, *m_settings.accounts);
    if (!loaded) {
        return fail(std::move(loaded.error()));
    }
    Logger::info(LogSubject::configuration, "Successfully decoded configuration file");
    m_settings.current->replace(*loaded);
    return *loaded;
}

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

void AppManager::adoptMonitorManager(std::shared_ptr<MonitorManager> manager) {
    std::lock_guard lock(m_managersMutex);
    m_monitorManager = std::move(manager);
}

void AppManager::adoptActionSetManager(std::shared_ptr<ActionSetManager> manager) {
    std::lock_guard lock(m_managersMutex);
    m_actionSetManager = std::move(manager);
}

std::shared_ptr<APIRequestManager>
AppManager::apiRequestManager(const std::function<std::shared_ptr<APIRequestManager>()>& make) {
    std::lock_guard lock(m_apiRequestManagerMutex);
    if (!m_apiRequestManager) {
        m_apiRequestManager = make();
    }
    return m_apiRequestManager;
}

std::shared_ptr<const config::LoadedConfiguration> AppManager::configuration() const {
    return m_settings.current->snapshot();
}

} // namespace vestril::app

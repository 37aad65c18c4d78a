/*
 * Builds the monitors from the configuration and runs what keeps their states current: parsers for
 * the installer logs, a poller for the applications folder, and timed passes with folder watches
 * for files. The constructor only creates monitors and settles paths; startInstallationMonitoring
 * then sets up the notifications and calls the start methods. These register their parsers,
 * updaters, timers and watches in the manager's lists, which stopAllMonitoring empties so that
 * startSimulation can fill them anew. The start methods ask the simulation manager whether the
 * demonstration is on, so the same code serves both cases.
 */
#include "Application/Monitoring/MonitorManager.h"

#include "Application/Logging/Log.h"
#include "Application/Monitoring/AirWatchMonitorInstallationUpdater.h"
#include "Application/Monitoring/AppStoreMonitor.h"
#include "Application/Monitoring/AppStoreMonitorInstallationUpdater.h"
#include "Application/Monitoring/FileSystemMonitoringProcedure.h"
#include "Application/Monitoring/FolderWatch.h"
#include "Application/Monitoring/IntuneMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/ManagedMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/MonitorObservationUpdater.h"
#include "Application/Monitoring/Parser.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Configuration/Sections/MonitoringSection.h"

#include <QTimer>

namespace vestril::app {

using Installer = config::MonitorAppInstaller;

std::shared_ptr<MonitorManager> MonitorManager::make(const config::MonitoringSection* monitoring,
                                                     const CurrentConfiguration& configuration,
                                                     MonitorManagerSettings settings) {
    // Has to be owned by a shared_ptr: the scheduled passes hold a weak pointer to the manager and
    // do nothing when it is empty. That pointer is not available inside the constructor, which is
    // one reason why nothing is scheduled there.
    return std::shared_ptr<MonitorManager>(
        new MonitorManager(monitoring, configuration, std::move(settings)));
}

MonitorManager::MonitorManager(const config::MonitoringSection* monitoring,
                               const CurrentConfiguration& configuration, MonitorManagerSettings settings)
    : m_settings(std::move(settings)), m_configuration(configuration),
      m_store(m_settings.store ? *m_settings.store : ContentManager::shared()),
      m_monitorSimulationManager(m_settings.simulationFolder, m_settings.simulationTiming),
      m_monitorObservationsUpdater(std::make_shared<MonitorObservationUpdater>()),
      m_passes(std::make_shared<MonitoringPassTracker>()) {
    // Without a monitoring section there are no monitors, and the log paths below fall back to
    // their defaults.
    const auto items = monitoring ? monitoring->monitors->rawValue() : std::vector<config::MonitorItem>{};
    // One walk for each kind, which keeps the configured order within a kind: application A, file
    // B, application C become A and C in one list, B in the other, and A, C, B in the joint one.
    for (const auto& item : items)
        if (const auto* app = item.as<config::MonitorAppItem>())
            m_appMonitors.push_back(std::make_shared<Monitors::Application>(*app, m_store, &m_configuration));
    for (const auto& item : items)
        if (const auto* file = item.as<config::MonitorFileItem>())
            m_fileMonitors.push_back(std::make_shared<Monitors::File>(*file, m_store, &m_configuration));
    m_monitors.assign(m_appMonitors.begin(), m_appMonitors.end());
    m_monitors.insert(m_monitors.end(), m_fileMonitors.begin(), m_fileMonitors.end());
    // Both read this manager's monitors, also before it is the application's manager.
    m_monitorSimulationManager.monitors.overrideValue = m_appMonitors;
    m_monitorObservationsUpdater->monitors.overrideValue = m_appMonitors;

    const auto fillers = m_configuration.fillers();
    // Without a section the callers pass a null key, which is then never dereferenced. None means
    // not configured, and the caller chooses the fallback.
    const auto path = [&](const config::Key<std::optional<std::string>>* key) -> std::optional<std::string> {
        return monitoring ? (*key)->wrappedValue(fillers) : std::nullopt;
    };
    m_jamfLogPath =
        path(monitoring ? &monitoring->jamfLogPath : nullptr).value_or(std::string(defaultJamfLogPath));
    // A configured file wins over any folder; the folder is searched just once, here, so a log
    // that appears later does not change the path.
    if (const auto intune = path(monitoring ? &monitoring->intuneLogPath : nullptr)) {
        m_intuneLogPath = *intune;
    } else {
        // The newest log of the configured folder, else of the agent's own folder. Without one the
        // Intune parser waits without a file: it never reads a folder as a log.
        const auto folder = path(monitoring ? &monitoring->intuneLogsFolderPath : nullptr);
        const auto newest =
            mostRecentFile(folder ? std::filesystem::path(*folder) : m_settings.intuneLogsFolder);
        m_intuneLogPath = newest ? newest->string() : std::string();
    }
    m_airwatchInstalledLogPath = path(monitoring ? &monitoring->airwatchInstalledLogPath : nullptr)
                                     .value_or(std::string(defaultAirwatchInstalledLogPath));
    m_airwatchInstallingLogPath = path(monitoring ? &monitoring->airwatchInstallingLogPath : nullptr)
                                      .value_or(std::string(defaultAirwatchInstallingLogPath));
}

MonitorManager::~MonitorManager() {
    // Stopped parsers hold no reading thread and no waiting line, so nothing of theirs runs on.
    for (const auto& monitor : m_systemMonitors)
        monitor->stopMonitoring();
    // The timers go before the watches, because a timer's connected function holds a plain pointer
    // to its watch.
    m_monitoringTimers.clear();
    m_folderWatches.clear();
    // The passes write to the monitors and the variables store, which may not outlive the manager;
    // they do so on this thread, and no longer once closed.
    m_passes->close();
}

// Looks at the folder's direct entries and skips names that begin with a dot. A folder that cannot
// be opened gives a warning and none; an empty one gives none without a warning.
std::optional<std::filesystem::path> MonitorManager::mostRecentFile(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) {
        log().warning("Error while looking for the most recent Intune log file");
        return std::nullopt;
    }
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestDate = std::filesystem::file_time_type::min();
    for (const auto& entry : entries) {
        if (entry.path().filename().string().starts_with("."))
            continue;
        std::error_code dateError;
        auto date = entry.last_write_time(dateError);
        // An entry whose date cannot be read counts as the oldest, so it loses to any entry with a
        // later date.
        if (dateError)
            date = std::filesystem::file_time_type::min();
        // The first test is needed for an entry with the minimum date, which is not later than the
        // starting value and would otherwise never be chosen. Of two equal dates the one listed
        // first stays.
        if (!newest || date > newestDate) {
            newest = entry.path();
            newestDate = date;
        }
    }
    return newest;
}

void MonitorManager::setupMonitorNotifications() {
    // No notifier without services or without monitors; updateInstallationCompleteness then does
    // nothing.
    if (m_settings.notifierServices && (!m_appMonitors.empty() || !m_fileMonitors.empty())) {
        m_monitorNotifier = std::make_shared<MonitorNotifier>(*m_settings.notifierServices);
        // The lists are set before the notifier subscribes, so that it works on this manager's
        // monitors.
        m_monitorNotifier->monitors.overrideValue = m_monitors;
        m_monitorNotifier->appMonitors.overrideValue = m_appMonitors;
        m_monitorNotifier->fileMonitors.overrideValue = m_fileMonitors;
    }
    if (m_monitorNotifier)
        m_monitorNotifier->subscribeToMonitors();
    if (m_settings.observesMonitorUpdates)
        m_monitorObservationsUpdater->observe();
    m_monitorSimulationManager.setupSimulators();
}

// Runs a pass over the given files on three occasions: once at once, at each interval, and when a
// folder watch reports a change. The timer still finds what the watch does not report.
void MonitorManager::scheduleMonitoringPasses(FileMonitors monitors, std::chrono::milliseconds interval,
                                              std::string queueName) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(static_cast<int>(interval.count()));
    std::weak_ptr<MonitorManager> weakSelf = weak_from_this();
    // The pass has its own copy of the list, which keeps the monitors alive. That matters for the
    // log file monitors of startLogFilePresenceMonitoring, which are in none of the manager's
    // lists. The weak pointer is used just to ask whether the manager still exists.
    const auto pass = [weakSelf, monitors, queueName = std::move(queueName), passes = m_passes] {
        if (weakSelf.lock())
            makeMonitoringProcedures(monitors, queueName, passes);
    };
    QObject::connect(timer.get(), &QTimer::timeout, pass);
    timer->start();
    m_monitoringTimers.push_back(std::move(timer));
    // A file created, renamed or deleted is seen at once; its folder is looked up again after each
    // change, as a missing folder on the way may have appeared.
    auto folderWatch = std::make_unique<FolderWatch>();
    // The pointer is plain because the watch itself stores this function; an owning one would make
    // the watch keep itself alive. It stays valid when the unique_ptr moves into m_folderWatches.
    // The list can be moved here because the pass above has already copied it.
    const auto rewatch = [watch = folderWatch.get(), monitors = std::move(monitors)] {
        std::vector<std::filesystem::path> paths;
        // The paths are asked for again on each call rather than remembered from the first.
        for (const auto& monitor : monitors)
            paths.emplace_back(Monitors::fileAddressPath(monitor->path()));
        watch->watch(paths);
    };
    folderWatch->setCheck([pass, rewatch] {
        pass();
        rewatch();
    });
    // Starts the watching; without this call nothing would be watched until the first interval has
    // passed.
    rewatch();
    // Connected after the pass, so on a tick the files are checked first and the folders looked up
    // next.
    QObject::connect(m_monitoringTimers.back().get(), &QTimer::timeout, rewatch);
    m_folderWatches.push_back(std::move(folderWatch));
    // Gives the first states now instead of after one interval.
    pass();
}

void MonitorManager::startLogFilePresenceMonitoring() {
    // Made for this purpose alone and not added to m_fileMonitors, so the file lists handed to the
    // notifier do not contain them.
    FileMonitors presence{
        std::make_shared<Monitors::File>(m_jamfLogPath, std::nullopt, m_store),
        std::make_shared<Monitors::File>(m_airwatchInstalledLogPath, std::string("AirWatch"), m_store),
        std::make_shared<Monitors::File>(m_airwatchInstallingLogPath, std::string("AirWatch"), m_store)};
    scheduleMonitoringPasses(std::move(presence), m_settings.logFilePresenceInterval, "LogFilePaths");
}

// Takes effect only after setupMonitorNotifications has made a notifier, so it has to be called
// later than that.
void MonitorManager::updateInstallationCompleteness() {
    if (!m_monitorNotifier)
        return;
    m_monitorNotifier->evaluateApplicationMonitors();
    m_monitorNotifier->evaluateFileMonitors();
}

// Asked first by the start methods of the installers, so an installer that no configured
// application uses gets no parser.
bool MonitorManager::usesInstaller(Installer installer) const {
    return std::ranges::any_of(
        m_appMonitors, [installer](const auto& monitor) { return monitor->installer() == installer; });
}

std::shared_ptr<Parser> MonitorManager::makeParser(const std::string& path) const {
    // The simulation switch is read when the parser is made; a later change does not reach a
    // parser that already exists.
    return Parser::make(path, !m_monitorSimulationManager.simulationIsOn(), m_store,
                        m_settings.logCheckInterval);
}

// The updater goes in before setupRegexes, since it supplies the expression for a state, and
// startMonitoring comes last, because lines may arrive from then on. The manager keeps both
// objects until stopAllMonitoring or its own end.
void MonitorManager::startSingleLogMonitoring(const std::string& path,
                                              std::shared_ptr<MonitorInstallationStateUpdater> updater) {
    auto parser = makeParser(path);
    m_monitorStatesUpdaters.push_back(updater);
    parser->setSubscriber(updater);
    parser->setupRegexes();
    m_systemMonitors.push_back(parser);
    parser->startMonitoring();
}

void MonitorManager::startManagedMonitoring() {
    if (!usesInstaller(Installer::managed))
        return;
    // Outside the demonstration no managed-installation log is read: monitor updates move them.
    const auto path = m_monitorSimulationManager.simulationIsOn()
                          ? m_monitorSimulationManager.managedLogPath()
                          : std::string();
    startSingleLogMonitoring(path, std::make_shared<ManagedMonitorInstallationStateUpdater>(m_appMonitors));
}

void MonitorManager::startJamfMonitoring() {
    if (!usesInstaller(Installer::jamf))
        return;
    const auto path = m_monitorSimulationManager.simulationIsOn() ? m_monitorSimulationManager.jamfLogPath()
                                                                  : m_jamfLogPath;
    // Gets the whole application list; the updater's base class keeps the monitors of its own
    // installer.
    startSingleLogMonitoring(path, std::make_shared<JamfMonitorInstallationStateUpdater>(m_appMonitors));
}

void MonitorManager::startIntuneMonitoring() {
    if (!usesInstaller(Installer::intune))
        return;
    // Outside the demonstration the path may be empty, when neither a file was configured nor a
    // log found in the folder.
    const auto path = m_monitorSimulationManager.simulationIsOn() ? m_monitorSimulationManager.intuneLogPath()
                                                                  : m_intuneLogPath;
    startSingleLogMonitoring(path, std::make_shared<IntuneMonitorInstallationStateUpdater>(m_appMonitors));
}

void MonitorManager::startAirWatchMonitoring() {
    if (!usesInstaller(Installer::airWatch))
        return;
    const bool simulation = m_monitorSimulationManager.simulationIsOn();
    // One updater receives the lines of both logs, so the two parsers act on the same monitors.
    auto updater = std::make_shared<AirWatchMonitorInstallationUpdater>(m_appMonitors);
    m_monitorStatesUpdaters.push_back(updater);
    auto installing = makeParser(simulation ? m_monitorSimulationManager.airWatchInstallingLogPath()
                                            : m_airwatchInstallingLogPath);
    auto installed = makeParser(simulation ? m_monitorSimulationManager.airWatchInstalledLogPath()
                                           : m_airwatchInstalledLogPath);
    installing->setSubscriber(updater);
    installing->setupRegexes();
    // Each of the two parsers is given the one state that its own log reports.
    installing->specificStateToLookFor = InstallationState::installing;
    m_systemMonitors.push_back(installing);
    installed->setSubscriber(updater);
    installed->setupRegexes();
    installed->specificStateToLookFor = InstallationState::installed;
    m_systemMonitors.push_back(installed);
    // Both start only after both are fully set up.
    installing->startMonitoring();
    installed->startMonitoring();
}

void MonitorManager::startSystemMonitoring() {
    if (!usesInstaller(Installer::system))
        return;
    // Two sources feed one updater: the poller looks at the applications folder, the parser at the
    // system installer log.
    std::shared_ptr<ApplicationsFileManager> fileManager;
    if (m_monitorSimulationManager.simulationIsOn())
        fileManager = m_monitorSimulationManager.appStoreSimulator();
    // Also the fallback when the demonstration is on but offers no simulator for the App Store.
    if (!fileManager)
        fileManager = std::make_shared<DiskApplicationsFileManager>(m_settings.applicationsFolder);
    auto poller = std::make_shared<AppStoreMonitor>(fileManager, m_settings.applicationsFolderInterval);
    auto parser = makeParser(m_settings.systemInstallerLogPath);
    auto updater = std::make_shared<AppStoreMonitorInstallationUpdater>(m_appMonitors);
    m_monitorStatesUpdaters.push_back(updater);
    poller->setSubscriber(updater);
    m_systemMonitors.push_back(poller);
    parser->setSubscriber(updater);
    parser->setupRegexes();
    // The system installer has a name pattern for this state alone; see softwareNameRegex.
    parser->specificStateToLookFor = InstallationState::installing;
    m_systemMonitors.push_back(parser);
    poller->startMonitoring();
    parser->startMonitoring();
}

void MonitorManager::startFileMonitoring() {
    if (m_monitorSimulationManager.simulationIsOn()) {
        // The demonstration plays no file events, so the files count as installed at once and no
        // passes are scheduled.
        for (const auto& monitor : m_fileMonitors)
            monitor->setInstallationState(InstallationState::installed);
        return;
    }
    scheduleMonitoringPasses(m_fileMonitors, m_settings.fileMonitoringInterval, "FileSystem");
}

// Ends the deliveries and the passes but leaves the monitors, their states and the notifier as
// they are, so that the start methods can be called again.
void MonitorManager::stopAllMonitoring() {
    // The parsers and the poller are stopped before the updaters they report to are let go.
    for (const auto& monitor : m_systemMonitors)
        monitor->stopMonitoring();
    m_systemMonitors.clear();
    m_monitorStatesUpdaters.clear();
    for (const auto& timer : m_monitoringTimers)
        timer->stop();
    // A pass may be running inside one of these timers' signals: they go on the next turn.
    for (auto& timer : m_monitoringTimers)
        timer.release()->deleteLater();
    m_monitoringTimers.clear();
    m_folderWatches.clear();
}

// Switches from the real logs to the simulated ones. The notifications are not set up again, as
// the monitors and their subscriptions stay the same.
void MonitorManager::startSimulation() {
    stopAllMonitoring();
    // Comes after the stop, so that the old parsers do not write over the reset. The file monitors
    // need no reset: startFileMonitoring sets them to installed.
    for (const auto& monitor : m_appMonitors)
        monitor->setInstallationState(InstallationState::notInstalled);
    // Precedes the start methods below, which take their paths and the App Store source from the
    // simulation manager when they make their parsers.
    m_monitorSimulationManager.startSimulators();
    startLogFilePresenceMonitoring();
    updateInstallationCompleteness();
    startManagedMonitoring();
    startJamfMonitoring();
    startIntuneMonitoring();
    startAirWatchMonitoring();
    startSystemMonitoring();
    startFileMonitoring();
}

void MonitorManager::reachEndOfSimulation() {
    m_monitorSimulationManager.endSimulators();
    // Stopped first, so that no line still being read can undo the end.
    stopAllMonitoring();
    // Brings every monitor to the same end, also those whose simulated lines had not all been
    // written yet. Monitors that are installed already tell their subscribers nothing.
    for (const auto& monitor : m_appMonitors)
        monitor->setInstallationState(InstallationState::installed);
    for (const auto& monitor : m_fileMonitors)
        monitor->setInstallationState(InstallationState::installed);
}

std::shared_ptr<MonitorManager> startInstallationMonitoring(const CurrentConfiguration& configuration,
                                                            MonitorManagerSettings settings) {
    // Held in a local variable because the section handed to make lies inside it. Without a
    // configuration the manager gets no section and so has no monitors.
    const auto snapshot = configuration.snapshot();
    auto manager = MonitorManager::make(snapshot ? &snapshot->configuration().monitoring : nullptr,
                                        configuration, std::move(settings));
    // Comes before the monitoring starts, so that the notifier is subscribed when the first states
    // change.
    manager->setupMonitorNotifications();
    manager->startLogFilePresenceMonitoring();
    manager->updateInstallationCompleteness();
    manager->startManagedMonitoring();
    manager->startJamfMonitoring();
    manager->startIntuneMonitoring();
    manager->startAirWatchMonitoring();
    manager->startSystemMonitoring();
    manager->startFileMonitoring();
    return manager;
}

} // namespace vestril::app

#include "Application/App/ApplicationStart.h"

#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Application/App/AppLifecycle.h"
#include "Application/App/FatalConfigurationAlert.h"
#include "Application/App/StandardActionEnvironment.h"
#include "Application/Components/LinkDetection.h"
#include "Application/Core/Domain.h"
#include "Application/Core/ProcessArguments.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/Manager/AppManager.h"
#include "Application/Manager/ConfigFilePermissions.h"
#include "Application/Manager/ConfigurationRetrieval.h"
#include "Application/Manager/ForceQuitShortcut.h"
#include "Application/Manager/HelperAccess.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/FirstPaint.h"
#include "Application/UI/FontPreloading.h"
#include "Application/Window/WindowSettings.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/Files/FileOwnership.h"
#include "Platform/Session/AccountDatabase.h"
#include "RequestManagers/CurlLibrary.h"

#include <QApplication>
#include <charconv>
#include <cstdlib>
#include <sys/auxv.h>
#include <thread>

namespace vestril::app {

void chooseX11UnlessToldOtherwise() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

namespace {

void readPath(const char* name, auto& setting) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
        setting = value;
    }
}

void readInterval(const char* name, std::chrono::milliseconds& setting) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return;
    }
    const std::string_view text(value);
    long long milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // A mistyped setting leaves the application's own interval rather than a busy loop.
    if (error == std::errc() && end == text.data() + text.size() && milliseconds > 0) {
        setting = std::chrono::milliseconds(milliseconds);
    }
}

// A script run as root passes the configuration file's rule over the system's accounts.
RootScriptCheck systemRootScriptCheck() {
    return rootScriptCheck([](const std::filesystem::path& script) {
        const auto& accounts = platform::AccountDatabase::system();
        return hasCorrectOwnerAndPermissions(
            configFileAttributes(platform::ownershipOfItem(script), accounts), accounts);
    });
}

} // namespace

bool runsWithGrantedPrivilege() {
    return ::getauxval(AT_SECURE) != 0;
}

MonitorManagerSettings monitorManagerSettings(bool secureExecution) {
    MonitorManagerSettings settings;
    if (secureExecution) {
        return settings;
    }
    readPath("VESTRIL_TEST_SYSTEM_INSTALLER_LOG", settings.systemInstallerLogPath);
    readPath("VESTRIL_TEST_APPLICATIONS_FOLDER", settings.applicationsFolder);
    readPath("VESTRIL_TEST_DEMONSTRATION_FOLDER", settings.simulationFolder);
    readPath("VESTRIL_TEST_INTUNE_LOGS_FOLDER", settings.intuneLogsFolder);
    readInterval("VESTRIL_TEST_LOG_FILE_PRESENCE_INTERVAL", settings.logFilePresenceInterval);
    readInterval("VESTRIL_TEST_FILE_MONITORING_INTERVAL", settings.fileMonitoringInterval);
    readInterval("VESTRIL_TEST_APPLICATIONS_FOLDER_INTERVAL", settings.applicationsFolderInterval);
    readInterval("VESTRIL_TEST_LOG_CHECK_INTERVAL", settings.logCheckInterval);
    return settings;
}

void startApplicationModel(AppManager& manager) {
    const auto loaded = manager.initialize(processArguments());
    if (!loaded) {
        // The problem is logged already.
        exitAfterFatalConfigurationAlert();
    }
    // Read while the model starts, for the window that is made next.
    if (const WindowSettings window = WindowSettings::current(manager.current());
        window.onScreen != config::WindowOnScreen::menuBar) {
        AppIconReadAhead::shared().start(window.appIconPath);
        // The model's start asks for work that waits for that window's paint before the window
        // exists (the launched applications' first look).
        FirstPaint::holdForComingWindow();
    }
    if (auto shortcut = ForceQuitShortcut::installIfEnabled(*QCoreApplication::instance(), manager.current(),
                                                            [] { AppLifecycle::terminateCurrent(); })) {
        // The application object owns it from now on.
        shortcut.release()->setParent(QCoreApplication::instance());
    }
    manager.start([&manager, &loaded] {
        // Monitoring reads the configuration's monitors and their variables once they are
        // registered; like the action sets after it, before the placeholder filler, as written.
        manager.startInstallationMonitoring(monitorManagerSettings(runsWithGrantedPrivilege()));
        // The triggers' runtime: made once from the sets of this configuration and kept for the
        // process, also across reloads.
        manager.startActionSets((*loaded)->configuration().actionSets);
    });
}

AppDelegate::Settings applicationDelegateSettings() {
    AppDelegate::Settings settings;
    settings.start = [] { startApplicationModel(AppManager::shared()); };
    settings.rootScriptCheck = systemRootScriptCheck();
    return settings;
}

int runApplication(int& argc, char** argv, const ApplicationRun& run) {
    // The logging's worker below may reach the bus before the application object exists.
    platform::claimQtMainThread();
    // Named before the logging reads the name, on the thread below.
    QApplication::setApplicationName(
        QString::fromUtf8(Domain::appName.data(), static_cast<qsizetype>(Domain::appName.size())));
    // The logging asks logind for the console user and opens its files while Qt connects to the
    // display.
    const std::jthread logging([] { (void)log(); });
    // The desktop's portal is asked for its colour scheme while Qt connects to the display; the
    // application takes its palette before the first window is made. This also makes the process's
    // session bus connection, which the monitors' notifications would otherwise wait for on this
    // thread.
    const std::jthread desktopPreference([] { Appearance::desktop().readDesktopPreferenceAhead(); });
    // Decoded while Qt connects to the display; the load takes it once it has checked the file.
    std::optional<ConfigurationDecodeAhead> decodeAhead;
    if (const auto file = AppManager::sharedConfigurationFileAhead(processArguments())) {
        decodeAhead.emplace(*file);
    }
    // The texts of the first slide are searched for links as the window is made.
    compileLinkPatternsAhead();
    // Beside the configuration's load and the window's making, until the first text needs them.
    FontPreloading fonts;
    QApplication application(argc, argv);
    fonts.readDatabase(QGuiApplication::font());
    // The worker reads Qt's font database, which ends with the application object: a quit right
    // after the start waits for it before that.
    struct FontsRead {
        FontPreloading& fonts;
        ~FontsRead() { fonts.finish(); }
    } const fontsRead{fonts};
    AppDelegate::Settings settings = applicationDelegateSettings();
    settings.leavesSessionAlone = run.leavesSessionAlone;
    AppDelegate delegate(std::move(settings));
    // What the root's services need of the composition: the actions' views, the life cycle's end.
    AppManager::shared().compose({standardActionEnvironment, [] { AppLifecycle::terminateCurrent(); }});
    AppLifecycle lifecycle(application, delegate, true,
                           [] { AppTerminationManager::shared().tryToQuitApplication(); });
    const std::shared_ptr<void> attached = run.attach ? run.attach(lifecycle) : nullptr;
    // The helper's status is read by running systemctl, which waits for the main window's first paint.
    setHelperStatusGate(&FirstPaint::afterwardsFromAnyThread);
    // So does the launched applications' first look at the running processes, which reads the files
    // of each.
    LaunchedApplicationsWatcher::setFirstLookGate(&FirstPaint::afterwardsFromAnyThread);
    lifecycle.finishLaunching();
    Appearance::desktop().applyToApplication();
    const int status = QApplication::exec();
    setHelperStatusGate(nullptr);
    LaunchedApplicationsWatcher::setFirstLookGate(nullptr);
    // Requests still running on workers start libcurl no more: its start would run beside the TLS
    // library's clean-up as the process ends.
    api::endCurlLibraryLoading();
    return status;
}

} // namespace vestril::app

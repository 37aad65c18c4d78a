/*
 * Exercises the path from application events to services: a lifecycle object calls a delegate, and
 * the delegate forwards each notification to its list of services in order. Recording doubles
 * check the forwarding and the lifecycle, while the real delegate is run with settings that point
 * at a temporary folder and at objects the fixture owns. Termination is followed through both
 * answers, at once or later by a reply callback. Several steps finish only after the call that
 * began them has returned, so the tests wait for their effect before checking it.
 */
#include "Application/App/AppDelegate.h"
#include "Application/App/AppLifecycle.h"
#include "Application/App/ApplicationStart.h"
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/App/LoginRelaunchAppDelegateService.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Root/MainMenu.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <typeindex>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// Turns each notification into one line, "<service name> <notification name>". The second part is
// taken from the notification itself, so the caller decides what is recorded.
class RecordingService : public AppDelegateService {
public:
    RecordingService(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
    void applicationWillFinishLaunching(const AppNotification& n) override { record(n); }
    void applicationDidFinishLaunching(const AppNotification& n) override { record(n); }
    void applicationWillBecomeActive(const AppNotification& n) override { record(n); }
    void applicationDidBecomeActive(const AppNotification& n) override { record(n); }
    void applicationWillResignActive(const AppNotification& n) override { record(n); }
    void applicationDidResignActive(const AppNotification& n) override { record(n); }
    void applicationWillTerminate(const AppNotification& n) override { record(n); }

private:
    void record(const AppNotification& notification) { m_calls.push_back(m_name + " " + notification.name); }
    // A reference to the delegate's list: services from separate reads all append to the same
    // place, which keeps the order across them. The delegate must therefore outlive its services.
    Calls& m_calls;
    std::string m_name;
};

// Stands in for an application's delegate. It makes two new services at each read and counts the
// reads, and a test sets the termination answer beforehand through the reply field.
class RecordingDelegate : public ServiceableAppDelegate {
public:
    std::vector<std::shared_ptr<AppDelegateService>> services() override {
        ++reads;
        return {std::make_shared<RecordingService>(calls, "first"),
                std::make_shared<RecordingService>(calls, "second")};
    }
    bool applicationShouldTerminateAfterLastWindowClosed() override { return true; }
    TerminateReply applicationShouldTerminate() override {
        ++terminationRequests;
        return reply;
    }
    Calls calls;
    int reads = 0;
    int terminationRequests = 0;
    TerminateReply reply = TerminateReply::terminateNow;
};

// The base class must work as it is: an empty service list, notifications that go nowhere, and an
// application that stays open when its last window closes.
TEST(ServiceableAppDelegateTest, WithoutServicesNothingIsForwarded) {
    ServiceableAppDelegate delegate;
    EXPECT_TRUE(delegate.services().empty());
    delegate.applicationWillFinishLaunching(AppNotification{"x"});
    delegate.applicationWillTerminate(AppNotification{"x"});
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

TEST(ServiceableAppDelegateTest, EachNotificationGoesToEveryServiceInListOrderReadingTheListOnce) {
    RecordingDelegate delegate;
    // Pointers to the member functions let one loop drive all seven hooks. Each adds two lines,
    // "first" before "second", so 14 lines are expected in total.
    const std::vector<std::pair<void (ServiceableAppDelegate::*)(const AppNotification&), std::string>> hooks{
        {&ServiceableAppDelegate::applicationWillFinishLaunching, "willFinish"},
        {&ServiceableAppDelegate::applicationDidFinishLaunching, "didFinish"},
        {&ServiceableAppDelegate::applicationWillBecomeActive, "willBecomeActive"},
        {&ServiceableAppDelegate::applicationDidBecomeActive, "didBecomeActive"},
        {&ServiceableAppDelegate::applicationWillResignActive, "willResignActive"},
        {&ServiceableAppDelegate::applicationDidResignActive, "didResignActive"},
        {&ServiceableAppDelegate::applicationWillTerminate, "willTerminate"},
    };
    Calls expected;
    for (const auto& [hook, name] : hooks) {
        (delegate.*hook)(AppNotification{name});
        expected.push_back("first " + name);
        expected.push_back("second " + name);
    }
    EXPECT_EQ(delegate.calls, expected);
    // One read for each of the seven hooks. Reading the list once per service would give 14.
    EXPECT_EQ(delegate.reads, 7);
}

class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }

    // Settings that keep a delegate within the fixture. The gate and the configuration are passed
    // as addresses, so a delegate made from them must not outlive the fixture. The device service
    // is one shared object, whereas the user, domain, system and request services are given as
    // functions that make a new object at each call.
    AppDelegate::Settings settings() {
        AppDelegate::Settings settings;
        settings.start = [this] { ++starts; };
        // The relaunch entry is written to the temporary folder, where the launching test looks
        // for it.
        settings.loginRelaunch = LoginRelaunch(folder.path(), "/usr/bin/Vestril", {});
        settings.scriptPause = 0ms;
        settings.gate = &gate;
        settings.configuration = &configuration;
        settings.devicePlaceholders = devicePlaceholders;
        const auto inert = [] { return std::make_shared<AppDelegateService>(); };
        settings.userPlaceholders = inert;
        settings.domainPlaceholders = inert;
        settings.osPlaceholders = inert;
        settings.requestManager = inert;
        return settings;
    }

    platform::test::TemporaryFolder folder;
    // Reads nothing of this machine.
    std::shared_ptr<AppDelegateService> devicePlaceholders = std::make_shared<AppDelegateService>();
    int starts = 0;
    ContentManager store;
    NotificationCenter center;
    CurrentConfiguration configuration;
    // Declared last because it is built from the configuration, center and store above. Its first
    // function answers false for any configuration; the second throws, so a test that unexpectedly
    // asks for the termination object fails instead of using a made-up one.
    AppTerminationManager gate{
        Config<bool>([](const config::Configuration&) { return false; }, configuration),
        []() -> AppTermination& { throw std::logic_error("not here"); }, center, store};
};

TEST_F(AppDelegateTest, TheWindowDeviceAndLoginRelaunchServicesStayAndEveryOtherServiceIsNewAtEachRead) {
    AppDelegate delegate(settings());
    const auto first = delegate.services();
    const auto second = delegate.services();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 2U);
    // Positions 0 and 1 are fixed: the window service, which the delegate also exposes by itself,
    // then the device service passed in the settings.
    EXPECT_EQ(first[0].get(), &delegate.customWindow());
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], devicePlaceholders);
    EXPECT_EQ(second[1], devicePlaceholders);
    bool relaunchFound = false;
    for (std::size_t index = 2; index < first.size(); ++index) {
        const bool relaunch = typeid(*first[index]) == typeid(LoginRelaunchAppDelegateService);
        relaunchFound = relaunchFound || relaunch;
        // The pointers must be equal exactly when the service is the login-relaunch one. Both
        // lists are still alive, so a new service cannot reuse the address of an old one and pass
        // for the same object.
        EXPECT_EQ(first[index] == second[index], relaunch) << typeid(*first[index]).name();
    }
    EXPECT_TRUE(relaunchFound);
}

TEST_F(AppDelegateTest, LeavingTheSessionAloneLeavesOutTheLoginRelaunchOnly) {
    // Two delegates hold different objects, so their lists are compared by the dynamic type of
    // each service, in order.
    const auto kinds = [](const std::vector<std::shared_ptr<AppDelegateService>>& services) {
        std::vector<std::type_index> list;
        for (const auto& service : services) {
            list.emplace_back(typeid(*service));
        }
        return list;
    };
    AppDelegate application(settings());
    auto expected = kinds(application.services());
    const auto relaunch =
        std::find(expected.begin(), expected.end(), std::type_index(typeid(LoginRelaunchAppDelegateService)));
    // Must stop the test here, since erasing the end iterator is undefined.
    ASSERT_NE(relaunch, expected.end());
    expected.erase(relaunch);
    auto alone = settings();
    alone.leavesSessionAlone = true;
    AppDelegate driven(std::move(alone));
    EXPECT_EQ(kinds(driven.services()), expected) << "every other service, in the same order";
}

TEST(MonitoringTestSettings, AreReadFromTheEnvironmentOnlyWithoutGrantedPrivilege) {
    // The first four values are paths and the last four are intervals. "200" and "300" are read as
    // milliseconds, while "0" and "fast" must leave the defaults in place.
    const std::vector<std::pair<const char*, const char*>> environment{
        {"VESTRIL_TEST_SYSTEM_INSTALLER_LOG", "/work/install.log"},
        {"VESTRIL_TEST_APPLICATIONS_FOLDER", "/work/Applications"},
        {"VESTRIL_TEST_DEMONSTRATION_FOLDER", "/work/demonstration"},
        {"VESTRIL_TEST_INTUNE_LOGS_FOLDER", "/work/intune"},
        {"VESTRIL_TEST_LOG_FILE_PRESENCE_INTERVAL", "200"},
        {"VESTRIL_TEST_FILE_MONITORING_INTERVAL", "300"},
        {"VESTRIL_TEST_APPLICATIONS_FOLDER_INTERVAL", "0"},
        {"VESTRIL_TEST_LOG_CHECK_INTERVAL", "fast"}};
    for (const auto& [name, value] : environment) {
        ::setenv(name, value, 1);
    }
    const MonitorManagerSettings defaults;
    const MonitorManagerSettings read = monitorManagerSettings(false);
    EXPECT_EQ(read.systemInstallerLogPath, "/work/install.log");
    EXPECT_EQ(read.applicationsFolder, "/work/Applications");
    EXPECT_EQ(read.simulationFolder, "/work/demonstration");
    EXPECT_EQ(read.intuneLogsFolder, "/work/intune");
    EXPECT_EQ(read.logFilePresenceInterval, 200ms);
    EXPECT_EQ(read.fileMonitoringInterval, 300ms);
    EXPECT_EQ(read.applicationsFolderInterval, defaults.applicationsFolderInterval) << "zero would spin";
    EXPECT_EQ(read.logCheckInterval, defaults.logCheckInterval) << "not a number";

    // The variables are still set at this point, which is what shows that a privileged process
    // ignores them.
    const MonitorManagerSettings privileged = monitorManagerSettings(true);
    EXPECT_EQ(privileged.systemInstallerLogPath, defaults.systemInstallerLogPath);
    EXPECT_EQ(privileged.applicationsFolder, defaults.applicationsFolder);
    EXPECT_EQ(privileged.simulationFolder, defaults.simulationFolder);
    EXPECT_EQ(privileged.intuneLogsFolder, defaults.intuneLogsFolder);
    EXPECT_EQ(privileged.logFilePresenceInterval, defaults.logFilePresenceInterval);
    EXPECT_EQ(privileged.fileMonitoringInterval, defaults.fileMonitoringInterval);
    // The environment belongs to the whole process, so the variables are removed before later
    // tests can read them.
    for (const auto& entry : environment) {
        ::unsetenv(entry.first);
    }
    EXPECT_FALSE(runsWithGrantedPrivilege()) << "the tests run without set-user-ID or set-group-ID";
}

TEST_F(AppDelegateTest, ClosingTheLastWindowEndsTheApplicationExceptInMenuBarMode) {
    for (const auto& [kind, terminates] : std::vector<std::pair<std::string, bool>>{
             {"Simple", true}, {"BlurredBackground", true}, {"FullScreen", true}, {"MenuBar", false}}) {
        // The window kind comes from the configuration, so it is replaced before each delegate is
        // made and asked.
        configuration.replace(test::loadedConfiguration(test::configurationFile(kind)));
        AppDelegate delegate(settings());
        EXPECT_EQ(delegate.applicationShouldTerminateAfterLastWindowClosed(), terminates) << kind;
    }
}

TEST_F(AppDelegateTest, LaunchingStartsTheModelFirstAndLogsTheEndOfLaunchingAndTermination) {
    // The keys chosen here give the later steps something to show: a relaunch entry to write and a
    // replaced quit shortcut. No script is configured, so termination can be answered at once.
    configuration.replace(test::loadedConfiguration(
        test::configurationFile("Simple", "<key>AppTermination</key><dict><key>RelaunchAtLogin</key><true/>"
                                          "<key>QuitShortcutIsEnabled</key><false/></dict>")));
    AppDelegate delegate(settings());
    // Installed before the first notification, so the exact message list at the end covers
    // launching and termination together.
    test::LogRecorder recorder;
    delegate.applicationWillFinishLaunching(AppNotification{"will"});
    EXPECT_EQ(starts, 1);
    // The model is started in the first phase, but the window must not exist until the second.
    EXPECT_EQ(delegate.customWindow().window(), nullptr);

    delegate.applicationDidFinishLaunching(AppNotification{"did"});
    ASSERT_NE(delegate.customWindow().window(), nullptr);
    EXPECT_EQ(delegate.customWindow().window()->objectName(), QStringLiteral("main-window"));
    EXPECT_TRUE(delegate.customWindow().window()->isVisible());
    // The services after the window service found its menu: the administrator's menu is gone and
    // the Quit item's shortcut replaced.
    QMenuBar* menu = delegate.customWindow().mainMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().constFirst()->text(), QStringLiteral("Vestril"));
    EXPECT_EQ(MainMenu::quitItem(menu)->shortcut(), QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Q));
    // The login-relaunch service, last of did-finish-launching, has run; its entry is written beside
    // the start.
    EXPECT_TRUE(platform::test::waitUntil(
        [this] { return std::filesystem::exists(folder.path() / "com.corvane.vestril.desktop"); }));

    // Being asked to terminate already hides the window, before the will-terminate notification is
    // sent.
    EXPECT_EQ(delegate.applicationShouldTerminate(), TerminateReply::terminateNow);
    EXPECT_FALSE(delegate.customWindow().window()->isVisible());
    delegate.applicationWillTerminate(AppNotification{"end"});
    EXPECT_EQ(test::messagesOf(recorder),
              (std::vector<std::string>{"The quit shortcut has been replaced by ⌃⌥⌘Q",
                                        "Application did finish launching", "Application will terminate",
                                        std::string(81, '-'), "-"}));
    // Starts at 1 because the debug level is required only of the messages after the quit
    // shortcut's.
    for (std::size_t index = 1; index < recorder.entries().size(); ++index) {
        EXPECT_EQ(recorder.entries()[index].first, platform::LogLevel::debug);
    }
}

TEST_F(AppDelegateTest, AWaitedScriptAnswersLaterAndRepliesWhenItHasRun) {
    // The braces close the file at once. The text is then written out, and the script is not still
    // open for writing when it is run, which the system can refuse.
    const auto script = folder.path() / "done.sh";
    { std::ofstream(script) << "#!/bin/sh\necho done\n"; }
    // A newly created file has no execute permission, so it is granted here.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    configuration.replace(test::loadedConfiguration(test::configurationFile(
        "Simple", "<key>AppTermination</key><dict><key>CompleteInstallationScriptPath</key><string>" +
                      script.string() +
                      "</string><key>WaitForTerminationScriptExecution</key><true/>"
                      "<key>RelaunchAtLogin</key><false/></dict>")));
    auto delegateSettings = settings();
    delegateSettings.scriptRunner = ScriptRunner::helperClient(applicationHelperRemote());
    AppDelegate delegate(std::move(delegateSettings));
    std::vector<bool> replies;
    // Set before the request, so that the reply has somewhere to go however early it comes.
    delegate.replyToApplicationShouldTerminate = [&](bool terminate) { replies.push_back(terminate); };
    EXPECT_EQ(delegate.applicationShouldTerminate(), TerminateReply::terminateLater);
    // The reply arrives after the request has returned. Stopping here on a timeout separates a
    // missing reply from a wrong one.
    ASSERT_TRUE(platform::test::waitUntil([&] { return !replies.empty(); }));
    EXPECT_EQ(replies, std::vector<bool>{true});
}

TEST_F(AppDelegateTest, ATerminationBeforeAnyConfigurationWasLoadedEndsAtOnceWithoutAScript) {
    // Confirms the starting point: no configuration has been stored, so the delegate must decide
    // without one.
    ASSERT_EQ(configuration.snapshot(), nullptr);
    AppDelegate delegate(settings());
    EXPECT_EQ(delegate.applicationShouldTerminate(), TerminateReply::terminateNow);
}

class AppLifecycleTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
    // The result of the cast is dereferenced unchecked, so this relies on the set-up having
    // provided a QApplication.
    QApplication& application() { return *qobject_cast<QApplication*>(QCoreApplication::instance()); }
};

TEST_F(AppLifecycleTest, LaunchingFinishesOnTheFirstTurnOfTheLoop) {
    RecordingDelegate delegate;
    AppLifecycle lifecycle(application(), delegate, false);
    lifecycle.finishLaunching();
    // Only the first notification is delivered inside the call itself; anything from the
    // did-finish step here would mean it came too early.
    EXPECT_EQ(delegate.calls,
              (Calls{"first applicationWillFinishLaunching", "second applicationWillFinishLaunching"}));
    // Waits for at least four entries, the two already recorded plus one from each service,
    // without requiring that nothing else arrives.
    ASSERT_TRUE(platform::test::waitUntil([&] { return delegate.calls.size() >= 4; }));
    EXPECT_EQ(delegate.calls[2], "first applicationDidFinishLaunching");
}

TEST_F(AppLifecycleTest, ATerminationRequestAsksTheDelegateOnceAndEndsAsItAnswers) {
    for (const auto reply : {TerminateReply::terminateNow, TerminateReply::terminateLater}) {
        RecordingDelegate delegate;
        delegate.reply = reply;
        AppLifecycle lifecycle(application(), delegate, false);
        lifecycle.terminate();
        // The repeated request must be absorbed in both cases: while an answer is pending and
        // after termination has been granted. The count stays at 1.
        lifecycle.terminate();
        EXPECT_EQ(delegate.terminationRequests, 1);
        const Calls ended{"first applicationWillTerminate", "second applicationWillTerminate"};
        if (reply == TerminateReply::terminateLater) {
            // With a postponed answer nothing may be announced yet; the services hear of the end
            // only after the reply below.
            EXPECT_TRUE(delegate.calls.empty());
            // The test has not assigned this callback, so calling it relies on the lifecycle
            // having connected it.
            delegate.replyToApplicationShouldTerminate(true);
            ASSERT_TRUE(platform::test::waitUntil([&] { return !delegate.calls.empty(); }));
        }
        // For the immediate answer this is checked without waiting, so the notifications must have
        // been sent before the request returned.
        EXPECT_EQ(delegate.calls, ended);
    }
}

TEST_F(AppLifecycleTest, SigtermAndTheLastWindowClosedAreTerminationRequests) {
    {
        // The inner scope destroys this lifecycle before the next one is made on the same
        // application object.
        RecordingDelegate delegate;
        AppLifecycle lifecycle(application(), delegate, true);
        // By default this signal ends the process, so the lifecycle, constructed with true here,
        // must already be handling it.
        std::raise(SIGTERM);
        ASSERT_TRUE(platform::test::waitUntil([&] { return delegate.terminationRequests == 1; }));
    }
    RecordingDelegate delegate;
    AppLifecycle lifecycle(application(), delegate, false);
    QWidget window;
    window.show();
    // The window closes from inside the running loop, after exec has begun, as it would when a
    // user closes it.
    QTimer::singleShot(50, &window, [&] { window.close(); });
    // A fallback: if closing the window does not end the loop, it exits with 1 after five seconds,
    // and the test fails on the exit code instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    // Leaving the loop is not enough: the delegate must have been asked exactly once on the way
    // out.
    EXPECT_EQ(delegate.terminationRequests, 1);
}

} // namespace
} // namespace vestril::app

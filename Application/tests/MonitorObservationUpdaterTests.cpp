/*
 * Feeds monitor update messages to MonitorObservationUpdater and checks which monitors change
 * state and what is logged. A message enters through the static receive function, is matched by
 * name or package identifier, and its state is then set on each matching monitor. The updater is
 * passed in weakly, so a message may arrive after it is gone. Monitors are injected through an
 * override list, with a real store behind them.
 */
#include "Application/Logging/LogSubject.h"
#include "Application/Monitoring/MonitorObservationUpdater.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using notifier::AppMonitorUpdate;
using UpdateState = AppMonitorUpdate::State;

// The store is declared first because the monitors are built on it; it therefore outlives both the
// fixture's list and the updater.
class MonitorObservationUpdaterTest : public testing::Test {
protected:
    // The override is assigned again after each addition, so the updater sees the monitors added
    // so far.
    std::shared_ptr<Monitors::Application> add(config::MonitorAppItem item) {
        auto monitor = std::make_shared<Monitors::Application>(std::move(item), store);
        monitors.push_back(monitor);
        updater->monitors.overrideValue = monitors;
        return monitor;
    }
    void receive(const char* name, UpdateState state) {
        MonitorObservationUpdater::receive(updater, AppMonitorUpdate{state, QString::fromUtf8(name)});
    }

    ContentManager store;
    ApplicationMonitors monitors;
    std::shared_ptr<MonitorObservationUpdater> updater = std::make_shared<MonitorObservationUpdater>();
    test::LogRecorder recorder;
};

// "Chrome" is only part of "Google Chrome" and of "com.google.Chrome", so it must change nothing.
// The full name and the full identifier match in any letter case.
TEST_F(MonitorObservationUpdaterTest, NamesAndIdentifiersMatchWholeIgnoringCase) {
    auto chrome = add(test::appItem("Google Chrome", config::MonitorAppInstaller::managed));
    auto identified = test::appItem("Browser", config::MonitorAppInstaller::jamf);
    identified.packageIdentifier->setValue("com.google.Chrome");
    auto byIdentifier = add(identified);

    receive("Chrome", UpdateState::installing);
    EXPECT_EQ(chrome->installationState(), InstallationState::notInstalled);
    receive("google chrome", UpdateState::installing);
    EXPECT_EQ(chrome->installationState(), InstallationState::installing);
    receive("COM.GOOGLE.CHROME", UpdateState::installed);
    EXPECT_EQ(byIdentifier->installationState(), InstallationState::installed);
    // The identifier update reached only the monitor carrying that identifier; this one keeps the
    // state from the earlier message.
    EXPECT_EQ(chrome->installationState(), InstallationState::installing);
}

TEST_F(MonitorObservationUpdaterTest, EveryStateMapsAndSameNamedMonitorsBothChange) {
    auto first = add(test::appItem("Tool"));
    // The last argument turns off variable publishing for this monitor, so the
    // TOOL_INSTALLATION_STATE value read below comes from the first one.
    auto second = add(test::appItem("Tool", config::MonitorAppInstaller::intune, false));
    // notInstalled stands last on purpose of the check: monitors start in that state, so placed
    // first it would pass even if the message were ignored.
    const std::vector<std::pair<UpdateState, InstallationState>> cases{
        {UpdateState::installing, InstallationState::installing},
        {UpdateState::failed, InstallationState::installationFailed},
        {UpdateState::installed, InstallationState::installed},
        {UpdateState::notInstalled, InstallationState::notInstalled}};
    for (const auto& [state, expected] : cases) {
        receive("Tool", state);
        EXPECT_EQ(first->installationState(), expected);
        EXPECT_EQ(second->installationState(), expected);
    }
    receive("Tool", UpdateState::failed);
    // The store receives the display text, "Installation failed", not the case name.
    EXPECT_EQ(store.variables().at("TOOL_INSTALLATION_STATE"), "Installation failed");
}

// Logging does not depend on a match: "Unknown" fits no monitor and is still logged. States appear
// by case name, and lines keep the order of arrival.
TEST_F(MonitorObservationUpdaterTest, LogsEveryMessageAndEveryFailure) {
    add(test::appItem("Slack"));
    receive("Slack", UpdateState::installed);
    receive("Unknown", UpdateState::installing);
    // Passes the failure side of the result, which carries no update to apply, so the error is
    // just logged.
    MonitorObservationUpdater::receive(
        updater, notifier::ObservationResult<AppMonitorUpdate>(failure(
                     notifier::ObservationError{QStringLiteral("No package value in the user info")})));
    const auto emoji = std::string(app::emoji(LogSubject::monitoring)) + " ";
    std::vector<std::string> monitoringLines;
    for (const auto& message : test::messagesOf(recorder))
        if (message.starts_with(emoji))
            monitoringLines.push_back(message);
    EXPECT_EQ(monitoringLines,
              (std::vector<std::string>{
                  emoji + "Received monitor update notification. [ name: Slack, state: installed ]",
                  emoji + "Received monitor update notification. [ name: Unknown, state: installing ]",
                  emoji + "Error upon monitor update notification reception. ObservationError(message: \"No "
                          "package value in the user info\")"}));
}

// The fixture's list keeps the monitor alive after the updater is released, so its unchanged state
// shows that the message was dropped and not applied.
TEST_F(MonitorObservationUpdaterTest, ReleasedUpdaterOnlyLogs) {
    auto monitor = add(test::appItem("Slack"));
    std::weak_ptr<MonitorObservationUpdater> weak = updater;
    updater.reset();
    MonitorObservationUpdater::receive(weak,
                                       AppMonitorUpdate{UpdateState::installed, QStringLiteral("Slack")});
    EXPECT_EQ(monitor->installationState(), InstallationState::notInstalled);
}

// Uses a plain TEST, so no override list is set. The lookup must then give an empty result.
TEST(MonitorObservationUpdaterWithoutManagerTest, NoManagerMeansNoMonitors) {
    MonitorObservationUpdater updater;
    EXPECT_TRUE(updater.matchingMonitors("Slack").empty());
}

} // namespace
} // namespace vestril::app

/*
 * Covers the monitors themselves: their state texts, the variables they publish and the
 * subscribers they call. A state change is compared with the current state; a real change goes to
 * the store, unless publishing is off for that item, and to the subscribers. File monitors publish
 * "true" or "false" under a name derived from the path, while application monitors publish the
 * state's display text. The last tests cover subscription bookkeeping, where subscribers are held
 * weakly.
 */
#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Application/tests/VariablesTestSupport.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using test::appItem;
using test::fileItem;
using test::RecordingSubscriber;

// The table also fixes the order of allInstallationStates, since entries are compared by index.
// Installing is the one state with neither symbol nor image.
TEST(InstallationStateTest, TextsNamesAndSymbols) {
    const std::vector<std::tuple<InstallationState, std::string, std::string, std::optional<std::string>>>
        cases{{InstallationState::installing, "Installing", "installing", std::nullopt},
              {InstallationState::installed, "Installed", "installed", "checkmark.circle"},
              {InstallationState::installationFailed, "Installation failed", "installationFailed",
               "xmark.circle"},
              {InstallationState::notInstalled, "Not installed", "notInstalled", "circle.dashed"}};
    // An assertion, not an expectation, because the loop indexes both sequences with the same
    // counter and must not run past the shorter one.
    ASSERT_EQ(allInstallationStates.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& [state, text, name, symbol] = cases[index];
        EXPECT_EQ(allInstallationStates[index], state);
        EXPECT_EQ(displayText(state), text);
        EXPECT_EQ(caseName(state), name);
        const auto symbolName = statusSymbolName(state);
        // Converts to an optional of std::string so that both sides of the comparison have the
        // same type, including the empty case.
        EXPECT_EQ(symbolName ? std::optional<std::string>(*symbolName) : std::nullopt, symbol);
        EXPECT_EQ(statusImage(state).has_value(), symbol.has_value()) << name;
    }
    EXPECT_EQ(darkAppearanceNames().front(), "NSAppearanceNameDarkAqua");
}

TEST(ApplicationMonitorTest, PublishesEveryRealChangeAndCallsSubscribers) {
    ContentManager store;
    auto observer = std::make_shared<test::RecordingObserver>();
    store.addObserver(ContentManager::newObserverId(), observer);
    Monitors::Application monitor(appItem("Microsoft Teams"), store);
    auto subscriber = std::make_shared<RecordingSubscriber>();
    monitor.subscribe(subscriber);

    EXPECT_EQ(monitor.installationState(), InstallationState::notInstalled);
    EXPECT_EQ(monitor.publishedVariableName(), "MICROSOFT_TEAMS_INSTALLATION_STATE");
    // A new monitor already is notInstalled, so setting it again must stay silent towards both the
    // store and the subscribers.
    monitor.setInstallationState(InstallationState::notInstalled);
    EXPECT_TRUE(observer->changes().empty());
    EXPECT_TRUE(subscriber->calls().empty());

    // Five assignments give four changes, because the second installed in a row is no change. The
    // silent call above leaves no trace either, which makes installing the first value seen.
    for (const auto state :
         {InstallationState::installing, InstallationState::installationFailed, InstallationState::installed,
          InstallationState::installed, InstallationState::notInstalled}) {
        monitor.setInstallationState(state);
    }
    std::vector<std::string> values;
    for (const auto& [name, old, value] : observer->changes()) {
        EXPECT_EQ(name, "MICROSOFT_TEAMS_INSTALLATION_STATE");
        values.push_back(value);
    }
    EXPECT_EQ(values,
              (std::vector<std::string>{"Installing", "Installation failed", "Installed", "Not installed"}));
    // Each call carries the state before and after the change. The last one goes from installed to
    // notInstalled and names the monitor by its identifier, so a subscriber can tell its monitors
    // apart.
    const auto calls = subscriber->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].previous, InstallationState::notInstalled);
    EXPECT_EQ(calls[0].current, InstallationState::installing);
    EXPECT_EQ(calls[3].previous, InstallationState::installed);
    EXPECT_EQ(calls[3].monitor, monitor.identifier());
}

// The false argument stops the variable from being published but leaves notification untouched:
// the store stays empty and the subscriber still gets its call.
TEST(ApplicationMonitorTest, WithoutGenerateVariableOnlySubscribersHear) {
    ContentManager store;
    Monitors::Application monitor(appItem("Slack", config::MonitorAppInstaller::jamf, false), store);
    auto subscriber = std::make_shared<RecordingSubscriber>();
    monitor.subscribe(subscriber);
    monitor.setInstallationState(InstallationState::installed);
    EXPECT_TRUE(store.variables().empty());
    EXPECT_EQ(subscriber->calls().size(), 1u);
}

// Equality follows the monitor's identity, not its item, so two monitors for the same application
// remain distinct.
TEST(ApplicationMonitorTest, EqualItemsGiveDifferentMonitors) {
    ContentManager store;
    Monitors::Application first(appItem("Tool"), store);
    Monitors::Application second(appItem("Tool"), store);
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first == first);
}

// The name is built from the last path component, upper-cased, with dots turned into underscores,
// between IS_ and _FILE_PRESENT. For example, /tmp/a.b.c gives A_B_C in the middle. A given prefix
// is put in front, as in AIRWATCH_INSTALL_LOG. Capitals inside a word add no underscore, and a
// trailing slash is ignored, so /tmp/folder/ gives FOLDER.
TEST(FileMonitorTest, VariableNames) {
    const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cases{
        {"/Users/Shared/setup.done", std::nullopt, "IS_SETUP_DONE_FILE_PRESENT"},
        {"/Users/Shared/ready", std::nullopt, "IS_READY_FILE_PRESENT"},
        {"/tmp/a.b.c", std::nullopt, "IS_A_B_C_FILE_PRESENT"},
        {"/var/log/jamf.log", std::nullopt, "IS_JAMF_LOG_FILE_PRESENT"},
        {"/Logs/Install.log", "AirWatch", "IS_AIRWATCH_INSTALL_LOG_FILE_PRESENT"},
        {"/Logs/ManagedSoftwareUpdate.log", "AirWatch", "IS_AIRWATCH_MANAGEDSOFTWAREUPDATE_LOG_FILE_PRESENT"},
        {"/tmp/folder/", std::nullopt, "IS_FOLDER_FILE_PRESENT"}};
    ContentManager store;
    for (const auto& [path, variable, expected] : cases) {
        EXPECT_EQ(Monitors::File(path, variable, store).publishedVariableName(), expected) << path;
    }
}

TEST(FileMonitorTest, PublishesPresenceThenAbsence) {
    ContentManager store;
    auto observer = std::make_shared<test::RecordingObserver>();
    store.addObserver(ContentManager::newObserverId(), observer);
    Monitors::File monitor(fileItem("/tmp/setup.done"), store);
    EXPECT_TRUE(monitor.isMandatory());
    // A monitor built from a bare path has no item to make it mandatory, so it is optional.
    EXPECT_FALSE(Monitors::File("/tmp/x", std::nullopt, store).isMandatory());
    monitor.setInstallationState(InstallationState::notInstalled);
    EXPECT_TRUE(observer->changes().empty()) << "an absent file leaves its variable unwritten";
    // Absence is published only once the file has been present: installed writes "true", and going
    // back to notInstalled writes "false".
    monitor.setInstallationState(InstallationState::installed);
    monitor.setInstallationState(InstallationState::notInstalled);
    const auto changes = observer->changes();
    ASSERT_EQ(changes.size(), 2u);
    // Each recorded change is a tuple of name, old value and new value, hence the indexes 0 and 2.
    EXPECT_EQ(std::get<0>(changes[0]), "IS_SETUP_DONE_FILE_PRESENT");
    EXPECT_EQ(std::get<2>(changes[0]), "true");
    EXPECT_EQ(std::get<2>(changes[1]), "false");
}

// Subscriptions are not deduplicated: one change reaches this subscriber twice. A single
// unsubscribe removes both entries, so the count stays at 2 after the next change.
TEST(MonitorSubscriptionTest, TwiceSubscribedTwiceCalledAndOneUnsubscribeRemovesBoth) {
    ContentManager store;
    Monitors::Application monitor(appItem("Tool"), store);
    auto subscriber = std::make_shared<RecordingSubscriber>();
    monitor.subscribe(subscriber);
    monitor.subscribe(subscriber);
    monitor.setInstallationState(InstallationState::installing);
    EXPECT_EQ(subscriber->calls().size(), 2u);
    monitor.unsubscribe(*subscriber);
    monitor.setInstallationState(InstallationState::installed);
    EXPECT_EQ(subscriber->calls().size(), 2u);
    EXPECT_TRUE(monitor.subscribers().empty());
}

TEST(MonitorSubscriptionTest, ReleasedSubscriberLeavesADeadBoxThatIsSkipped) {
    ContentManager store;
    Monitors::File monitor("/tmp/x", std::nullopt, store);
    auto released = std::make_shared<RecordingSubscriber>();
    auto kept = std::make_shared<RecordingSubscriber>();
    auto other = std::make_shared<RecordingSubscriber>();
    monitor.subscribe(released);
    monitor.subscribe(kept);
    monitor.subscribe(other);
    // Drops the only strong reference. The monitor does not keep the subscriber alive, and the
    // next change must pass over the dead entry and still reach those after it.
    released.reset();
    monitor.setInstallationState(InstallationState::installed);
    EXPECT_EQ(kept->calls().size(), 1u);
    // Removes only the entry for this subscriber. Of three boxes two remain in their original
    // order, and the expired one is not swept out along the way.
    monitor.unsubscribe(*other);
    const auto boxes = monitor.subscribers();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0]->value.expired());
    EXPECT_EQ(boxes[1]->value.lock(), kept);
}

} // namespace
} // namespace vestril::app

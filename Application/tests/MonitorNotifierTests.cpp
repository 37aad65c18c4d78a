/*
 * Exercises a MonitorNotifier against a real variable store and termination gate, with sound
 * playback and condition lookup supplied by lambdas. Each test adds monitors first and then builds
 * the notifier, because the fixture hands over its monitor lists at that moment. From there a
 * state change on a monitor, a changed variable or a direct evaluate call makes the notifier
 * recompute. The tests read the outcome from the store's variables, the recorded sounds and the
 * log.
 */
#include "Application/Core/NotificationCenter.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Monitoring/MonitorNotifier.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using State = InstallationState;

// Gives the gate a termination target that does nothing, so a terminate request cannot end the
// test process.
class NotifierNeverTerminates : public AppTermination {
public:
    void terminateApplication() override {}
};

// Member order matters here: the gate is built from userCanQuit, center and store, so these are
// declared before it and destroyed after it. The notifier is held by each test body, so it goes
// away before the fixture members that its lambdas reach through the captured this.
class MonitorNotifierTest : public testing::Test {
protected:
    // Without a condition argument the item's condition is left as test::appItem made it. The
    // monitor is both kept in apps, for makeNotifier to pick up, and returned, so that a test can
    // drive its state.
    std::shared_ptr<Monitors::Application>
    addApp(const std::string& name, std::optional<std::string> condition = {}, bool mandatory = true) {
        auto item = test::appItem(name);
        item.isMandatory->setValue(mandatory);
        if (condition)
            item.condition->setValue(config::ConditionExpression::parse(*condition));
        auto monitor = std::make_shared<Monitors::Application>(item, store);
        apps.push_back(monitor);
        return monitor;
    }
    std::shared_ptr<Monitors::File>
    addFile(const std::string& path, std::optional<std::string> condition = {}, bool mandatory = true) {
        auto item = test::fileItem(path, mandatory);
        if (condition)
            item.condition->setValue(config::ConditionExpression::parse(*condition));
        auto monitor = std::make_shared<Monitors::File>(item, store);
        files.push_back(monitor);
        return monitor;
    }
    // Call this after all addApp and addFile calls; a monitor added later is not in the lists
    // given to the notifier.
    std::shared_ptr<MonitorNotifier> makeNotifier() {
        MonitorNotifier::Services services(current, gate, store);
        // Evaluates against the same store the tests write to, so a setVariable call can change
        // which monitors count.
        services.evaluate = [this](const config::ConditionExpression& condition) {
            return evaluateCondition(condition.condition(), store, current);
        };
        services.variablesOf = [](const config::ConditionExpression& condition) {
            return condition.variables();
        };
        services.playSound = [this](const std::string& played) { sounds.push_back(played); };
        // Reads the member at call time, so the answer follows the fixture's current value.
        services.installationCompleteSound = [this] { return sound; };
        auto notifier = std::make_shared<MonitorNotifier>(services);
        notifier->appMonitors.overrideValue = apps;
        notifier->fileMonitors.overrideValue = files;
        // Both monitor kinds go into one list, applications first, next to the two typed lists set
        // above.
        MonitorList all(apps.begin(), apps.end());
        all.insert(all.end(), files.begin(), files.end());
        notifier->monitors.overrideValue = all;
        // Subscribing comes last because the monitor lists have to be in place by then.
        notifier->subscribeToMonitors();
        return notifier;
    }
    // Returns a marker for an absent variable, which lets a test tell "not published" apart from a
    // published "false" or "0".
    std::string variable(const std::string& name) const {
        // One local copy serves both find and end; iterators taken from two separate copies could
        // not be compared.
        const auto variables = store.variables();
        const auto found = variables.find(name);
        return found == variables.end() ? "<unset>" : found->second;
    }
    // Keeps only messages that start with the monitoring emoji and a space, and strips that
    // prefix, so expectations can be written as plain text.
    std::vector<std::string> monitoringLines() const {
        const auto emoji = std::string(app::emoji(LogSubject::monitoring)) + " ";
        std::vector<std::string> lines;
        for (const auto& message : test::messagesOf(recorder))
            if (message.starts_with(emoji))
                lines.push_back(message.substr(emoji.size()));
        return lines;
    }

    test::LogRecorder recorder;
    ContentManager store;
    CurrentConfiguration current;
    NotificationCenter center;
    NotifierNeverTerminates termination;
    // The resolver answers false whatever configuration it is given, so no configuration has to be
    // loaded.
    Config<bool> userCanQuit{[](const config::Configuration&) { return false; },
                             test::unloadedConfiguration()};
    AppTerminationManager gate{userCanQuit, [this]() -> AppTermination& { return termination; }, center,
                               store};
    ApplicationMonitors apps;
    FileMonitors files;
    std::optional<std::string> sound = "Glass";
    std::vector<std::string> sounds;
};

// Six evaluations take place: the explicit one, three installs, then B leaving and re-entering the
// installed state. Only four lines are logged, because a line appears when completeness flips and
// not on each evaluation.
TEST_F(MonitorNotifierTest, CountsCompletionSoundAndLogLines) {
    auto a = addApp("A");
    auto b = addApp("B");
    auto c = addApp("C");
    auto notifier = makeNotifier();
    EXPECT_EQ(variable("MONITORS_COUNT"), "3");
    notifier->evaluateApplicationMonitors();
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "false");
    EXPECT_EQ(variable("NOT_INSTALLED_MONITORS_COUNT"), "3");
    std::vector<std::string> installedCounts;
    // The count is read straight after each change, with no evaluate call between, so this also
    // proves that the notifier reacts synchronously.
    for (const auto& monitor : {a, b, c}) {
        monitor->setInstallationState(State::installed);
        installedCounts.push_back(variable("INSTALLED_MONITORS_COUNT"));
    }
    EXPECT_EQ(installedCounts, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "true");
    EXPECT_EQ(sounds, std::vector<std::string>{"Glass"});
    b->setInstallationState(State::installing);
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "false");
    b->setInstallationState(State::installed);
    EXPECT_EQ(sounds.size(), 2u) << "every completion plays the sound again";
    EXPECT_EQ(monitoringLines(),
              (std::vector<std::string>{
                  "All applications not installed",
                  "All mandatory applications or with a valid condition installed successfully!",
                  "All applications not installed",
                  "All mandatory applications or with a valid condition installed successfully!"}));
}

// Neither monitor counts: one is optional without a condition, the other is mandatory but its
// condition does not hold, as SHOW is not set. With nothing to wait for, the installation is
// complete from the start, and no sound is played because there is no transition.
TEST_F(MonitorNotifierTest, NothingCountingIsComplete) {
    auto optional = addApp("Optional", std::nullopt, false);
    auto hidden = addApp("Hidden", "SHOW == 'yes'");
    auto notifier = makeNotifier();
    notifier->evaluateApplicationMonitors();
    EXPECT_TRUE(notifier->allMonitorsAreInstalled());
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "<unset>") << "the gate starts complete; nothing to publish";
    EXPECT_EQ(variable("MONITORS_COUNT"), "0");
    EXPECT_EQ(variable("INSTALLED_MONITORS_COUNT"), "0");
    // The failed count includes this optional monitor although MONITORS_COUNT was 0, so the two
    // figures do not cover the same set.
    optional->setInstallationState(State::installationFailed);
    EXPECT_EQ(variable("FAILED_INSTALL_MONITORS_COUNT"), "1");
    EXPECT_TRUE(sounds.empty());
}

// No evaluate call is made; the failure itself triggers the evaluation that publishes "false".
TEST_F(MonitorNotifierTest, FailureKeepsTheInstallationIncomplete) {
    auto a = addApp("A");
    auto notifier = makeNotifier();
    a->setInstallationState(State::installationFailed);
    EXPECT_FALSE(notifier->allMonitorsAreInstalled());
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "false");
}

TEST_F(MonitorNotifierTest, AConditionVariableChangeReevaluatesAtOnce) {
    addApp("A", "NEEDS_A == 'yes'");
    store.setVariable("NEEDS_A", "yes");
    auto notifier = makeNotifier();
    EXPECT_EQ(notifier->componentsCondition(), std::set<std::string>{"NEEDS_A"});
    notifier->evaluateApplicationMonitors();
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "false");
    // A is still not installed. It stops counting because its condition turned false, which leaves
    // nothing outstanding, so completion and its sound follow from the variable change alone.
    store.setVariable("NEEDS_A", "no");
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "true");
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(MonitorNotifierTest, FileConditionsAreNotWatchedAndMandatoryFilesAreTracked) {
    auto file = addFile("/tmp/ready");
    addFile("/tmp/optional", std::nullopt, false);
    addFile("/tmp/when", "FILE_NEEDED == 'yes'");
    store.setVariable("FILE_NEEDED", "yes");
    auto notifier = makeNotifier();
    notifier->evaluateFileMonitors();
    EXPECT_EQ(variable("ALL_MANDATORY_FILES_PRESENT"), "false");
    // One file is now present, but /tmp/when still counts while FILE_NEEDED is "yes", so the
    // result stays "false".
    file->setInstallationState(State::installed);
    EXPECT_EQ(variable("ALL_MANDATORY_FILES_PRESENT"), "false");
    store.setVariable("FILE_NEEDED", "no");
    EXPECT_EQ(variable("ALL_MANDATORY_FILES_PRESENT"), "false") << "file conditions are not gathered";
    // The changed condition takes effect only with this explicit evaluation: /tmp/ready is present
    // and /tmp/when no longer counts. The missing-file line was logged once, as the earlier result
    // had not changed.
    notifier->evaluateFileMonitors();
    EXPECT_EQ(variable("ALL_MANDATORY_FILES_PRESENT"), "true");
    EXPECT_EQ(monitoringLines(),
              (std::vector<std::string>{"At least one mandatory file is missing on the device",
                                        "All mandatory files are present on device!"}));
}

// MISSING has no value, so evaluating the comparison fails. The monitor is then left out and the
// count is 1, not 2. A is the only one that counts, and installing it leaves the gate in its
// initial complete state, hence "<unset>".
TEST_F(MonitorNotifierTest, AFailingConditionDropsItsMonitorWithAWarning) {
    addApp("Broken", "MISSING > 3");
    auto a = addApp("A");
    auto notifier = makeNotifier();
    a->setInstallationState(State::installed);
    EXPECT_EQ(variable("MONITORS_COUNT"), "1");
    EXPECT_EQ(variable("INSTALLATION_COMPLETE"), "<unset>");
    const auto messages = test::messagesOf(recorder);
    // Searches the full log, since this warning starts without the monitoring emoji and
    // monitoringLines would drop it. Only the prefix is checked, leaving the error text open.
    EXPECT_TRUE(std::ranges::any_of(messages, [](const std::string& message) {
        return message.starts_with("Monitor Broken condition error while evaluating: ");
    }));
}

TEST_F(MonitorNotifierTest, AReleasedNotifierIsNoLongerCalled) {
    auto a = addApp("A");
    auto notifier = makeNotifier();
    // The monitor sits in both the application list and the combined list, yet it must be
    // subscribed to once.
    EXPECT_EQ(a->subscribers().size(), 1u);
    notifier.reset();
    a->setInstallationState(State::installed);
    EXPECT_EQ(variable("INSTALLED_MONITORS_COUNT"), "<unset>");
    // The monitor holds its subscriber weakly: the entry stays in the list after the release, but
    // it is expired and gets skipped.
    EXPECT_TRUE(a->subscribers().front()->value.expired());
}

} // namespace
} // namespace vestril::app

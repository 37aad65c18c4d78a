/*
 * Checks when an attempt to quit is refused and when it reaches the termination object. The gate
 * looks at the installation first, then at the mandatory files, and only then posts the exit alert
 * if actions are pending and terminates. The table test sets these states and compares
 * notifications, termination calls and log lines; the other tests cover the state a new gate
 * starts in, the variables it publishes and the permission read from a configuration.
 */
#include "Application/Core/NotificationObserver.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

// Counts the calls instead of ending the process, so the test can go on and check them.
class CountingTermination : public AppTermination {
public:
    void terminateApplication() override { ++calls; }
    int calls = 0;
};

// The flags set up the gate; posted, terminations and logged are what one attempt to quit must
// then produce.
struct GateCase {
    const char* what;
    bool installationComplete;
    bool userCanQuit;
    bool filesPresent;
    bool actionsPending;
    std::vector<std::string> posted;
    int terminations;
    std::vector<std::string> logged;
};

// GoogleTest finds this function through the namespace of GateCase, so it must stay in the same
// one. Without it a failing row would be printed as raw bytes.
void PrintTo(const GateCase& row, std::ostream* out) {
    *out << row.what;
}

const std::string incompleteLine = "App termination prevented since the installation is not complete";
const std::string filesLine =
    "App termination prevented since at least one mandatory monitored file isn't present on the device";

class QuitGateTest : public testing::TestWithParam<GateCase> {};

TEST_P(QuitGateTest, RefusesOrTerminatesAsTheStateSays) {
    const GateCase& row = GetParam();
    ContentManager store;
    NotificationCenter center;
    CountingTermination termination;
    Config<bool> userCanQuit([](const config::Configuration&) { return false; },
                             test::unloadedConfiguration());
    // The closure above answers false for every row, so the rows that allow quitting rely on the
    // override taking its place.
    userCanQuit.overrideValue = row.userCanQuit;
    AppTerminationManager gate(
        userCanQuit, [&]() -> AppTermination& { return termination; }, center, store);
    gate.setInstallationComplete(row.installationComplete);
    gate.setMandatoryFilesPresent(row.filesPresent);
    gate.setTerminationActionsPending(row.actionsPending);

    // Declared before the observers, whose closures refer to it, so that it is destroyed after
    // them.
    std::vector<std::string> posted;
    std::vector<NotificationObserver> observers;
    for (const auto name :
         {QuitNotifications::notAllMonitorsInstalled, QuitNotifications::notAllMonitoredFilesPresent,
          QuitNotifications::showExitAlert}) {
        observers.emplace_back(
            std::string(name), [&](const AppNotification& note) { posted.push_back(note.name); }, center);
    }
    // Created after the setters have run, so only lines logged during the attempt itself are
    // compared.
    test::LogRecorder recorder;
    gate.tryToQuitApplication();

    // Compares the whole list, so an extra notification or another order fails as well as a
    // missing one.
    EXPECT_EQ(posted, row.posted);
    EXPECT_EQ(termination.calls, row.terminations);
    EXPECT_EQ(test::messagesOf(recorder), row.logged);
}

// The third row also has a file missing and actions pending, yet expects a single notification and
// a single log line: the first refusal ends the attempt. In the second row the alert does not
// replace the termination, which still happens once.
INSTANTIATE_TEST_SUITE_P(
    States, QuitGateTest,
    testing::Values(
        GateCase{"complete, files present: terminates", true, false, true, false, {}, 1, {}},
        GateCase{"pending termination sets: the exit alert first",
                 true,
                 false,
                 true,
                 true,
                 {"currentSlideWantsToShowExitAlert"},
                 1,
                 {}},
        GateCase{"incomplete: refused, the file test does not run",
                 false,
                 false,
                 false,
                 true,
                 {"userTriesToQuitWhenNotAllMonitorsAreInstalled"},
                 0,
                 {incompleteLine}},
        GateCase{"incomplete but allowed, a file missing: refused for the file",
                 false,
                 true,
                 false,
                 false,
                 {"userTriesToQuitWhenNotAllMonitoredFilesArePresent"},
                 0,
                 {filesLine}},
        GateCase{"incomplete but allowed, files present: terminates", false, true, true, false, {}, 1, {}}),
    testsupport::RowName());

TEST(QuitGateTest, StartsCompleteWithFilesPresentAndPublishesOnlyWhatIsSet) {
    ContentManager store;
    NotificationCenter center;
    CountingTermination termination;
    Config<bool> userCanQuit([](const config::Configuration&) { return false; },
                             test::unloadedConfiguration());
    AppTerminationManager gate(
        userCanQuit, [&]() -> AppTermination& { return termination; }, center, store);

    // Without monitors nothing ever sets the flags, and such a configuration must be able to quit.
    EXPECT_TRUE(gate.isInstallationComplete());
    EXPECT_TRUE(gate.areMandatoryFilesPresent());
    EXPECT_FALSE(gate.areTerminationActionsPending());
    // The flags have values from the start, but a variable appears in the store only once its
    // setter is called.
    EXPECT_TRUE(store.variables().empty());
    gate.tryToQuitApplication();
    EXPECT_EQ(termination.calls, 1);

    gate.setInstallationComplete(false);
    gate.setMandatoryFilesPresent(false);
    // The variables hold the text "true" or "false", not a boolean.
    EXPECT_EQ(store.variables().at("INSTALLATION_COMPLETE"), "false");
    EXPECT_EQ(store.variables().at("ALL_MANDATORY_FILES_PRESENT"), "false");
    gate.setInstallationComplete(true);
    EXPECT_EQ(store.variables().at("INSTALLATION_COMPLETE"), "true");
}

TEST(QuitGateTest, ReadsWhetherQuittingIsAllowedFromTheNavigationSection) {
    const test::FileConfiguration configuration(test::configurationFile(
        "Simple",
        "<key>Navigation</key><dict><key>UserCanQuitIfInstallationIsIncomplete</key><true/></dict>"));
    ContentManager store;
    NotificationCenter center;
    CountingTermination termination;
    AppTerminationManager gate(
        Config<bool>(
            [](const config::Configuration& root, const config::PluginList& fillers) {
                return root.navigation.userCanQuitIfInstallationIsIncomplete->wrappedValue(fillers);
            },
            configuration),
        [&]() -> AppTermination& { return termination; }, center, store);
    // With the installation incomplete, only the configured permission can let the attempt
    // through, so the one call below shows that the key was read.
    gate.setInstallationComplete(false);
    gate.tryToQuitApplication();
    EXPECT_EQ(termination.calls, 1);
}

} // namespace
} // namespace vestril::app

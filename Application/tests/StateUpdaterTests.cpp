/*
 * Feeds sample log lines to the updaters of five installers and checks the installation state each
 * monitor ends up with. A test adds its monitors to the fixture first, then builds an updater from
 * that list, and then calls read(), which plays the part of a log parser. The updater names the
 * pattern for a state, read() applies it to a line, and a match goes back through systemMonitor(),
 * which may change a monitor. The tests pin down how a line finds its monitor (name, policy or
 * package identifier) and which line wins when several apply. State is carried from one read to
 * the next, so the order of the calls within a test matters.
 */
#include "Application/Monitoring/AirWatchMonitorInstallationUpdater.h"
#include "Application/Monitoring/AppStoreMonitorInstallationUpdater.h"
#include "Application/Monitoring/IntuneMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/ManagedMonitorInstallationStateUpdater.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using Installer = config::MonitorAppInstaller;
using State = InstallationState;

// The updater's callback takes the monitor that reports as an argument. The tests call the updater
// directly, so starting and stopping have nothing to do here.
class NoMonitor : public SystemMonitor {
public:
    void startMonitoring() override {}
    void stopMonitoring() override {}
};

// One read of a parser: the lines as written, handed over newest first, every matching state of
// each line reported with its match.
void read(ParserSubscriber& updater, const std::vector<std::string>& lines) {
    NoMonitor source;
    // Marks the start of a new read and has to come before its lines. The Jamf updater depends on
    // it: what an earlier read settled must not block a later one.
    updater.willParseNewLines();
    // The last string of the list is delivered first. With "Installing" followed by "Successfully
    // installed", the updater sees the success before the start of the installation.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // There is no break after a match, so a line that fits the patterns of two states is
        // reported twice, in the order of allInstallationStates.
        for (const auto state : allInstallationStates) {
            const auto regex = updater.regex(state);
            // An updater may have no pattern for a state; such a state cannot be reported from a
            // line.
            if (!regex)
                continue;
            if (const auto text = firstMatchText(*regex, *line))
                updater.systemMonitor(source, state, *text);
        }
    }
}

// The monitors are built on one shared store. It is declared before the list, so it is destroyed
// after it, and the list never outlives the store its monitors were given.
class StateUpdaterTest : public testing::Test {
protected:
    // The last argument has two meanings: the policy identifier for an Intune item, the package
    // identifier for an item of another installer. When it is left out, this function sets
    // neither, and the tests use that for items that can only be found by name.
    std::shared_ptr<Monitors::Application> add(const std::string& name, Installer installer,
                                               std::optional<std::string> policyOrIdentifier = std::nullopt) {
        auto item = test::appItem(name, installer);
        if (policyOrIdentifier && installer == Installer::intune)
            item.policyID->setValue(policyOrIdentifier);
        else if (policyOrIdentifier)
            item.packageIdentifier->setValue(policyOrIdentifier);
        auto monitor = std::make_shared<Monitors::Application>(item, store);
        monitors.push_back(monitor);
        return monitor;
    }

    ContentManager store;
    ApplicationMonitors monitors;
};

TEST_F(StateUpdaterTest, SoftwareNamePatterns) {
    // The look-behind keeps the prefix out of the match and the look-ahead keeps the closing dots
    // out: "Installing Tool-1.2.pkg..." yields "Tool-1.2.pkg". The dots are optional for this
    // pattern.
    EXPECT_EQ(softwareNameRegex(State::installing, Installer::jamf), R"((?<=Installing ).*\.pkg(?=\.*$))");
    EXPECT_EQ(softwareNameRegex(State::installed, Installer::jamf),
              R"((?<=Successfully installed ).*\.pkg(?=\.*$))");
    EXPECT_EQ(
        softwareNameRegex(State::installationFailed, Installer::jamf),
        R"((?<=Installation failed |Installation failed. The installer reported: installer: Package name is ).*\.pkg(?=\.*$))");
    // No value means that the installer has no name pattern for that state, which is different
    // from a pattern that matches nothing.
    EXPECT_EQ(softwareNameRegex(State::notInstalled, Installer::jamf), std::nullopt);
    EXPECT_EQ(softwareNameRegex(State::installed, Installer::system), std::nullopt);
    EXPECT_EQ(softwareNameRegex(State::installationFailed, Installer::airWatch), std::nullopt);
    // The name ends before the next comma: "AppName: Microsoft Word, more" yields "Microsoft
    // Word".
    EXPECT_EQ(softwareNameRegex(State::notInstalled, Installer::intune), "(?<=AppName: )[^,]+");
    for (const auto installer :
         {Installer::system, Installer::jamf, Installer::airWatch, Installer::managed, Installer::intune}) {
        for (const auto state : allInstallationStates) {
            if (const auto pattern = softwareNameRegex(state, installer)) {
                // The patterns rely on look-behind, partly with alternatives of different lengths,
                // which not every regex engine accepts, so each one is compiled. The (?m) prefix
                // lets $ match at the end of a line and not only at the end of the text.
                EXPECT_TRUE(Regex::compile("(?m)" + *pattern)) << *pattern;
            }
        }
    }
}

TEST_F(StateUpdaterTest, JamfNewestLineOfAReadWins) {
    auto tool = add("Tool", Installer::jamf);
    // Same name, other installer: the updater must leave this monitor out, hence the single
    // monitor expected below and the unchanged state after the read.
    auto other = add("Tool", Installer::intune);
    JamfMonitorInstallationStateUpdater updater(monitors);
    EXPECT_EQ(updater.monitors().size(), 1u);
    EXPECT_EQ(updater.installer(), Installer::jamf);
    // Both lines name Tool. The success is handed over first, and the older "Installing" line that
    // follows in the same read must not undo it.
    read(updater, {"Mon Mar 05 10:00:00 host jamf[1]: Installing Tool-1.2.pkg...",
                   "Mon Mar 05 10:00:09 host jamf[1]: Successfully installed Tool-1.2.pkg."});
    EXPECT_EQ(tool->installationState(), State::installed);
    EXPECT_EQ(other->installationState(), State::notInstalled);
    read(updater, {"Mon Mar 05 10:00:09 host jamf[1]: Successfully installed Tool-1.2.pkg."});
    // The same "Installing" text that lost within the first read now counts, because a new read
    // has begun.
    read(updater, {"Mon Mar 05 11:00:00 host jamf[1]: Installing Tool-1.2.pkg..."});
    EXPECT_EQ(tool->installationState(), State::installing) << "a later read starts afresh";
}

TEST_F(StateUpdaterTest, JamfNamesDesignateEveryMonitorTheyContain) {
    auto chrome = add("chrome", Installer::jamf);
    auto office = add("Office", Installer::jamf);
    auto tools = add("Office Tools", Installer::jamf);
    // An empty text is contained in every name, so without a special case this monitor would
    // follow every package.
    auto empty = add("", Installer::jamf);
    JamfMonitorInstallationStateUpdater updater(monitors);
    // The newest line wins for each monitor, not for the read as a whole: the Office line comes
    // first, yet the older Chrome line still reaches its own monitor. "chrome" is found in "Google
    // Chrome.pkg" regardless of case, and "Office Tools.pkg" contains both "Office" and "Office
    // Tools".
    read(updater, {"Installing Google Chrome.pkg...", "Successfully installed Office Tools.pkg."});
    EXPECT_EQ(chrome->installationState(), State::installing);
    EXPECT_EQ(office->installationState(), State::installed);
    EXPECT_EQ(tools->installationState(), State::installed);
    EXPECT_EQ(empty->installationState(), State::notInstalled);
}

TEST_F(StateUpdaterTest, JamfFailureLines) {
    auto tool = add("Tool", Installer::jamf);
    JamfMonitorInstallationStateUpdater updater(monitors);
    // The name pattern alone would accept this line, since its closing dots are optional. The
    // refusal therefore comes from another step of the matching, and the two must not be taken for
    // the same rule.
    read(updater, {"Installation failed. The installer reported: installer: Package name is Tool.pkg"});
    EXPECT_EQ(tool->installationState(), State::notInstalled) << "without its final dot no state matches";
    read(updater, {"Installation failed. The installer reported: installer: Package name is Tool.pkg."});
    EXPECT_EQ(tool->installationState(), State::installationFailed);
}

TEST_F(StateUpdaterTest, ManagedLinesOfTheMonitorUpdateLogLine) {
    auto tool = add("Tool", Installer::managed);
    ManagedMonitorInstallationStateUpdater updater(monitors);
    // The state stands in the line as a word, and "failed" stands for installationFailed. The
    // closing bracket may follow that word directly, as here, or after a space, as in the next two
    // lines.
    read(updater, {"10:00:00 x Received monitor update notification. [ name: Tool, state: installed]"});
    EXPECT_EQ(tool->installationState(), State::installed);
    read(updater, {"10:00:01 x Received monitor update notification. [ name: Tool, state: failed ]"});
    EXPECT_EQ(tool->installationState(), State::installationFailed);
    read(updater, {"10:00:02 x Received monitor update notification. [ name: Tool, state: notInstalled ]"});
    EXPECT_EQ(tool->installationState(), State::notInstalled);
}

TEST_F(StateUpdaterTest, IntuneByPolicyIdentifierOrByName) {
    // The policy identifier is written in capitals here and in small letters in the first line
    // below, so the comparison must ignore case.
    auto byPolicy = add("A", Installer::intune, "ABC-123");
    auto byName = add("B", Installer::intune);
    auto word = add("Word", Installer::intune);
    IntuneMonitorInstallationStateUpdater updater(monitors);
    // The application name "Other" fits none of the three monitors, so only the policy identifier
    // can have led to the first one.
    read(updater,
         {"2024-01-01 10:00:00:000 | Successfully installed all apps PolicyID: abc-123, AppName: Other"});
    EXPECT_EQ(byPolicy->installationState(), State::installed);
    read(updater, {"Starting app binary download for mac app policy. AppName: B"});
    EXPECT_EQ(byName->installationState(), State::installing);
    EXPECT_EQ(byPolicy->installationState(), State::installed) << "no policy identifier in the line";
    // The identifier "x" belongs to no monitor here, and the name decides instead: "Microsoft
    // Word" contains "Word".
    read(updater, {"Starting app binary download. PolicyID: x, AppName: Microsoft Word, more"});
    EXPECT_EQ(word->installationState(), State::installing);
    read(updater, {"AppInstallManager+Logging | Error installing PolicyID: ABC-123, AppName: A"});
    EXPECT_EQ(byPolicy->installationState(), State::installationFailed);
}

TEST_F(StateUpdaterTest, AirWatchFollowsTheLatestDate) {
    auto tool = add("Tool", Installer::airWatch);
    // One updater serves all the reads, because the date of the last accepted line has to be
    // remembered from one read to the next.
    AirWatchMonitorInstallationUpdater installed(monitors);
    read(installed, {"Mar 05 2021 10:00:05 +0100 Install of Tool: SUCCESSFUL"});
    // Four seconds older than the accepted line. Unlike with Jamf, a new read does not start
    // afresh: the date still decides.
    read(installed, {"Mar 05 2021 10:00:01 +0100 Downloading Tool..."});
    EXPECT_EQ(tool->installationState(), State::installed) << "an older line is ignored";
    read(installed, {"Mar 05 2021 11:00:00 +0100 Downloading Tool from https://example.com/tool.dmg"});
    EXPECT_EQ(tool->installationState(), State::installing);
    // Neither line changes anything: the failure is newer but AirWatch has no failed state to
    // report, and the success has no date to compare.
    read(installed,
         {"Mar 05 2021 11:00:01 +0100 Install of Tool: FAILED", "no date Install of Tool: SUCCESSFUL"});
    EXPECT_EQ(tool->installationState(), State::installing);
    // A successful removal leads back to notInstalled, provided its date is newer, as it is here.
    read(installed, {"Mar 05 2021 12:00:00 +0100 Removal of Tool: SUCCESSFUL"});
    EXPECT_EQ(tool->installationState(), State::notInstalled);
}

TEST_F(StateUpdaterTest, AirWatchSameSecondTheEarlierLineInTheFileWins) {
    auto tool = add("Tool", Installer::airWatch);
    AirWatchMonitorInstallationUpdater updater(monitors);
    // The success is handed over first and sets installed. The download line has the same date,
    // which does not count as older, so it is accepted too and has the last word.
    read(updater, {"Mar 05 2021 10:00:05 +0000 Downloading Tool...",
                   "Mar 05 2021 10:00:05 +0000 Install of Tool: SUCCESSFUL"});
    EXPECT_EQ(tool->installationState(), State::installing);
}

TEST_F(StateUpdaterTest, AppStoreInstallerLogNeedsIdentifierFolderAndNotInstalled) {
    testsupport::TemporaryFolder folder{"vestril-appstore"};
    const auto download = folder.path() / "com.example.tool";
    std::filesystem::create_directory(download);
    // The identifier differs from the one in the log line by its capital T, so the comparison must
    // ignore case.
    auto tool = add("Tool", Installer::system, "com.example.Tool");
    // The name is the same but there is no package identifier, so a line of the installer log
    // cannot designate this monitor.
    auto noIdentifier = add("Tool", Installer::system);
    AppStoreMonitorInstallationUpdater updater(monitors);
    const auto line = "installd: <id=com.example.tool, url=file://" + download.string() + "#x>";
    // The identifier fits but the folder "gone" was never created, so the missing folder alone
    // keeps the state as it was.
    read(updater,
         {"installd: <id=com.example.tool, url=file://" + (folder.path() / "gone").string() + "#x>"});
    EXPECT_EQ(tool->installationState(), State::notInstalled);
    read(updater, {line});
    EXPECT_EQ(tool->installationState(), State::installing);
    EXPECT_EQ(noIdentifier->installationState(), State::notInstalled);
    // Set by hand to show that the same line, with its folder still present, moves a monitor on
    // only from notInstalled.
    tool->setInstallationState(State::installed);
    read(updater, {line});
    EXPECT_EQ(tool->installationState(), State::installed);
}

TEST_F(StateUpdaterTest, AppStorePollerNamesDesignateByContainment) {
    auto tool = add("Tool", Installer::system);
    auto lower = add("too", Installer::system);
    auto pro = add("Tool Pro", Installer::system);
    AppStoreMonitorInstallationUpdater updater(monitors);
    NoMonitor poller;
    // The text is a bare application name, not a log line, so it bypasses read(). The monitor's
    // name must be contained in it, ignoring case: "Tool" contains "too" but not "Tool Pro".
    updater.systemMonitor(poller, State::installed, "Tool");
    EXPECT_EQ(tool->installationState(), State::installed);
    EXPECT_EQ(lower->installationState(), State::installed);
    EXPECT_EQ(pro->installationState(), State::notInstalled);
    // "Tool Pro" also contains "Tool", so that monitor goes from installed back to installing. The
    // restriction to monitors that are not installed, seen with the log lines, does not apply to
    // these names.
    updater.systemMonitor(poller, State::installing, "Tool Pro");
    EXPECT_EQ(pro->installationState(), State::installing);
    EXPECT_EQ(tool->installationState(), State::installing);
}

} // namespace
} // namespace vestril::app

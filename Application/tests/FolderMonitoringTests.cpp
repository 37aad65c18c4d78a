/*
 * Checks how the presence of files and applications is found and reported. The file tests run
 * passes over a temporary folder, either directly with execute() or through
 * makeMonitoringProcedures, whose results are awaited and whose tracker can close the passes. The
 * App Store monitor's tests change the entries of a folder, let a call, the timer or the change
 * itself cause a pass, and compare what a recording subscriber was told. Listing folders without
 * read rights is tried in a child process that gives up root.
 */
#include "Application/Logging/Log.h"
#include "Application/Monitoring/AppStoreMonitor.h"
#include "Application/Monitoring/ApplicationsFileManager.h"
#include "Application/Monitoring/FileSystemMonitoringProcedure.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/MonitoringTestSupport.h"
#include "Application/tests/TestApplication.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
using State = InstallationState;

TEST(FileSystemMonitoringProcedureTest, PresenceOfFilesAndFolders) {
    // A pass sets the states on the main thread.
    test::guiApplication();
    testsupport::TemporaryFolder folder{"vestril-files"};
    ContentManager store;
    auto file =
        std::make_shared<Monitors::File>(test::fileItem((folder.path() / "site.conf").string()), store);
    auto directory = std::make_shared<Monitors::File>(test::fileItem(folder.path().string()), store);
    FileSystemMonitoringProcedure fileCheck(file);
    EXPECT_TRUE(fileCheck.name().ends_with(".monitor.file.site.conf")) << fileCheck.name();
    fileCheck.execute();
    EXPECT_EQ(file->installationState(), State::notInstalled);
    // An empty file is enough, since only its presence counts. The same procedure is executed
    // again and looks at the disk anew.
    std::ofstream(folder.path() / "site.conf").close();
    fileCheck.execute();
    EXPECT_EQ(file->installationState(), State::installed);
    FileSystemMonitoringProcedure(directory).execute();
    EXPECT_EQ(directory->installationState(), State::installed);
    // A trailing slash is read away, as a file address reads the path, even after a plain file.
    auto slashed =
        std::make_shared<Monitors::File>(test::fileItem((folder.path() / "site.conf").string() + "/"), store);
    FileSystemMonitoringProcedure(slashed).execute();
    EXPECT_EQ(slashed->installationState(), State::installed);
    std::filesystem::remove(folder.path() / "site.conf");
    auto passes = std::make_shared<MonitoringPassTracker>();
    makeMonitoringProcedures({file, directory}, "FileSystem", passes);
    // The variable's name is made from the file's: site.conf gives IS_SITE_CONF_FILE_PRESENT. at()
    // throws for a name the store lacks, so the variable must exist by the first look.
    EXPECT_TRUE(
        test::waitUntil([&] { return store.variables().at("IS_SITE_CONF_FILE_PRESENT") == "false"; }));
    // Once closed, a pass changes nothing.
    passes->close();
    // The file is back, so an open pass would turn the variable to "true"; the 200 ms wait is
    // expected to run out instead.
    std::ofstream(folder.path() / "site.conf").close();
    makeMonitoringProcedures({file}, "FileSystem", passes);
    EXPECT_FALSE(
        test::waitUntil([&] { return store.variables().at("IS_SITE_CONF_FILE_PRESENT") == "true"; }, 200ms));
}

// Only first.conf exists. A pass that filled in the path when it looked at the disk, and not when
// it was made, would look for second.conf and not find it.
TEST(FileSystemMonitoringProcedureTest, APassLooksAtThePathsFilledInWhenItWasMade) {
    test::guiApplication();
    testsupport::TemporaryFolder folder{"vestril-files"};
    std::ofstream(folder.path() / "first.conf").close();
    ContentManager store;
    store.setVariable("SETTINGS_FILE", "first.conf");
    auto configuration = std::make_unique<CurrentConfiguration>();
    configuration->setFillers({std::make_shared<PlaceholderPlugin>(store)});
    auto file = std::make_shared<Monitors::File>(
        test::fileItem((folder.path() / "${SETTINGS_FILE}").string()), store, configuration.get());
    auto passes = std::make_shared<MonitoringPassTracker>();
    makeMonitoringProcedures({file}, "FileSystem", passes);
    // A new value does not reach the pass already made.
    store.setVariable("SETTINGS_FILE", "second.conf");
    EXPECT_TRUE(test::waitUntil([&] { return file->installationState() == State::installed; }));
    // Nor does the configuration's end, once its owner has closed the passes (the sanitizers'
    // builds see any late read of it).
    makeMonitoringProcedures({file}, "FileSystem", passes);
    // Closing has to come before the reset: the file monitor was given a plain pointer to the
    // configuration, which does not keep it alive.
    passes->close();
    configuration.reset();
    EXPECT_FALSE(test::waitUntil([&] { return file->installationState() != State::installed; }, 200ms));
}

// Writes each report as text and state, such as "Foo:installed", in the order of arrival, so a
// test can compare a whole series at once.
class RecordingReports : public SystemMonitorSubscriber {
public:
    void systemMonitor(SystemMonitor&, InstallationState state, const std::string& text) override {
        reports.push_back(text + ":" + std::string(caseName(state)));
    }
    // Empties the list while returning it, so each check sees only the reports made since the one
    // before.
    std::vector<std::string> take() { return std::exchange(reports, {}); }
    std::vector<std::string> reports;
};

class AppStoreMonitorTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
    // Missing parents are made as well, so "Utilities/Tool.app" also gives the folder Utilities.
    // Every entry made here is a folder, whatever its extension.
    void make(const std::string& name) { std::filesystem::create_directories(folder.path() / name); }
    void remove(const std::string& name) { std::filesystem::remove_all(folder.path() / name); }

    testsupport::TemporaryFolder folder{"vestril-applications"};
    // Declared after the folder whose path it takes, as members are initialized in the order of
    // their declaration. The short interval matters only to tests that start the monitoring; the
    // others make their passes by hand.
    std::shared_ptr<AppStoreMonitor> poller =
        std::make_shared<AppStoreMonitor>(std::make_shared<DiskApplicationsFileManager>(folder.path()), 10ms);
    std::shared_ptr<RecordingReports> subscriber = std::make_shared<RecordingReports>();
};

TEST_F(AppStoreMonitorTest, DownloadThenInstalledThenRemoved) {
    poller->setSubscriber(subscriber);
    make("Foo.appdownload");
    // Two passes over an unchanged folder: the state is reported by the first and not repeated by
    // the second.
    poller->updateApplicationsInFolder();
    poller->updateApplicationsInFolder();
    EXPECT_EQ(subscriber->take(), std::vector<std::string>{"Foo:installing"});
    // Both changes fall between two passes, so Foo goes from installing straight to installed,
    // with no notInstalled reported in between.
    remove("Foo.appdownload");
    make("Foo.app/Contents/Helper.app");
    poller->updateApplicationsInFolder();
    EXPECT_EQ(subscriber->take(), std::vector<std::string>{"Foo:installed"}) << "a bundle is not entered";
    remove("Foo.app");
    poller->updateApplicationsInFolder();
    EXPECT_EQ(subscriber->take(), std::vector<std::string>{"Foo:notInstalled"});
    EXPECT_TRUE(poller->applicationsPresentInDirectory().empty());
}

TEST_F(AppStoreMonitorTest, NamesSubfoldersAndIgnoredEntries) {
    poller->setSubscriber(subscriber);
    // Reported as "Foo 2": the name is not cut at its last dot, which would leave "Foo 2.0".
    make("Foo 2.0.app");
    make("Utilities/Tool.app");
    // This and the next two give no report: an extension in capitals, a name that begins with a
    // dot, and an extension of another kind.
    make("Other.APP");
    make(".Hidden.app");
    make("Notes.txt");
    poller->updateApplicationsInFolder();
    auto reports = subscriber->take();
    // Directory entries are read in no specified order, so the reports are sorted before they are
    // compared.
    std::ranges::sort(reports);
    EXPECT_EQ(reports, (std::vector<std::string>{"Foo 2:installed", "Tool:installed"}));
}

TEST_F(AppStoreMonitorTest, TimerPollsUntilStoppedAndAnUnreadableFolderStopsIt) {
    poller->setSubscriber(subscriber);
    make("Foo.app");
    poller->startMonitoring();
    EXPECT_EQ(subscriber->take(), std::vector<std::string>{"Foo:installed"})
        << "the first pass runs at start";
    make("Bar.app");
    EXPECT_TRUE(test::waitUntil([&] { return !subscriber->reports.empty(); }));
    EXPECT_EQ(subscriber->take(), std::vector<std::string>{"Bar:installed"});

    test::LogRecorder recorder;
    // The folder itself goes, so the next pass cannot list it. Both applications known so far are
    // then reported as gone, one line is logged and the polling stops.
    std::filesystem::remove_all(folder.path());
    poller->updateApplicationsInFolder();
    EXPECT_FALSE(poller->isPolling());
    auto reports = subscriber->take();
    std::ranges::sort(reports);
    EXPECT_EQ(reports, (std::vector<std::string>{"Bar:notInstalled", "Foo:notInstalled"}));
    EXPECT_EQ(test::messagesOf(recorder),
              std::vector<std::string>{
                  "Can't read applications presents in /Applications folder. Stopped monitoring."});
}

TEST_F(AppStoreMonitorTest, AChangeOfTheFolderMakesAPassWithoutWaitingForTheInterval) {
    // With an interval of 60 s and waits of at most 5 s, the timer cannot be what brings these
    // reports; a notice of the folder's change has to.
    auto watching =
        std::make_shared<AppStoreMonitor>(std::make_shared<DiskApplicationsFileManager>(folder.path()), 60s);
    watching->setSubscriber(subscriber);
    watching->startMonitoring();
    // A wait that runs out is not checked here: it gives an empty list, which then fails the
    // comparison.
    const auto nextReports = [&] {
        test::waitUntil([&] { return !subscriber->reports.empty(); }, 5s);
        return subscriber->take();
    };
    make("Foo.appdownload");
    EXPECT_EQ(nextReports(), std::vector<std::string>{"Foo:installing"});
    // One step in place of a removal and a creation, so there is no moment between them in which
    // Foo has neither name.
    std::filesystem::rename(folder.path() / "Foo.appdownload", folder.path() / "Foo.app");
    EXPECT_EQ(nextReports(), std::vector<std::string>{"Foo:installed"});
    remove("Foo.app");
    EXPECT_EQ(nextReports(), std::vector<std::string>{"Foo:notInstalled"});
    watching->stopMonitoring();
}

// Folders a user cannot read: run as an unprivileged user (root reads every folder), in a child
// process so the test program keeps its own identity.
TEST(DiskApplicationsFileManagerTest, UnreadableFoldersAreReportedNotTakenAsEmpty) {
    // The other style forks the running program, where locks held by other threads would stay
    // locked in the child; this one starts a new process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    testsupport::TemporaryFolder folder{"vestril-unreadable"};
    // The child may run as a user who does not own these folders, so everybody gets the right to
    // read and enter them, whatever the umask left.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    for (const auto* name : {"Foo.app", "Locked/Bar.app", "Open/Baz.app"})
        std::filesystem::create_directories(folder.path() / name);
    for (const auto& child : std::filesystem::recursive_directory_iterator(folder.path()))
        std::filesystem::permissions(child.path(), std::filesystem::perms(0755));
    // Taken away last, because a user other than root could not walk into Locked without these
    // rights.
    std::filesystem::permissions(folder.path() / "Locked", std::filesystem::perms::none);
    const auto asUnprivilegedUser = [] {
        // The group is changed first, since after setuid the process may no longer change it. Exit
        // code 3 tells a failed change from the 0 the test expects.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(3);
    };
    // Runs in the child and does not return. The listing goes to the error output, which
    // EXPECT_EXIT compares along with the exit code.
    const auto listing = [&] {
        asUnprivilegedUser();
        test::LogRecorder recorder;
        auto entries = DiskApplicationsFileManager(folder.path()).applicationEntries(folder.path());
        if (entries)
            std::ranges::sort(*entries);
        // Keeps an empty folder, "listed", apart from one that could not be read, "unlisted".
        std::string text = entries ? "listed" : "unlisted";
        for (const auto& name : entries.value_or(std::vector<std::string>{}))
            text += " " + name;
        for (const auto& message : test::messagesOf(recorder))
            text += " | " + message;
        std::fprintf(stderr, "%s\n", text.c_str());
        std::_Exit(0);
    };
    // The child runs the test again from its start, in a folder of its own name.
    EXPECT_EXIT(listing(), testing::ExitedWithCode(0),
                "^listed Baz.app Foo.app [|] Can't read applications presents in 'file:///.*/Locked': "
                "Permission denied[.]");

    // Locked is opened again so that the second case depends on the top folder alone. There the
    // result is no list at all, and the pattern leaves no room for a log line after it.
    std::filesystem::permissions(folder.path() / "Locked", std::filesystem::perms(0755));
    std::filesystem::permissions(folder.path(), std::filesystem::perms::none);
    EXPECT_EXIT(listing(), testing::ExitedWithCode(0), "^unlisted\n");
    // Given back so that the contents can be reached, and removed, by a user other than root.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
}

// No subscriber is set, and the pass must neither need one nor leave out the table for the lack of
// it.
TEST_F(AppStoreMonitorTest, WithoutSubscriberTheTableIsStillKept) {
    make("Foo.app");
    poller->updateApplicationsInFolder();
    EXPECT_EQ(poller->applicationsPresentInDirectory().at("Foo"), State::installed);
    // Stopped without having been started, which must simply leave it not polling.
    poller->stopMonitoring();
    EXPECT_FALSE(poller->isPolling());
}

} // namespace
} // namespace vestril::app

/*
 * Tests how launches of applications are recognised from a folder laid out like /proc, with a
 * cgroup and an environ file for each process. One function derives an application's identifier
 * from a process number and the text of those two files. The watcher compares successive looks at
 * the folder and reports what is new through a callback. Some tests call poll() themselves, so
 * that each look comes at a known moment, while those that use start() wait for the looks to
 * happen.
 */
#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Foundation/tests/CaseNames.h"
#include "Foundation/tests/TemporaryFolder.h"

#include "Application/tests/MonitoringTestSupport.h"
#include "Application/tests/TestApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace vestril::app {
namespace {

using namespace std::string_literals;

struct IdentifierRow {
    std::string description;
    int pid;
    std::string cgroup;
    std::string environment;
    // Empty when the process does not count as the one that the desktop launched.
    std::optional<std::string> identifier;
};

class ApplicationIdentifierTest : public testing::TestWithParam<IdentifierRow> {};

TEST_P(ApplicationIdentifierTest, ComesFromTheDesktopsLaunchOfThatVeryProcess) {
    const auto& row = GetParam();
    EXPECT_EQ(applicationIdentifier(row.pid, row.cgroup, row.environment), row.identifier);
}

const std::string slice = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";

// The number that ends a scope's name must be the process's own:
// app-gnome-org.gnome.Calculator-1234.scope names the application for process 1234 but not for
// 1240. The number after the @ of a service is not compared, so process 9 is accepted in
// firefox@12. A child inherits the GIO variables, so they count only where the PID among them is
// the process's own, 42 and not 43. The s suffix keeps the NUL characters between the variables,
// at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Processes, ApplicationIdentifierTest,
    testing::Values(IdentifierRow{"gnome scope", 1234, slice + "app-gnome-org.gnome.Calculator-1234.scope\n",
                                  "", std::string("org.gnome.Calculator")},
                    IdentifierRow{"scope without launcher", 77, slice + "app-com.example.Editor-77.scope", "",
                                  std::string("com.example.Editor")},
                    IdentifierRow{"another process of the scope", 1240,
                                  slice + "app-gnome-org.gnome.Calculator-1234.scope", "", std::nullopt},
                    IdentifierRow{"service", 9, slice + "app-flatpak-org.mozilla.firefox@12.service", "",
                                  std::string("org.mozilla.firefox")},
                    IdentifierRow{"terminal program", 50, slice + "vte-spawn-abc.scope", "", std::nullopt},
                    IdentifierRow{
                        "glib launch", 42, "0::/user.slice",
                        "A=1\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Maps.desktop\0"
                        "GIO_LAUNCHED_DESKTOP_FILE_PID=42\0"s,
                        std::string("org.gnome.Maps")},
                    IdentifierRow{"child of a glib launch", 43, "0::/user.slice",
                                  "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Maps.desktop\0"
                                  "GIO_LAUNCHED_DESKTOP_FILE_PID=42\0"s,
                                  std::nullopt}),
    [](const testing::TestParamInfo<IdentifierRow>& row) {
        // GoogleTest allows only letters, digits and underscores in these names, and the
        // descriptions contain spaces.
        return testsupport::caseName(row.param.description);
    });

// A process of the fake process table, in that unit of the user's applications.
void writeProcess(const testsupport::TemporaryFolder& folder, int pid, const std::string& unit) {
    const auto path = folder.path() / std::to_string(pid);
    std::filesystem::create_directories(path);
    std::ofstream(path / "cgroup") << "0::/user.slice/app.slice/" << unit << "\n";
    // Present but empty, so reading it succeeds and the identifier can come only from the unit.
    std::ofstream(path / "environ") << "";
}

TEST(LaunchedApplicationsWatcherTest, ReportsOnlyProcessesThatStartAfterIt) {
    testsupport::TemporaryFolder folder;
    const auto process = [&](int pid, const std::string& unit) { writeProcess(folder, pid, unit); };
    process(10, "app-gnome-org.example.Old-10.scope");
    // The outer list has an element for each call of the callback, the inner one an element for
    // each launched process, empty if its application is unknown.
    std::vector<std::vector<std::optional<std::string>>> reports;
    // The constructor takes the look that later ones are compared with. Process 10 is already
    // there, so the first poll reports nothing.
    LaunchedApplicationsWatcher watcher([&](const auto& launched) { reports.push_back(launched); },
                                        folder.path());
    watcher.poll();
    EXPECT_TRUE(reports.empty());
    process(11, "app-gnome-org.example.New-11.scope");
    // Like /proc/self, an entry whose name is not a number, which must not be taken for a process.
    std::filesystem::create_directories(folder.path() / "self");
    watcher.poll();
    // Nothing has changed since the poll before, so this one must neither repeat the launch nor
    // report an empty list.
    watcher.poll();
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports.front(), (std::vector<std::optional<std::string>>{std::string("org.example.New")}));
}

// Started, it takes its first look on a worker and polls on the main thread from then on.
TEST(LaunchedApplicationsWatcherTest, AStartedWatcherReportsOnlyLaterProcesses) {
    test::guiApplication();
    testsupport::TemporaryFolder folder;
    writeProcess(folder, 10, "app-gnome-org.example.Old-10.scope");
    std::vector<std::vector<std::optional<std::string>>> reports;
    // The callback refers to reports, which is declared before handle and is therefore destroyed
    // after it.
    const auto handle = LaunchedApplicationsWatcher::start(
        [&](const auto& launched) { reports.push_back(launched); }, folder.path());
    // Past its first look and its first poll.
    EXPECT_FALSE(test::waitUntil([&] { return !reports.empty(); }, std::chrono::milliseconds(1500)));

    // Written only after the wait: a process that came before the first look would count as
    // already running and would never be reported.
    writeProcess(folder, 11, "app-gnome-org.example.New-11.scope");
    ASSERT_TRUE(test::waitUntil([&] { return !reports.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(reports,
              (std::vector<std::vector<std::optional<std::string>>>{{std::string("org.example.New")}}));
}

// The application holds the first look back until its window has painted: processes started before
// the look are part of what it finds, and only later ones are launches.
TEST(LaunchedApplicationsWatcherTest, AStartedWatchersFirstLookWaitsForItsGate) {
    test::guiApplication();
    std::vector<std::function<void()>> held;
    // The gate receives the look as a function and decides when it runs. This one only stores it,
    // so the test can call it later.
    LaunchedApplicationsWatcher::setFirstLookGate(
        [&held](std::function<void()> look) { held.push_back(std::move(look)); });
    // The gate is shared by all watchers and refers to the local held. The destructor removes it
    // on every way out, a failed assertion included, and before held is destroyed.
    struct Ungated {
        ~Ungated() { LaunchedApplicationsWatcher::setFirstLookGate(nullptr); }
    } ungated;
    testsupport::TemporaryFolder folder;
    writeProcess(folder, 10, "app-gnome-org.example.Old-10.scope");
    std::vector<std::vector<std::optional<std::string>>> reports;
    const auto handle = LaunchedApplicationsWatcher::start(
        [&](const auto& launched) { reports.push_back(launched); }, folder.path());
    ASSERT_EQ(held.size(), 1U);
    // Long enough for a look taken at once to be done.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    // This process starts after start() but before the look. Had the look been taken at once, it
    // would be reported below as a launch.
    writeProcess(folder, 11, "app-gnome-org.example.Started-11.scope");

    // Runs the look that was held back. It finds 10 and 11 together, so the wait that follows must
    // pass without a report.
    held.front()();
    EXPECT_FALSE(test::waitUntil([&] { return !reports.empty(); }, std::chrono::milliseconds(1500)));
    writeProcess(folder, 12, "app-gnome-org.example.New-12.scope");
    ASSERT_TRUE(test::waitUntil([&] { return !reports.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(reports,
              (std::vector<std::vector<std::optional<std::string>>>{{std::string("org.example.New")}}));
}

TEST(LaunchedApplicationsWatcherTest, AProcessWhoseFilesFailToReadIsALaunchOfNoApplication) {
    testsupport::TemporaryFolder folder;
    using Launched = std::vector<std::optional<std::string>>;
    std::vector<Launched> reports;
    LaunchedApplicationsWatcher watcher([&](const auto& launched) { reports.push_back(launched); },
                                        folder.path());
    // A read that fails, as it does for a process that has just ended.
    std::filesystem::create_directories(folder.path() / "12" / "cgroup");
    // Here cgroup is a folder, so it can't be read as a file.
    watcher.poll();
    EXPECT_EQ(reports, (std::vector<Launched>{{std::nullopt}}));
    writeProcess(folder, 13, "app-gnome-org.example.New-13.scope");
    watcher.poll();
    // Process 12 is still there but has been reported, so the last report holds the new process
    // alone.
    EXPECT_EQ(reports.back(), (Launched{std::string("org.example.New")})) << "the watcher goes on";
}

// An application run as a service keeps its unit for all its processes: only the first of them
// is a launch, until none is left.
TEST(LaunchedApplicationsWatcherTest, AServicesLaterProcessesAreNoNewLaunch) {
    testsupport::TemporaryFolder folder;
    const auto process = [&](int pid, const std::string& unit) { writeProcess(folder, pid, unit); };
    const auto end = [&](int pid) { std::filesystem::remove_all(folder.path() / std::to_string(pid)); };
    const std::string firefox = "app-flatpak-org.mozilla.firefox@12.service";
    const std::string maps = "app-gnome-org.gnome.Maps@3.service";
    // Running before the watcher is made, so its unit is already known and process 31 below is no
    // launch.
    process(30, maps);
    std::vector<std::vector<std::optional<std::string>>> reports;
    LaunchedApplicationsWatcher watcher([&](const auto& launched) { reports.push_back(launched); },
                                        folder.path());
    using Launched = std::vector<std::optional<std::string>>;

    process(20, firefox);
    process(21, firefox);
    process(31, maps);
    watcher.poll();
    // Three processes are new, but 20 and 21 share a unit and 31 belongs to the known one, which
    // leaves a single launch.
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports.back(), (Launched{std::string("org.mozilla.firefox")}));

    process(22, firefox);
    watcher.poll();
    EXPECT_EQ(reports.size(), 1U) << "a later process of a running service";

    for (const int pid : {20, 21, 22}) {
        end(pid);
    }
    // This poll has to see the unit without processes. Without it, 23 would look like one more
    // process of a service that is still running.
    watcher.poll();
    process(23, firefox);
    watcher.poll();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports.back(), (Launched{std::string("org.mozilla.firefox")})) << "launched again";
}

} // namespace
} // namespace vestril::app

// The application's credential towards the helper, end to end as root: a group of the test's own, a
// set-group-ID copy of a small client built on the application's client of the helper, and another
// user that runs it (through setpriv). Whatever that user does besides starting the genuine copy, the
// helper does not serve it.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

using namespace test;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SetGroupIdClient : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root: it makes a group and a set-group-ID program and runs another user";
        }
#if defined(__SANITIZE_ADDRESS__)
        // A set-group-ID process is not dumpable, and the leak checker of an instrumented client
        // ends it with a fatal error when it cannot stop it: these run in the plain builds.
        GTEST_SKIP() << "set-group-ID clients cannot run under the address sanitizer's leak checker";
#endif
        makeGroup();
        ASSERT_TRUE(m_group) << "no test group could be made";
        // A user and a group of that user that the system does not know otherwise.
        m_user = 61000 + static_cast<uid_t>(::getpid() % 3000);
        while (::getpwuid(m_user) != nullptr || ::getgrgid(m_user) != nullptr) {
            ++m_user;
        }
        std::filesystem::permissions(m_folder.path(), std::filesystem::perms(0755));
        install(HELPER_TEST_CLIENT, genuine, 02755, *m_group);
        install(HELPER_TEST_CLIENT, plainCopy, 0755, 0);
        install(HELPER_TEST_ATTACK, attack, 0755, 0);
        install(HELPER_TEST_SCRUB, scrubber, 0755, 0);

        RunningService::Options options;
        options.admittedGroup = *m_group;
        options.sessionUsers = {m_user};
        m_service = std::make_unique<RunningService>(options);
    }

    void TearDown() override {
        m_service.reset();
        if (m_group) {
            runProgram("/usr/sbin/groupdel", {m_groupName});
        }
    }

    // Runs the command as the test user, with the environment entries added to this program's.
    std::string asUser(const std::vector<std::string>& command,
                       const std::vector<std::string>& environment = {}) {
        std::vector<std::string> arguments{"--reuid=" + std::to_string(m_user),
                                           "--regid=" + std::to_string(m_user), "--clear-groups", "--",
                                           "/usr/bin/env"};
        arguments.insert(arguments.end(), environment.begin(), environment.end());
        arguments.insert(arguments.end(), command.begin(), command.end());
        const auto result = runProgram("/usr/bin/setpriv", arguments);
        EXPECT_TRUE(result) << result.error().description();
        return result.value_or("");
    }

    std::string socket() const {
        return m_service->socketPath().string();
    }
    CaptureLog& log() {
        return m_service->log();
    }
    gid_t group() const {
        return *m_group;
    }
    uid_t user() const {
        return m_user;
    }

    TemporaryFolder m_folder;
    const std::string genuine = (m_folder.path() / "Vestril").string();
    const std::string plainCopy = (m_folder.path() / "Vestril-copy").string();
    const std::string attack = (m_folder.path() / "attack").string();
    const std::string scrubber = (m_folder.path() / "libscrub.so").string();

private:
    void makeGroup() {
        m_groupName = "vtest" + std::to_string(::getpid());
        // groupadd may find the group file locked by a test running beside this one.
        for (int attempt = 0; attempt < 50 && !m_group; ++attempt) {
            if (runProgram("/usr/sbin/groupadd", {"--system", m_groupName})) {
                const ::group* made = ::getgrnam(m_groupName.c_str());
                m_group = made ? std::optional<gid_t>(made->gr_gid) : std::nullopt;
            } else {
                std::this_thread::sleep_for(100ms);
            }
        }
    }

    static void install(const std::string& from, const std::string& to, mode_t mode, gid_t group) {
        std::filesystem::copy_file(from, to);
        ASSERT_EQ(::chown(to.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(to.c_str(), mode), 0);
    }

    std::string m_groupName;
    std::optional<gid_t> m_group;
    uid_t m_user = 0;
    std::unique_ptr<RunningService> m_service;
};

TEST_F(SetGroupIdClient, TheGenuineProgramIsServedAndACopyWithoutTheGroupIsNot) {
    EXPECT_EQ(asUser({genuine, "run", socket(), "/usr/bin/id", "-u"}), "output:0\n");
    EXPECT_EQ(asUser({plainCopy, "run", socket(), "/usr/bin/id", "-u"}), "closed");
    const auto lines = log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Executed command `/usr/bin/id -u`."), 1);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) {
                               return line.ends_with(" connected with group " + std::to_string(user()) +
                                                     ", not with the admitted group 'vtest" +
                                                     std::to_string(::getpid()) + "'.");
                           }),
              lines.end());
}

TEST_F(SetGroupIdClient, ConnectThenExecIsRefusedEveryTime) {
    EXPECT_EQ(asUser({attack, socket(), genuine, "100"}), "admitted:0 refused:100");
    const auto lines = log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Executed command `/usr/bin/id -u`."), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unauthorised connection prevented"), 100);
}

TEST_F(SetGroupIdClient, APreloadedLibraryNeverActsWithTheGroup) {
    const std::vector<std::string> preload{"LD_PRELOAD=" + scrubber, "SCRUB_SOCKET=" + socket()};
    // Started set-group-ID, the loader ignores the library: only the program itself speaks.
    EXPECT_EQ(asUser({genuine, "environment"}, preload).find("injected:"), std::string::npos);
    // Into a copy without the group it loads, hides itself, and connects with the user's group.
    EXPECT_EQ(linesOf(asUser({plainCopy, "environment"}, preload)).front(), "injected:closed");
    const auto lines = log().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Executed command `/usr/bin/id -u`."), 0);
}

TEST_F(SetGroupIdClient, ItsEnvironmentHoldsOnlyTheNamedVariables) {
    const std::vector<std::string> kept{"DISPLAY=:7",      "WAYLAND_DISPLAY=wayland-1", "LANG=C.UTF-8",
                                        "LC_TIME=C",       "XDG_SESSION_TYPE=x11",      "HOME=/home/tester",
                                        "TZ=Europe/Berlin"};
    const std::vector<std::string> removed{
        "QT_PLUGIN_PATH=/tmp/plugins", "QT_QPA_PLATFORM_PLUGIN_PATH=/tmp/qpa",
        "GTK_PATH=/tmp/gtk",           "GIO_EXTRA_MODULES=/tmp/gio",
        "XDG_DATA_DIRS=/tmp/data",     "QTWEBENGINE_CHROMIUM_FLAGS=--x",
        "XDG_CONFIG_HOME=/tmp/config", "PYTHONPATH=/tmp/python",
        "LD_LIBRARY_PATH=/tmp/lib"};
    std::vector<std::string> environment = kept;
    environment.insert(environment.end(), removed.begin(), removed.end());
    environment.push_back("PATH=/tmp/bin:/usr/bin:/bin");

    const auto inside = linesOf(asUser({genuine, "environment"}, environment));
    for (const std::string& entry : kept) {
        EXPECT_TRUE(contains(inside, entry)) << entry;
    }
    for (const std::string& entry : removed) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        EXPECT_EQ(std::find_if(inside.begin(), inside.end(),
                               [&](const std::string& line) { return line.starts_with(name); }),
                  inside.end())
            << name;
    }
    EXPECT_TRUE(contains(inside, "PATH=/usr/local/bin:/usr/bin:/bin"));

    // Without the privilege the program keeps what it was given.
    EXPECT_TRUE(contains(linesOf(asUser({plainCopy, "environment"}, environment)), "GTK_PATH=/tmp/gtk"));
}

TEST_F(SetGroupIdClient, ItKeepsTheGroupAsideAndItsChildrenWithout) {
    const std::string userGroup = std::to_string(user());
    const std::string testGroup = std::to_string(group());
    const auto lines = linesOf(asUser({genuine, "groups"}));
    ASSERT_EQ(lines.size(), 2u);
    // Real, effective, saved and file-system group.
    EXPECT_EQ(lines[0], "self:Gid:\t" + userGroup + "\t" + userGroup + "\t" + testGroup + "\t" + userGroup);
    EXPECT_EQ(lines[1], "child:Gid:\t" + userGroup + "\t" + userGroup + "\t" + userGroup + "\t" + userGroup);
}

TEST_F(SetGroupIdClient, TheNinthConnectionOfAUserIsRefused) {
    EXPECT_EQ(asUser({genuine, "connections", socket(), "9"}), "admitted:8 refused:1");
    const auto lines = log().lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) {
                               return line.ends_with(" of user " + std::to_string(user()) +
                                                     ": its user has 8 connections already");
                           }),
              lines.end());
}

} // namespace
} // namespace vestril::helper

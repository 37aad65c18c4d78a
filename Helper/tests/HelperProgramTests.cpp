// The program com.corvane.vestril.helper: its command line, a run on a socket of its own, and its
// systemd units.
#include "Helper/Frame.h"
#include "Helper/HelperOptions.h"
#include "Helper/ListeningSocket.h"
#include "HelperClient/HelperRemote.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vestril::helper {
namespace {

using namespace test;

std::string fileContent(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program running in the background, its standard error written to a file; ended with the test.
class BackgroundProgram {
public:
    BackgroundProgram(const std::vector<std::string>& arguments, const std::filesystem::path& standardError) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, standardError.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_process, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_process = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~BackgroundProgram() {
        if (m_process > 0) {
            ::kill(m_process, SIGTERM);
            ::waitpid(m_process, nullptr, 0);
        }
    }
    bool started() const { return m_process > 0; }
    pid_t process() const { return m_process; }

private:
    pid_t m_process = 0;
};

// The program opens its socket to everyone once it listens.
bool waitForListeningSocket(const std::filesystem::path& path) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::error_code error;
        if ((std::filesystem::status(path, error).permissions() & std::filesystem::perms::all) ==
            std::filesystem::perms(0666)) {
            return true;
        }
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

TEST(HelperOptions, ReadsItsCommandLine) {
    HelperOptions defaults;
    defaults.admittedGroup = "vestril-client";
    defaults.secretStoreFolder = "/var/lib/vestril-helper";

    const auto none = parseHelperOptions({}, defaults).value();
    EXPECT_EQ(none.socketPath, std::nullopt);
    EXPECT_EQ(none.admittedGroup, "vestril-client");

    const auto all = parseHelperOptions({"--socket", "/run/test/h.sock", "--admitted-group", "vestril-test",
                                         "--secret-store", "/var/lib/test-secrets"},
                                        defaults)
                         .value();
    EXPECT_EQ(all.socketPath, std::filesystem::path("/run/test/h.sock"));
    EXPECT_EQ(all.admittedGroup, "vestril-test");
    EXPECT_EQ(all.secretStoreFolder, "/var/lib/test-secrets");
    EXPECT_TRUE(parseHelperOptions({"--help"}, defaults).value().showHelp);

    using Kind = HelperOptionError::Kind;
    struct Row {
        std::vector<std::string> arguments;
        HelperOptionError error;
        std::string description;
    };
    const std::vector<Row> refused{
        {{"--verbose"}, {Kind::unknownOption, "--verbose"}, "Unknown option: --verbose"},
        {{"--socket"}, {Kind::missingValue, "--socket"}, "The option --socket needs a value"},
        {{"--admitted-group", ""},
         {Kind::missingValue, "--admitted-group"},
         "The option --admitted-group needs a value"},
        {{"--admitted-client", "/usr/bin/Vestril"},
         {Kind::unknownOption, "--admitted-client"},
         "Unknown option: --admitted-client"},
    };
    for (const Row& row : refused) {
        const auto parsed = parseHelperOptions(row.arguments, defaults);
        ASSERT_FALSE(parsed) << row.description;
        EXPECT_EQ(parsed.error(), row.error) << row.description;
        EXPECT_EQ(parsed.error().description(), row.description);
    }
}

TEST(ListeningSocket, SaysWhyItCannotListenAndLeavesOtherFilesAlone) {
    TemporaryFolder folder;
    const std::filesystem::path plain = folder.path() / "plain";
    std::ofstream(plain) << "kept";
    const std::filesystem::path tooLong = folder.path() / std::string(120, 'a');
    const std::filesystem::path noFolder = folder.path() / "missing" / "helper.sock";
    using Kind = ListenError::Kind;
    struct Row {
        std::filesystem::path path;
        ListenError error;
        std::string description;
    };
    const std::vector<Row> rows{
        {"", {Kind::unusablePath, "", 0}, "Unable to listen on : the path is empty or too long for a socket"},
        {tooLong,
         {Kind::unusablePath, tooLong, 0},
         "Unable to listen on " + tooLong.string() + ": the path is empty or too long for a socket"},
        {plain,
         {Kind::otherFileThere, plain, 0},
         "Unable to listen on " + plain.string() + ": another kind of file is there"},
        {noFolder,
         {Kind::systemRefused, noFolder, ENOENT},
         "Unable to listen on " + noFolder.string() + ": No such file or directory"},
    };
    for (const Row& row : rows) {
        const auto bound = ListeningSocket::bindTo(row.path);
        ASSERT_FALSE(bound) << row.description;
        EXPECT_EQ(bound.error(), row.error) << row.description;
        EXPECT_EQ(bound.error().description(), row.description);
    }
    EXPECT_EQ(fileContent(plain), "kept");
}

TEST(HelperProgram, RefusesAnUnknownOptionWithItsUsage) {
    const auto result = runProgram(HELPER_PROGRAM, {"--verbose"});
    ASSERT_FALSE(result);
    const auto* failure = result.error().as<commander::CompletionError::ProcessFailed>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->termination.value, 64);
}

// The program on a socket of its own, admitting this test program's group, its log in a file.
class ProgramTest : public ::testing::Test {
protected:
    std::string log() const { return fileContent(standardError); }
    // Waits until the log holds the text.
    bool waitForLog(const std::string& text) const {
        for (int attempt = 0; attempt < 250; ++attempt) {
            if (log().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    TemporaryFolder folder;
    std::filesystem::path socket = folder.path() / "helper.sock";
    std::filesystem::path standardError = folder.path() / "stderr";
    BackgroundProgram program{{HELPER_PROGRAM, "--socket", socket.string(), "--admitted-group",
                               groupName(ownGroup()), "--secret-store", (folder.path() / "secrets").string()},
                              standardError};
};

TEST_F(ProgramTest, ServesItsSocketAndLogsToStandardError) {
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForListeningSocket(socket));

    auto clientLog = std::make_shared<ClientLogCapture>();
    commandline::HelperRemote remote(clientSettings(socket, clientLog));
    auto completions = std::make_shared<Completions<TextOutcome>>();
    remote.remote()->executeCommand("echo", {"from", "the", "program"}, recordInto(completions));
    const auto outcome = completions->first();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, "from the program\n");

    ASSERT_TRUE(waitForLog("program`."));
    EXPECT_EQ(log().rfind("Vestril Helper started\n", 0), 0u) << log();
    EXPECT_NE(log().find("\nExecuted command `echo from the program`.\n"), std::string::npos) << log();
}

TEST_F(ProgramTest, AMessageThatIsNotWholeAfterTenSecondsClosesItsConnection) {
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForListeningSocket(socket));
    RawConnection half(socket);
    ASSERT_TRUE(half.send(Request{1, ExecuteCommand{"echo", {"whole"}}, true}));
    ASSERT_EQ(half.receive().value().output, "whole\n");
    // Quiet between messages is allowed; a message once started must arrive whole.
    std::this_thread::sleep_for(1s);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(half.send(framed(std::string(40, 'x')).substr(0, 10)));
    EXPECT_TRUE(half.closedByService(20s));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 9500ms);
    EXPECT_LT(took, 12s);
    EXPECT_TRUE(waitForLog(": No whole message arrived within 10 s\n")) << log();
}

TEST_F(ProgramTest, OutputPastOneMebibyteEndsTheCommandAndTheHelperStaysSmall) {
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForListeningSocket(socket));
    RawConnection connection(socket);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        connection.send(Request{1, ExecuteCommand{"/usr/bin/head", {"-c", "200000000", "/dev/zero"}}, true}));
    const auto reply = connection.receive(30s);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->description,
              "The output of `/usr/bin/head -c 200000000 /dev/zero` is larger than 1 MiB");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);

    const std::string status = fileContent("/proc/" + std::to_string(program.process()) + "/status");
    const auto peak = status.find("VmHWM:");
    ASSERT_NE(peak, std::string::npos) << status;
    const long kibibytes = std::stol(status.substr(peak + 6));
    EXPECT_LT(kibibytes, 64 * 1024) << "peak memory of the helper: " << kibibytes << " KiB";
}

TEST(HelperUnits, PassSystemdVerification) {
    const std::filesystem::path analyze = "/usr/bin/systemd-analyze";
    if (!std::filesystem::exists(analyze)) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    const std::filesystem::path units = HELPER_TEST_UNITS;
    // Its findings go to standard error: run it through a shell that folds them into the output.
    const auto result = runProgram("/bin/sh", {"-c", "\"$0\" verify \"$1\" \"$2\" 2>&1", analyze.string(),
                                               (units / "com.corvane.vestril.helper.socket").string(),
                                               (units / "com.corvane.vestril.helper.service").string()});
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(*result, "");
    const std::string socketUnit = fileContent(units / "com.corvane.vestril.helper.socket");
    EXPECT_NE(socketUnit.find("\nListenStream=/run/vestril/helper.sock\n"), std::string::npos);
    EXPECT_NE(socketUnit.find("\nSocketMode=0666\n"), std::string::npos);
    const std::string serviceUnit = fileContent(units / "com.corvane.vestril.helper.service");
    for (const std::string line : {"User=root", "UMask=0077", "RuntimeDirectory=vestril"}) {
        EXPECT_NE(serviceUnit.find("\n" + line + "\n"), std::string::npos) << line;
    }
}

TEST(Installation, MakesVestrilSetGroupIdToTheClientGroupOnlyOnThisSystem) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: the installation makes a group and changes a program's group";
    }
    if (!std::filesystem::exists("/usr/bin/systemd-sysusers")) {
        GTEST_SKIP() << "systemd-sysusers is not installed";
    }
    TemporaryFolder prefix;
    const std::string group = "vinst" + std::to_string(::getpid());
    const auto program = prefix.path() / "bin/Vestril";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file("/bin/true", program);
    std::filesystem::create_directories(prefix.path() / "lib/sysusers.d");
    std::ofstream(prefix.path() / "lib/sysusers.d/vestril.conf") << "g " << group << " -\n";
    const auto install = [&](const std::string& destination) {
        return runProgram("/usr/bin/env",
                          {"DESTDIR=" + destination, HELPER_TEST_CMAKE,
                           "-DCMAKE_INSTALL_PREFIX=" + prefix.path().string(),
                           "-DVESTRIL_CLIENT_GROUP=" + group, "-DVESTRIL_PROGRAM=bin/Vestril",
                           "-DVESTRIL_SYSUSERS_FILE=lib/sysusers.d/vestril.conf",
                           "-DVESTRIL_BUILD_DIR=/nonexistent", "-P", HELPER_TEST_INSTALL_SCRIPT});
    };
    const auto modeAndGroup = [&]() {
        struct stat status {};
        ::stat(program.c_str(), &status);
        return std::pair<mode_t, gid_t>{status.st_mode & 07777, status.st_gid};
    };
    const auto before = modeAndGroup();

    // Staged for a package: left as built, for the maintainer scripts.
    ASSERT_TRUE(install("/staging"));
    EXPECT_EQ(modeAndGroup(), before);

    // The group goes at the end, whatever happens.
    const std::shared_ptr<void> removeGroup(nullptr,
                                            [&](void*) { runProgram("/usr/sbin/groupdel", {group}); });
    ASSERT_TRUE(install(""));
    const ::group* made = ::getgrnam(group.c_str());
    ASSERT_NE(made, nullptr) << "systemd-sysusers did not make the group";
    EXPECT_EQ(modeAndGroup(), (std::pair<mode_t, gid_t>{02755, made->gr_gid}));
}

} // namespace
} // namespace vestril::helper

// The program com.corvane.vestril.helper: its command line, a run on a socket of its own, and its
// systemd units.
#include "Application/CommandLine/HelperRemote.h"
#include "Helper/HelperOptions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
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
    defaults.admittedClient = "/usr/bin/Vestril";
    defaults.secretStoreFolder = "/var/lib/vestril-helper";

    const auto none = parseHelperOptions({}, defaults).value();
    EXPECT_EQ(none.socketPath, std::nullopt);
    EXPECT_EQ(none.admittedClient, "/usr/bin/Vestril");

    const auto all = parseHelperOptions({"--socket", "/tmp/h.sock", "--admitted-client", "/opt/client",
                                         "--secret-store", "/tmp/secrets"},
                                        defaults)
                         .value();
    EXPECT_EQ(all.socketPath, std::filesystem::path("/tmp/h.sock"));
    EXPECT_EQ(all.admittedClient, "/opt/client");
    EXPECT_EQ(all.secretStoreFolder, "/tmp/secrets");
    EXPECT_TRUE(parseHelperOptions({"--help"}, defaults).value().showHelp);

    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--verbose"}, "Unknown option: --verbose"},
        {{"--socket"}, "The option --socket needs a value"},
        {{"--admitted-client", ""}, "The option --admitted-client needs a value"},
    };
    for (const auto& [arguments, error] : refused) {
        EXPECT_EQ(parseHelperOptions(arguments, defaults).error(), error);
    }
}

TEST(HelperProgram, RefusesAnUnknownOptionWithItsUsage) {
    const auto result = runProgram(HELPER_PROGRAM, {"--verbose"});
    ASSERT_FALSE(result);
    const auto* failure = result.error().as<commander::CompletionError::ProcessFailed>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->termination.value, 64);
}

TEST(HelperProgram, ServesItsSocketAndLogsToStandardError) {
    TemporaryFolder folder;
    const auto socket = folder.path() / "helper.sock";
    const auto standardError = folder.path() / "stderr";
    BackgroundProgram program({HELPER_PROGRAM, "--socket", socket.string(), "--admitted-client",
                               thisProgram().string(), "--secret-store",
                               (folder.path() / "secrets").string()},
                              standardError);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitForListeningSocket(socket));

    auto clientLog = std::make_shared<ClientLogCapture>();
    commandline::HelperRemote remote(clientSettings(socket, clientLog));
    auto completions = std::make_shared<Completions<TextOutcome>>();
    remote.remote()->executeCommand("echo", {"from", "the", "program"}, recordInto(completions));
    const auto outcome = completions->first();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, "from the program\n");

    for (int attempt = 0; attempt < 100 && fileContent(standardError).find("program`.") == std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(20ms);
    }
    const std::string log = fileContent(standardError);
    EXPECT_EQ(log.rfind("Vestril Helper started\n", 0), 0u) << log;
    EXPECT_NE(log.find("\nExecuted command `echo from the program`.\n"), std::string::npos) << log;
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
    EXPECT_NE(fileContent(units / "com.corvane.vestril.helper.service").find("\nUser=root\n"),
              std::string::npos);
}

} // namespace
} // namespace vestril::helper

/*
 * Tests the command line that registers, unregisters and queries two background services, the
 * systemctl calls behind it, and the log sink and status gate used with the helper. The option
 * tests run against a recording fake, so they compare the chosen call and the logged line without
 * running systemctl. The SystemctlTest fixture instead puts a script in front of the search path
 * and lets SystemctlServiceManagement run it. The last tests pass log messages and a gated status
 * read through closures that the test calls itself.
 */
#include "Application/Logging/LogSubject.h"
#include "Application/Manager/HelperAccess.h"
#include "Application/Manager/ServiceManagement.h"
#include "Application/Manager/ServiceManagementCommands.h"
#include "Application/tests/LogRecorder.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vestril::app {
namespace {

using commandline::ServiceStatus;
using Entries = std::vector<test::LogRecorder::Entry>;
using platform::LogLevel;

// Records every call; fails or reports as told.
class FakeServiceManagement : public ServiceManagement {
public:
    // One line per call, the verb and the unit, in call order; comparing the whole vector also
    // catches a surplus call.
    std::vector<std::string> calls;
    // When set, registering and unregistering fail with this text; status ignores it.
    std::optional<std::string> failureText;
    ServiceStatus reported = ServiceStatus::enabled;

    Result<void, ServiceManagementError> registerService(const ManagedService& service) override {
        return outcome("register " + service.unit);
    }
    Result<void, ServiceManagementError> unregisterService(const ManagedService& service) override {
        return outcome("unregister " + service.unit);
    }
    ServiceStatus status(const ManagedService& service) override {
        calls.push_back("status " + service.unit);
        return reported;
    }

private:
    // The call is recorded before the failure is decided, so a refused request still shows in
    // calls.
    Result<void, ServiceManagementError> outcome(std::string call) {
        calls.push_back(std::move(call));
        if (failureText)
            return failure(ServiceManagementError{ServiceManagementError::Kind::refused, *failureText});
        return {};
    }
};

// Builds the expected log text with the helper's emoji in front. Rows about the agent use it too,
// because those lines are also logged under the helper subject.
std::string helperLine(const std::string& text) {
    return std::string(emoji(LogSubject::helper)) + " " + text;
}

// Both unit names are compared literally with what the service definitions yield, so renaming a
// unit there means changing it here.
const std::string helperUnit = "com.corvane.vestril.helper.socket";
const std::string agentUnit = "com.corvane.vestril.launch.service";

TEST(ServiceManagementCommandsTest, EachCommandOnTheHelperAndTheAgent) {
    // The arguments begin with the program path, as in argv. failureText is handed to the fake,
    // and logged is the expected text after the emoji.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> failureText;
        std::vector<std::string> calls;
        std::string logged;
    } rows[] = {
        {{"/usr/bin/Vestril", "-h", "register"},
         std::nullopt,
         {"register " + helperUnit},
         "Successfully registered helper via Service Management API"},
        {{"/usr/bin/Vestril", "--helper", "register"},
         "no such unit",
         {"register " + helperUnit},
         "Unable to register helper via Service Management API: no such unit"},
        {{"/usr/bin/Vestril", "-h", "unregister"},
         std::nullopt,
         {"unregister " + helperUnit},
         "Successfully unregistered helper via Service Management API"},
        {{"/usr/bin/Vestril", "-h", "unregister"},
         "access denied",
         {"unregister " + helperUnit},
         "Unable to unregister helper via Service Management API: access denied"},
        {{"/usr/bin/Vestril", "-a", "register"},
         std::nullopt,
         {"register " + agentUnit},
         "Successfully registered launch agent via Service Management API"},
        {{"/usr/bin/Vestril", "--agent", "register"},
         "no bus",
         {"register " + agentUnit},
         "Unable to register launch agent via Service Management API: no bus"},
        {{"/usr/bin/Vestril", "--agent", "unregister"},
         std::nullopt,
         {"unregister " + agentUnit},
         "Successfully unregistered launch agent via Service Management API"},
        {{"/usr/bin/Vestril", "-a", "unregister"},
         "no bus",
         {"unregister " + agentUnit},
         "Unable to unregister launch agent via Service Management API: no bus"},
        {{"/usr/bin/Vestril", "-h", "status"},
         std::nullopt,
         {"status " + helperUnit},
         "Helper has status: Enabled"},
        {{"/usr/bin/Vestril", "-a", "status"},
         std::nullopt,
         {"status " + agentUnit},
         "Agent has status: Enabled"},
        // The helper wins over the agent, the short option over the long one.
        {{"/usr/bin/Vestril", "-a", "register", "-h", "status"},
         std::nullopt,
         {"status " + helperUnit},
         "Helper has status: Enabled"},
        {{"/usr/bin/Vestril", "--helper", "register", "-h", "status"},
         std::nullopt,
         {"status " + helperUnit},
         "Helper has status: Enabled"},
        {{"/usr/bin/Vestril", "--agent", "register", "-a", "status"},
         std::nullopt,
         {"status " + agentUnit},
         "Agent has status: Enabled"},
        // A helper option without value leaves the agent's.
        {{"/usr/bin/Vestril", "-a", "status", "-h"},
         std::nullopt,
         {"status " + agentUnit},
         "Agent has status: Enabled"},
    };
    // A fresh fake and recorder for each row keep the calls and log lines of earlier rows out of
    // the comparison.
    for (const auto& row : rows) {
        FakeServiceManagement services;
        services.failureText = row.failureText;
        test::LogRecorder recorder;
        // The result is 1 for success and failure alike, and a failure is logged at info level
        // too, so the outcome of the service shows only in the text.
        EXPECT_EQ(handleServiceManagementOptions(row.arguments, services), 1);
        EXPECT_EQ(services.calls, row.calls) << row.logged;
        EXPECT_EQ(recorder.entries(), (Entries{{LogLevel::info, helperLine(row.logged)}}));
    }
}

TEST(ServiceManagementCommandsTest, EveryStatusHasItsText) {
    const std::pair<ServiceStatus, std::string> rows[] = {
        {ServiceStatus::enabled, "Enabled"},
        {ServiceStatus::notRegistered, "Not registered"},
        {ServiceStatus::requiresApproval, "Requires approval - Allow Vestril to run in the background in "
                                          "System Settings > General > Login Items"},
        {ServiceStatus::notFound, "Not found"},
        {ServiceStatus::unknown, "Could not retrieve status of the service"},
    };
    for (const auto& [status, text] : rows) {
        FakeServiceManagement services;
        services.reported = status;
        EXPECT_EQ(handleHelperCommand("status", "Vestril", services), "Helper has status: " + text);
        EXPECT_EQ(handleAgentCommand("status", "Vestril", services), "Agent has status: " + text);
    }
}

TEST(ServiceManagementCommandsTest, AnUnknownWordWarnsAndGivesTheUsage) {
    // Commands are matched with their case, so Register is unknown although register is a command.
    // In the last row --agent follows -h and is taken as its value, not as an option of its own.
    const struct {
        std::vector<std::string> arguments;
        std::string word;
        std::string usage;
    } rows[] = {
        {{"/opt/Vestril", "--helper", "Register"},
         "Register",
         "USAGE: /opt/Vestril --args [--helper|-h] [register|unregister|status]"},
        {{"/opt/Vestril", "-a", "start"},
         "start",
         "USAGE: /opt/Vestril --args [--agent|-a] [register|unregister|status]"},
        {{"/opt/Vestril", "-h", "--agent"},
         "--agent",
         "USAGE: /opt/Vestril --args [--helper|-h] [register|unregister|status]"},
    };
    for (const auto& row : rows) {
        FakeServiceManagement services;
        test::LogRecorder recorder;
        EXPECT_EQ(handleServiceManagementOptions(row.arguments, services), 1);
        EXPECT_TRUE(services.calls.empty());
        EXPECT_EQ(recorder.entries(),
                  (Entries{{LogLevel::warning, helperLine("Unknown command: " + row.word + ".")},
                           {LogLevel::info, helperLine(row.usage)}}));
    }
}

// An empty result, unlike the 1 of a handled command, comes with no service call and no log line.
// An option at the end of the arguments has no value and counts as absent, and -helper with a
// single dash matches neither spelling of the helper option.
TEST(ServiceManagementCommandsTest, WithoutAValuedOptionTheApplicationStarts) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"Vestril"},
                                               {"Vestril", "-h"},
                                               {"Vestril", "--agent"},
                                               {"Vestril", "-c", "Setup"},
                                               {"Vestril", "-helper", "status"}}) {
        FakeServiceManagement services;
        test::LogRecorder recorder;
        EXPECT_EQ(handleServiceManagementOptions(arguments, services), std::nullopt);
        EXPECT_TRUE(services.calls.empty());
        EXPECT_TRUE(recorder.entries().empty());
    }
}

// A systemctl of the test's own, first on the search path: it writes its arguments to a file and
// answers as told.
class SystemctlTest : public ::testing::Test {
protected:
    // Prepends the temporary folder, so a search for systemctl meets the test's script first while
    // other programs stay reachable. A missing PATH is held as an empty string, since constructing
    // std::string from a null pointer is undefined.
    SystemctlTest() {
        const char* path = std::getenv("PATH");
        m_previousPath = path == nullptr ? std::string() : path;
        ::setenv("PATH", (m_folder.path().string() + ":" + m_previousPath).c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would otherwise search this
    // folder too. The body runs before m_folder is destroyed.
    ~SystemctlTest() override { ::setenv("PATH", m_previousPath.c_str(), 1); }

    // Replaces the script, so each call sets the reply for the systemctl runs after it. The output
    // serves as a printf format: the tests pass a backslash and an n, which the shell's printf
    // turns into a line break.
    void answer(const std::string& output, int status) {
        const auto program = m_folder.path() / "systemctl";
        // The script appends with >>, so the calls file keeps growing across several answers. The
        // stream is a temporary that closes at the end of this statement, so the script is
        // completely written before it is run.
        std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << calls().string() << "'\nprintf '" << output
                               << "'\nexit " << status << "\n";
        // A file created by ofstream is not executable, and without this the script could not be
        // started.
        std::filesystem::permissions(program, std::filesystem::perms(0755));
    }
    std::filesystem::path calls() const { return m_folder.path() / "calls"; }

    platform::test::TemporaryFolder m_folder;
    std::string m_previousPath;
};

TEST_F(SystemctlTest, RegistersUnregistersAndReadsTheUnitsThroughSystemctl) {
    SystemctlServiceManagement systemctl;
    // An answer has to be set before the first call: until then the folder holds no script, and
    // the search would go on to a systemctl of the system.
    answer("", 0);
    EXPECT_TRUE(systemctl.registerService(helperDaemonService));
    EXPECT_TRUE(systemctl.unregisterService(launchAgentService));
    answer("enabled\\n", 0);
    EXPECT_EQ(systemctl.status(helperDaemonService), ServiceStatus::enabled);
    // The printed word decides: static, with exit status 0, still counts as not registered.
    answer("static\\n", 0);
    EXPECT_EQ(systemctl.status(launchAgentService), ServiceStatus::notRegistered);
    answer("disabled\\n", 1);
    EXPECT_EQ(systemctl.status(helperDaemonService), ServiceStatus::notRegistered);
    answer("not-found\\n", 4);
    EXPECT_EQ(systemctl.status(helperDaemonService), ServiceStatus::notFound);
    // Exit status 1 came with disabled above and gave notRegistered; with masked it gives unknown,
    // so the status alone does not settle the answer.
    answer("masked\\n", 1);
    EXPECT_EQ(systemctl.status(helperDaemonService), ServiceStatus::unknown);
    // One line per run in the order above, seven in all. The agent's calls carry --user in front,
    // the helper's do not, and --now goes with both enable and disable.
    EXPECT_EQ(platform::test::contentsOf(calls()),
              "enable --now " + helperUnit + "\n--user disable --now " + agentUnit + "\nis-enabled " +
                  helperUnit + "\n--user is-enabled " + agentUnit + "\nis-enabled " + helperUnit +
                  "\nis-enabled " + helperUnit + "\nis-enabled " + helperUnit + "\n");

    // With no output to quote, the description still has to name the exit status.
    answer("", 1);
    const auto refused = systemctl.registerService(helperDaemonService);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ServiceManagementError::Kind::refused);
    EXPECT_NE(refused.error().description.find("exited with status 1"), std::string::npos)
        << refused.error().description;
}

// The helper client's messages reach the application's log: those about the helper under its
// subject, the others as they are.
TEST(HelperAccess, TheClientsMessagesGoToTheApplicationsLog) {
    using commandline::ClientLogLevel;
    test::LogRecorder recorder;
    const auto sink = helperClientLogSink();
    // The flag in the middle of each message picks the subject: true puts the helper's emoji in
    // front, false passes the text through. The level is carried over unchanged.
    sink({ClientLogLevel::info, true, "Valid connection with the Helper"});
    sink({ClientLogLevel::warning, true, "Helper has status: Not found"});
    sink({ClientLogLevel::warning, false, "Unable to connect to the helper"});
    sink({ClientLogLevel::info, false, "plain"});
    EXPECT_EQ(recorder.entries(), (Entries{{LogLevel::info, helperLine("Valid connection with the Helper")},
                                           {LogLevel::warning, helperLine("Helper has status: Not found")},
                                           {LogLevel::warning, "Unable to connect to the helper"},
                                           {LogLevel::info, "plain"}}));
}

// Reading the helper's status runs systemctl: a read waits for its gate, then asks the source and
// hands its answer on; without a gate it asks at once.
TEST(HelperAccess, AStatusReadWaitsForItsGate) {
    // Counts the reads and answers within the call, so the checks below need no waiting.
    class CountingStatus : public commandline::ServiceStatusSource {
    public:
        int reads = 0;
        void readStatus(std::function<void(commandline::ServiceStatus)> completion) override {
            ++reads;
            completion(commandline::ServiceStatus::enabled);
        }
    };
    auto source = std::make_shared<CountingStatus>();
    std::vector<std::function<void()>> held;
    GatedServiceStatus gated(source,
                             [&held](std::function<void()> work) { held.push_back(std::move(work)); });
    std::optional<commandline::ServiceStatus> answer;
    gated.readStatus([&answer](commandline::ServiceStatus status) { answer = status; });
    EXPECT_EQ(source->reads, 0) << "no systemctl before the gate lets it";
    EXPECT_FALSE(answer);
    // Calling front on an empty vector is undefined, so a missing entry ends the test here.
    ASSERT_EQ(held.size(), 1U);
    held.front()();
    EXPECT_EQ(source->reads, 1);
    EXPECT_EQ(answer, commandline::ServiceStatus::enabled);

    // Both gated objects share one source, so its count goes on from 1 to 2.
    GatedServiceStatus open(source, nullptr);
    // Without the reset, the answer left by the gated read would satisfy the last check.
    answer.reset();
    open.readStatus([&answer](commandline::ServiceStatus status) { answer = status; });
    EXPECT_EQ(source->reads, 2);
    EXPECT_EQ(answer, commandline::ServiceStatus::enabled);
}

} // namespace
} // namespace vestril::app

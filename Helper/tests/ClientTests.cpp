// The application's side: scripts as the user or as root, Jamf policies, secrets, reply conversions,
// the service-status texts and the client's error texts.
#include "HelperClient/CommandLineClient.h"
#include "HelperClient/HelperRemote.h"
#include "HelperClient/ProcessProtection.h"
#include "HelperClient/ReplyConversions.h"
#include "HelperClient/ServiceStatus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vestril::commandline {
namespace {

using namespace helper::test;
using helper::HelperError;
using helper::RemoteError;

HelperResult wait(const std::function<void(HelperCompletion)>& start) {
    auto completions = std::make_shared<Completions<HelperResult>>();
    start(recordInto(completions));
    auto result = completions->first();
    EXPECT_TRUE(result) << "no completion";
    return result.value_or(failure(CommandLineError(CommandLineError::UnderlyingError{"none"})));
}

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        std::ofstream(script) << "#!/bin/sh\necho \"$(id -u):$1\"\nexit ${2:-0}\n";
        std::filesystem::permissions(script, std::filesystem::perms(0755));
    }

    RunningService service;
    std::shared_ptr<ClientLogCapture> clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote{clientSettings(service.socketPath(), clientLog)};
    CommandLineClient client{remote};
    std::filesystem::path script = service.secretFolder().parent_path() / "a script.sh";
};

TEST_F(ScriptTest, AsTheUserRunsHereWithoutTheHelper) {
    const std::string uid = std::to_string(::getuid());
    EXPECT_EQ(wait([&](auto done) { client.executeScript(script.string(), {"x"}, false, done); }).value(),
              uid + ":x\n");
    const auto failed = wait([&](auto done) {
        client.executeScript(script.string(), {"x", "3"}, false, done);
    });
    ASSERT_FALSE(failed);
    ASSERT_TRUE(failed.error().as<CommandLineError::Local>());
    EXPECT_EQ(failed.error().as<CommandLineError::Local>()->error.code(), 2);
    EXPECT_FALSE(remote.hasTestedConnection());
    EXPECT_TRUE(service.log().lines().empty());
}

TEST_F(ScriptTest, AsRootRunsThroughTheHelperAlsoFromAFileAddress) {
    const std::string address =
        "file://" + std::string(service.secretFolder().parent_path()) + "/a%20script.sh";
    EXPECT_EQ(wait([&](auto done) { client.executeScript(address, {"y"}, true, done); }).value(),
              std::to_string(::geteuid()) + ":y\n");
    EXPECT_TRUE(service.log().waitFor("Executed script at '" + script.string() + "'."));
}

TEST_F(ScriptTest, AMissingScriptFailsBeforeTheHelperIsAsked) {
    for (const bool asRoot : {true, false}) {
        EXPECT_EQ(
            wait([&](auto done) { client.executeScript("file:///nowhere/at%20all.sh", {}, asRoot, done); }),
            HelperResult(failure(CommandLineError(CommandLineError::MissingFile{"/nowhere/at all.sh"}))));
    }
    EXPECT_FALSE(remote.hasTestedConnection());
}

TEST_F(ScriptTest, AJamfPolicyIsAskedForExactly) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "sudo would ask this user for a password";
    }
    const auto result = wait([&](auto done) { client.executeJamfPolicy("enroll me; now", done); });
    EXPECT_TRUE(service.log().waitFor(
        "Executed command `/usr/bin/sudo /usr/local/bin/jamf policy -trigger enroll me; now`."));
    // Whatever the machine's sudo and Jamf agent make of it comes back as the result.
    EXPECT_TRUE(result || result.error().as<CommandLineError::Remote>());
}

TEST_F(ScriptTest, SecretsAreSavedThroughTheHelper) {
    EXPECT_EQ(wait([&](auto done) {
                  saveInKeychain(remote, "v", "airwatchApiKey", "Vestril MDM credential", done);
              }),
              HelperResult(std::string()));
    auto values = std::make_shared<Completions<HelperResult>>();
    remote.remote()->retrieveItem(
        "airwatchApiKey", [values](std::optional<std::string> value, std::optional<CommandLineError> error) {
            keychainValueReplyToResult(std::move(value), std::move(error), recordInto(values));
        });
    EXPECT_EQ(values->first().value(), HelperResult(std::string("v")));
}

TEST(ScriptPath, PathsAndAddresses) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"/usr/local/bin/setup.sh", "/usr/local/bin/setup.sh"},
        {"file:///usr/local/bin/set%20up.sh", "/usr/local/bin/set up.sh"},
        {"/tmp/with%20escape.sh", "/tmp/with escape.sh"},
        {"/tmp/with blank.sh", "/tmp/with blank.sh"},
    };
    for (const auto& [given, path] : rows) {
        EXPECT_EQ(scriptFilePath(given), path) << given;
    }
}

TEST(ReplyConversions, OutputThenErrorThenTheFallback) {
    const CommandLineError remoteError = CommandLineError::Remote{RemoteError{"d", 1, "remote"}};
    const HelperResult unknown = failure(CommandLineError(CommandLineError::Helper{HelperError::unknown()}));
    const HelperResult unknownValue =
        failure(CommandLineError(CommandLineError::UnderlyingError{"Unknown error"}));
    struct Row {
        std::optional<std::string> text;
        std::optional<CommandLineError> error;
        HelperResult command;
        HelperResult value;
    };
    const std::vector<Row> rows{
        {std::string(""), std::nullopt, std::string(""), std::string("")},
        {std::string("out"), remoteError, std::string("out"), std::string("out")},
        {std::nullopt, remoteError, failure(remoteError), failure(remoteError)},
        {std::nullopt, std::nullopt, unknown, unknownValue},
    };
    for (const Row& row : rows) {
        std::optional<HelperResult> command;
        std::optional<HelperResult> value;
        helperReplyToResult(row.text, row.error, [&](HelperResult result) { command = std::move(result); });
        keychainValueReplyToResult(row.text, row.error,
                                   [&](HelperResult result) { value = std::move(result); });
        ASSERT_TRUE(command && value);
        EXPECT_EQ(*command, row.command);
        EXPECT_EQ(*value, row.value);
    }
    EXPECT_EQ(unknown.error().description(),
              "The operation couldn't be completed. (com_corvane_vestril_helper.HelperError error 2.)");
    helperReplyToResult(std::nullopt, std::nullopt, {});
}

TEST(ServiceStatus, Texts) {
    EXPECT_EQ(statusDescription(ServiceStatus::notRegistered), "Not registered");
    EXPECT_EQ(statusDescription(ServiceStatus::enabled), "Enabled");
    EXPECT_EQ(statusDescription(ServiceStatus::requiresApproval),
              "Requires approval - Allow Vestril to run in the background in System Settings > General > "
              "Login Items");
    EXPECT_EQ(statusDescription(ServiceStatus::notFound), "Not found");
    EXPECT_EQ(statusDescription(ServiceStatus::unknown), "Could not retrieve status of the service");
}

TEST(ServiceStatus, FromWhatSystemctlSays) {
    using commander::CompletionError;
    const auto exited = [](int status, std::string output) -> commander::CommandResult {
        return failure(CompletionError::processFailed(
            "/usr/bin/systemctl is-enabled u", {commander::Termination::Kind::exited, status}, output));
    };
    const std::vector<std::pair<commander::CommandResult, ServiceStatus>> rows{
        {std::string("enabled\n"), ServiceStatus::enabled},
        {std::string("enabled-runtime\n"), ServiceStatus::enabled},
        {exited(1, "disabled\n"), ServiceStatus::notRegistered},
        {exited(1, ""), ServiceStatus::notFound},
        {exited(4, "not-found\n"), ServiceStatus::notFound},
        {exited(1, "masked\n"), ServiceStatus::unknown},
        {std::string("static\n"), ServiceStatus::notRegistered},
        {failure(CompletionError::launchFailed("/usr/bin/systemctl is-enabled u", ENOENT)),
         ServiceStatus::unknown},
    };
    for (const auto& [result, status] : rows) {
        EXPECT_EQ(serviceStatusFromIsEnabled(result), status) << statusDescription(status);
    }
}

TEST(CommandLineError, Texts) {
    const std::vector<std::pair<CommandLineError, std::string>> rows{
        {CommandLineError::Remote{RemoteError{"d", 3, "as the helper said"}}, "as the helper said"},
        {CommandLineError::ConnectionFailed{"/run/vestril/helper.sock", ECONNREFUSED},
         "Unable to connect to the helper at '/run/vestril/helper.sock': Connection refused"},
        {CommandLineError::ConnectionClosed{}, "The connection to the helper closed before it replied"},
        {CommandLineError::RequestNotSendable{"a text contains a null character"},
         "The request cannot be sent to the helper: a text contains a null character"},
        {CommandLineError::MissingFile{"/tmp/x.sh"}, "No file found at '/tmp/x.sh'"},
        {CommandLineError::UnderlyingError{"Unknown error"}, "Unknown error"},
        {CommandLineError::Local{commander::CompletionError::nilString()},
         "The operation couldn't be completed. (Commander.CompletionError error 1.)"},
    };
    for (const auto& [error, text] : rows) {
        EXPECT_EQ(error.description(), text);
    }
}

TEST(CommandLineError, ARequestThatCannotTravelFailsWithoutTheHelper) {
    RunningService service;
    auto clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote(clientSettings(service.socketPath(), clientLog));
    auto completions = std::make_shared<Completions<TextOutcome>>();
    remote.remote()->executeCommand("echo", {std::string("a\0b", 3)}, recordInto(completions));
    const auto outcome = completions->first();
    ASSERT_TRUE(outcome && outcome->error);
    EXPECT_EQ(*outcome->error,
              CommandLineError(CommandLineError::RequestNotSendable{"a text contains a null character"}));
}

TEST(ProcessProtection, TheApplicationCannotBeAttachedTo) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(preventAttaching() && ::prctl(PR_GET_DUMPABLE) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace vestril::commandline

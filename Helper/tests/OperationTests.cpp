// The helper's operations: each one's reply and its exact log line.
#include "Helper/Helper.h"
#include "Helper/SecretStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::helper {
namespace {

using namespace test;

const std::string commanderDomain = "Commander.CompletionError";

class OperationTest : public ::testing::Test {
protected:
    // Runs the call and returns its reply and the lines logged up to it.
    ReplyBody perform(Call call) {
        auto replies = std::make_shared<Completions<ReplyBody>>();
        helper.perform(std::move(call), [replies](ReplyBody body) { replies->add(std::move(body)); });
        auto reply = replies->first();
        EXPECT_TRUE(reply) << "no reply";
        return reply.value_or(ReplyBody{});
    }

    TemporaryFolder folder;
    std::shared_ptr<CaptureLog> log = std::make_shared<CaptureLog>();
    std::shared_ptr<FakeServiceManager> serviceManager = std::make_shared<FakeServiceManager>();
    Helper helper{log, std::make_shared<SecretStore>(SecretStore::Location{folder.path() / "secrets"}, log),
                  serviceManager};
};

TEST_F(OperationTest, ExecutionRepliesAndLogsWhatTheClientSent) {
    const auto script = folder.path() / "greet.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"hello $1\"\n";
    std::filesystem::permissions(script, std::filesystem::perms(0755));

    struct Row {
        Call call;
        ReplyBody reply;
        std::string line;
    };
    const std::vector<Row> rows{
        {ExecuteCommand{"echo", {"a", "b"}}, {"a b\n", std::nullopt}, "Executed command `echo a b`."},
        {ExecuteCommand{"true", {}}, {"", std::nullopt}, "Executed command `true `."},
        {ExecuteRawCommand{"echo ' padded '  |  tr p P"},
         {"Padded", std::nullopt},
         "Executed command `echo ' padded '  |  tr p P`."},
        // An empty command line runs nothing and fails with the first case of the runner's error.
        {ExecuteRawCommand{""},
         {std::nullopt,
          RemoteError{commanderDomain, 0,
                      "The operation couldn't be completed. (Commander.CompletionError error 0.)"}},
         "Executed command ``."},
        // A command that exits with status 1 fails, with its status in the description.
        {ExecuteCommand{"false", {}},
         {std::nullopt, RemoteError{commanderDomain, 2, "The process `false ` exited with status 1."}},
         "Executed command `false `."},
        // The arguments of a script are not logged.
        {ExecuteScript{script.string(), {"world"}},
         {"hello world\n", std::nullopt},
         "Executed script at '" + script.string() + "'."},
        // A split command line: a filled-in value stays one argument, however it reads, and the log
        // shows what ran beside the display text.
        {ExecuteProcesses{{{"echo", {"x | rm -rf /; $(id)"}}, {"tr", {"x", "y"}}}, "echo ${ANSWER} | tr x y"},
         {"y | rm -rf /; $(id)", std::nullopt},
         "Executed command `echo 'x | rm -rf /; $(id)' | tr x y` (shown as `echo ${ANSWER} | tr x y`)."},
        // A line break in a filled-in value cannot start a line of the log.
        {ExecuteProcesses{{{"printf", {"%s", "a\nExecuted command `id`."}}}, "printf %s ${NAME}"},
         {"a\nExecuted command `id`.", std::nullopt},
         "Executed command `printf %s 'a\\nExecuted command `id`.'` (shown as `printf %s ${NAME}`)."},
        // A script path is never read as an assignment or an option of env.
        {ExecuteScript{"X=1", {}},
         {std::nullopt, RemoteError{commanderDomain, 3,
                                    "The process `X=1 ` could not be launched: No such file or directory "
                                    "(error 2)."}},
         "Executed script at 'X=1'."},
        // Output past 1 MiB ends the command; the client is told under the command's own text.
        {ExecuteRawCommand{"head -c 200000000 /dev/zero"},
         {std::nullopt, RemoteError{commanderDomain, 4,
                                    "The output of `head -c 200000000 /dev/zero` is larger than 1 MiB"}},
         "Executed command `head -c 200000000 /dev/zero`."},
        {ExecuteProcesses{{{"yes", {}}}, "yes"},
         {std::nullopt, RemoteError{commanderDomain, 4, "The output of `yes` is larger than 1 MiB"}},
         "Executed command `yes` (shown as `yes`)."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(perform(row.call), row.reply) << row.line;
        EXPECT_EQ(log->lines().back(), row.line);
    }
}

TEST_F(OperationTest, ACallWithoutReplyStillLogs) {
    helper.executeCommand("echo", {"unseen"}, {});
    EXPECT_TRUE(log->waitFor("Executed command `echo unseen`."));
}

TEST_F(OperationTest, SecretsAreSavedAndReadWithoutLogging) {
    EXPECT_EQ(perform(KeychainSaveOrUpdate{"s3cr3t", "jamfBasicAuth", "Vestril MDM credential"}),
              ReplyBody{});
    EXPECT_EQ(perform(RetrieveItem{"jamfBasicAuth"}), (ReplyBody{"s3cr3t", std::nullopt}));
    const RemoteError keychainError{
        "com_corvane_vestril_helper.HelperError", 0,
        "The operation couldn't be completed. (com_corvane_vestril_helper.HelperError "
        "error 0.)"};
    EXPECT_EQ(perform(RetrieveItem{"airwatchApiKey"}), (ReplyBody{std::nullopt, keychainError}));
    EXPECT_TRUE(log->lines().empty());
}

TEST(Stop, StopsSocketAndServiceAndLogsTheOutcome) {
    const std::vector<std::string> stopCommand{"--no-block", "stop", "com.corvane.vestril.helper.socket",
                                               "com.corvane.vestril.helper.service"};
    struct Row {
        commander::CommandResult answer;
        std::string outcome;
    };
    const std::vector<Row> rows{
        {std::string(), "Successfully unloaded Vestril Helper daemon com.corvane.vestril.helper.service"},
        {failure(commander::CompletionError::processFailed(
             "/usr/bin/systemctl --no-block stop com.corvane.vestril.helper.socket "
             "com.corvane.vestril.helper.service",
             {commander::Termination::Kind::exited, 4}, "")),
         "Unable to unload daemon at com.corvane.vestril.helper.service: The process `/usr/bin/systemctl "
         "--no-block "
         "stop com.corvane.vestril.helper.socket com.corvane.vestril.helper.service` exited with status 4."},
    };
    for (const Row& row : rows) {
        TemporaryFolder folder;
        auto log = std::make_shared<CaptureLog>();
        auto serviceManager = std::make_shared<FakeServiceManager>(row.answer);
        Helper helper(log, std::make_shared<SecretStore>(SecretStore::Location{folder.path()}, log),
                      serviceManager);
        helper.stop();
        EXPECT_EQ(serviceManager->calls(),
                  (std::vector<commander::Process>{{"/usr/bin/systemctl", stopCommand}}));
        EXPECT_EQ(log->lines(), (std::vector<std::string>{
                                    "Unloading com.corvane.vestril.helper.service daemon", row.outcome}));
    }
}

} // namespace
} // namespace vestril::helper

/*
 * Checks the actions that run commands, scripts and policies, from their XML item to the reported
 * result, the log and the variable store. The tests go through outcome(), which builds the action,
 * runs it and waits for its reports, while a fake in place of the execution service answers at
 * once. A case is shaped beforehand through the fake's answer or the store; afterwards the fake's
 * requests, the store and a log recorder show what happened.
 */
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/ExecutionService.h"
#include "Application/Logging/Logger.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/LogRecorder.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using test::Reports;

// Answers every run with the output (or error) the test gives, and keeps what it was asked.
class FakeExecution : public ExecutionService {
public:
    // The completion is called before this returns, so no process or thread is needed. The chain
    // is kept apart from the display text, so that a test can check the exact words that would
    // run.
    void executeRawCommand(commander::ProcessChain processes, std::string displayText,
                           commandline::HelperCompletion completion) override {
        chains.push_back(std::move(processes));
        requests.push_back("command " + displayText);
        completion(answer);
    }
    void executeScript(std::string path, std::vector<std::string> arguments,
                       commandline::HelperCompletion completion) override {
        // Brackets around each argument show where it ends: "-n" and "Ada Lovelace" read "[-n]
        // [Ada Lovelace]", and a value split at its space would show as two.
        std::string request = "script " + path;
        for (const auto& argument : arguments) {
            request += " [" + argument + "]";
        }
        requests.push_back(request);
        completion(answer);
    }
    void executeJamfPolicy(std::string trigger, commandline::HelperCompletion completion) override {
        requests.push_back("policy " + trigger);
        completion(answer);
    }

    // Holds either an output or an error; a test that needs another answer sets it before calling
    // outcome().
    commandline::HelperResult answer = std::string("hello");
    std::vector<commander::ProcessChain> chains;
    std::vector<std::string> requests;
};

class ExecutionActionsTest : public testing::Test, protected test::ActionsFixture {
protected:
    // Member initializers run before this body, so the fake already exists when the environment
    // takes it.
    ExecutionActionsTest() { environment->execution = execution; }

    // Gives the value the action reported, or nothing when none came. Any count other than one
    // fails the test as well, so a completion reported twice is noticed.
    std::optional<bool> outcome(const std::string& actionXml) {
        const auto action = ActionFactory([this] { return shared(); }).dispatchable(actionItem(actionXml));
        Reports reports;
        test::run(*action, reports);
        const auto values = reports.wait();
        EXPECT_EQ(values.size(), 1U);
        return values.empty() ? std::nullopt : std::optional(values.front());
    }

    std::shared_ptr<FakeExecution> execution = std::make_shared<FakeExecution>();
};

const std::string command =
    "<key>Type</key><string>ExecuteCommand</string><key>Command</key><string>echo hello</string>";
const std::string variable = "<key>Variable</key><string>GREETING</string>";

TEST_F(ExecutionActionsTest, ACommandWithoutVariableLogsItsOutput) {
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(command), true);
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info, "Successfully executed command `echo hello`. Output:\nhello"}}));
    EXPECT_EQ(execution->requests, std::vector<std::string>{"command echo hello"});
}

// The single entry shows two things: the store has logged the new variable, and the action has
// left out its own line with the output.
TEST_F(ExecutionActionsTest, ACommandWithAVariableStoresItsOutputAndLogsOnlyTheStoresLine) {
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(command + variable), true);
    EXPECT_EQ(store.variables().at("GREETING"), "hello");
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_NE(
        recorder.entries().front().second.find("Successfully added a new variable [ GREETING: 'hello' ]"),
        std::string::npos);
}

// An output that itself reads as a placeholder is refused as a variable's value, and the action
// fails. Without a variable the same output is only logged, unfilled, and the action succeeds.
TEST_F(ExecutionActionsTest, AnOutputWithPlaceholdersIsNotStored) {
    execution->answer = std::string("${SECRET}");
    {
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(command + variable), false);
        EXPECT_EQ(store.variables().count("GREETING"), 0U);
        ASSERT_EQ(recorder.entries().size(), 1U);
        EXPECT_EQ(recorder.entries().front().second,
                  "The value of the variable 'GREETING' at 'ActionSets[0]' uses other variables, "
                  "which is "
                  "not allowed outside of 'General.Variables'.");
    }
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(command), true);
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries().front().second,
              "Successfully executed command `echo hello`. Output:\n${SECRET}");
}

TEST_F(ExecutionActionsTest, AFailureIsLoggedWithItsDescription) {
    execution->answer =
        failure(commandline::CommandLineError(commandline::CommandLineError::MissingFile{"/no/script.sh"}));
    // Taken from the error itself, so the test fixes the log line's beginning and not the wording
    // of the error.
    const auto description = execution->answer.error().description();
    test::LogRecorder recorder;
    EXPECT_EQ(outcome("<key>Type</key><string>ExecuteScript</string><key>ScriptPath</key><string>/no/"
                      "script.sh</string>" +
                      variable),
              false);
    EXPECT_EQ(recorder.entries(), (std::vector<test::LogRecorder::Entry>{
                                      {platform::LogLevel::warning,
                                       "Error while executing script at /no/script.sh: " + description}}));
}

// The value holds spaces and a pipe, yet it stays inside the one argument it fills. Only the pipe
// written in the command splits the line, so two processes are expected and not three.
TEST_F(ExecutionActionsTest, ValuesFilledIntoACommandLineStayTheWordsTheyFill) {
    store.setVariable("NAME", "Ada | rm -rf /tmp/x");
    EXPECT_EQ(outcome("<key>Type</key><string>ExecuteCommand</string><key>Command</key>"
                      "<string>echo \"Hello ${NAME}\" | tr a-z A-Z</string>"),
              true);
    ASSERT_EQ(execution->chains.size(), 1U);
    EXPECT_EQ(execution->chains.front(),
              (commander::ProcessChain{{"echo", {"Hello Ada | rm -rf /tmp/x"}}, {"tr", {"a-z", "A-Z"}}}));
}

TEST_F(ExecutionActionsTest, ScriptsAndPoliciesRunThroughTheHelperWithTheirValuesFilled) {
    store.setVariable("WHO", "Ada");
    EXPECT_EQ(
        outcome("<key>Type</key><string>ExecuteScript</string><key>ScriptPath</key><string>/opt/s.sh</string>"
                "<key>Arguments</key><array><string>-n</string><string>${WHO} Lovelace</string></array>"),
        true);
    // Made after the script has run, so the policy's line is the only one expected in it.
    test::LogRecorder recorder;
    EXPECT_EQ(
        outcome("<key>Type</key><string>ExecuteJamfPolicy</string><key>Name</key><string>setup</string>"),
        true);
    EXPECT_EQ(execution->requests,
              (std::vector<std::string>{"script /opt/s.sh [-n] [Ada Lovelace]", "policy setup"}));
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info, "Successfully executed jamf policy setup. Output:\nhello"}}));
}

// With no service there is no completion to wait for, so the failure has to be reported by the
// action itself.
TEST_F(ExecutionActionsTest, WithoutTheHelperTheActionStillReportsOnce) {
    environment->execution = nullptr;
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(command), false);
    ASSERT_EQ(recorder.entries().size(), 1U);
    // rfind from position 0 can match only at the very start; the reason after the prefix is left
    // open.
    EXPECT_EQ(recorder.entries().front().second.rfind("Error while executing command `echo hello`: ", 0), 0U);
}

} // namespace
} // namespace vestril::app

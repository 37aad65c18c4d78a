/*
 * Runs simple actions against fakes for the pasteboard, termination, sound and request services,
 * and checks what they report, log and do. The fixture's build turns an XML fragment into a
 * dispatchable action, and outcome runs it and waits for its single report. A test that needs a
 * service installs its fake in the shared environment before running the action. Two tests step
 * outside this path: UpdateVariable items are made by hand, and the sound test reads the reports
 * itself.
 */
#include "Application/Actions/APIRequestAction.h"
#include "Application/Actions/APIRequestSender.h"
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/SimpleActions.h"
#include "Application/Actions/SimplePasteboard.h"
#include "Application/Actions/TerminationActions.h"
#include "Application/Core/VestrilError.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Termination/AppTermination.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Configuration/Items/APIRequestItem.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using test::Reports;

std::string subject(const std::string& message) {
    return std::string(emoji(LogSubject::actions)) + " " + message;
}

// Clearing drops the stored text, so data holds something at the end only when setData came after
// clearContents.
class FakePasteboard : public SimplePasteboard {
public:
    void clearContents() override {
        cleared = true;
        data.reset();
    }
    // A refusal stores nothing, and the caller learns of it only from the returned false.
    bool setData(const std::string& text, std::string_view type) override {
        if (refuses) {
            return false;
        }
        data = text;
        dataType = std::string(type);
        return true;
    }

    bool refuses = false;
    bool cleared = false;
    std::optional<std::string> data;
    std::string dataType;
};

class FakeTermination : public AppTermination {
public:
    void terminateApplication() override { ++requests; }
    int requests = 0;
};

class SimpleActionsTest : public testing::Test, protected test::ActionsFixture {
protected:
    // The condition is empty by default; tests pass falseCondition to keep an action from doing
    // its work.
    std::shared_ptr<Dispatchable> build(const std::string& actionXml, const std::string& condition = {}) {
        return ActionFactory([this] { return shared(); }).dispatchable(actionItem(actionXml, condition));
    }
    // Runs the action and gives its one report.
    std::optional<bool> outcome(Dispatchable& action) {
        Reports reports;
        test::run(action, reports);
        const auto values = reports.wait();
        // A wrong count does not end the test, so an empty list is still handled below and gives
        // nullopt instead of reading the front of an empty vector.
        EXPECT_EQ(values.size(), 1U);
        return values.empty() ? std::nullopt : std::optional(values.front());
    }
};

TEST_F(SimpleActionsTest, LogWritesItsMessageWithTheVariablesOfTheMoment) {
    store.setVariable("NAME", "Ada");
    const auto action =
        build("<key>Type</key><string>Log</string><key>Message</key><string>Hello ${NAME}</string>");
    // NAME changes after the action was built. Hello Grace in the log shows that the variable is
    // resolved when the action runs; resolving it in build would give Hello Ada.
    store.setVariable("NAME", "Grace");
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(*action), true);
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries().front(),
              (test::LogRecorder::Entry{platform::LogLevel::info, "Hello Grace"}));
}

TEST_F(SimpleActionsTest, UpdateVariableWritesAnyVariableButTheBuiltInPlaceholders) {
    struct Row {
        std::string variable;
        bool written;
        test::LogRecorder::Entry log;
    };
    const std::vector<Row> rows{
        {"STEP",
         true,
         {platform::LogLevel::info, std::string(emoji(LogSubject::variables)) +
                                        " Successfully added a new variable [ STEP: 'done 42' ]"}},
        // The configuration refuses such an item; one made otherwise is refused when it runs.
        {"INSTALLATION_COMPLETE",
         false,
         {platform::LogLevel::warning,
          subject("Updating placeholders with the 'UpdateVariable' action is not allowed")}},
    };
    store.setVariable("CODE", "42");
    for (const auto& row : rows) {
        // Made without the XML path of build, so that a built-in placeholder gets as far as the
        // action.
        config::UpdateVariableAction item;
        item.variable->setValue(row.variable);
        // Resolved when the action runs: with CODE at 42, the log line for STEP reads done 42.
        item.newValue->setValue("done ${CODE}");
        Actions::UpdateVariable action(item, shared());
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(action), row.written) << row.variable;
        EXPECT_EQ(store.variables().count(row.variable), row.written ? 1U : 0U);
        EXPECT_EQ(recorder.entries(), std::vector<test::LogRecorder::Entry>{row.log});
    }
}

TEST_F(SimpleActionsTest, SaveInputsAndTerminateAppCallTheirServiceAndReportTrue) {
    int saves = 0;
    FakeTermination termination;
    environment->saveInputs = [&saves] { ++saves; };
    environment->termination = [&termination]() -> AppTermination& { return termination; };
    // The pointer from build is a temporary that lasts until the whole statement ends, so the
    // action stays alive while outcome waits for its report.
    EXPECT_EQ(outcome(*build("<key>Type</key><string>SaveInputs</string>")), true);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(outcome(*build("<key>Type</key><string>TerminateApp</string>")), true);
    EXPECT_EQ(termination.requests, 1);
    // A false condition gives the report false and leaves the request count at 1.
    EXPECT_EQ(outcome(*build("<key>Type</key><string>TerminateApp</string>", test::falseCondition)), false);
    EXPECT_EQ(termination.requests, 1);
}

TEST_F(SimpleActionsTest, PlaySoundReportsWhenTheSoundStartedOrFalseWhenNoneLoaded) {
    struct Row {
        std::string sound;
        bool loads;
    };
    for (const Row& row : {Row{"", true}, Row{"/no/such/sound.wav", false}}) {
        std::vector<std::string> played;
        // Returning false means that nothing was loaded. The delegate is not called in that case,
        // so the action has to report false itself.
        environment->playSound = [&](std::string_view sound, std::function<void(bool)> delegate) {
            played.emplace_back(sound);
            if (!row.loads) {
                return false;
            }
            delegate(true);
            // A second end of the same sound must not reach the dispatcher.
            delegate(false);
            return true;
        };
        Reports reports;
        test::run(*build("<key>Type</key><string>PlaySound</string><key>SoundNameOrFilePath</key><string>" +
                         row.sound + "</string>"),
                  reports);
        // One value is expected although the fake calls its delegate twice: the first call, with
        // true, counts. The fake calls it before returning, and the values are read without
        // waiting.
        EXPECT_EQ(reports.values(), std::vector<bool>{row.loads}) << row.sound;
        EXPECT_EQ(played, std::vector<std::string>{row.sound});
    }
}

TEST_F(SimpleActionsTest, CopyToClipboardCopiesAndLogsOnlyWhenAsked) {
    struct Row {
        std::string logKey;
        bool refuses;
        std::optional<bool> expected;
        std::vector<test::LogRecorder::Entry> log;
    };
    // The Log key governs the message about a successful copy. The third row leaves it out and
    // still expects the warning about the failed one.
    const std::vector<Row> rows{
        {"<key>Log</key><false/>", false, true, {}},
        {"<key>Log</key><true/>",
         false,
         true,
         {{platform::LogLevel::info, subject("Successfully copied \"code 42\" to the clipboard")}}},
        {"",
         true,
         false,
         {{platform::LogLevel::warning, "Unable to convert \"code 42\" to copy it to the clipboard"}}},
    };
    for (const auto& row : rows) {
        auto pasteboard = std::make_shared<FakePasteboard>();
        pasteboard->refuses = row.refuses;
        environment->pasteboard = [pasteboard] { return pasteboard; };
        store.setVariable("CODE", "42");
        const auto action = build(
            "<key>Type</key><string>CopyToClipboard</string><key>Text</key><string>code ${CODE}</string>" +
            row.logKey);
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(*action), row.expected) << row.logKey;
        EXPECT_EQ(recorder.entries(), row.log) << row.logKey;
        // The old contents are cleared even when the new text is then refused, so a failed copy
        // leaves the pasteboard empty.
        EXPECT_TRUE(pasteboard->cleared);
        EXPECT_EQ(pasteboard->data, row.refuses ? std::nullopt : std::optional<std::string>("code 42"));
    }
}

TEST_F(SimpleActionsTest, TerminationActionsSendTheirEventOrLogWhyNot) {
    std::vector<TerminationEvent> sent;
    bool refuse = false;
    // Captures refuse by reference, so setting it further down changes what the function already
    // installed does.
    environment->sendTerminationEvent = [&](TerminationEvent event) {
        if (refuse) {
            throw VestrilError(VestrilError::UnderlyingError{"refused"});
        }
        sent.push_back(event);
    };
    EXPECT_EQ(outcome(*build("<key>Type</key><string>LogoutUser</string>")), true);
    EXPECT_EQ(outcome(*build("<key>Type</key><string>AsleepComputer</string>", test::falseCondition)), false);
    // Only logout arrived; the sleep action was held back by its false condition.
    EXPECT_EQ(sent, std::vector<TerminationEvent>{TerminationEvent::logout});
    refuse = true;
    // Created after the first two actions, so it holds just the line for the refused restart.
    test::LogRecorder recorder;
    EXPECT_EQ(outcome(*build("<key>Type</key><string>RestartComputer</string>")), false);
    ASSERT_EQ(recorder.entries().size(), 1U);
    // The exception does not leave the action: it becomes a false report and a warning with the
    // error's own description.
    EXPECT_EQ(recorder.entries().front().first, platform::LogLevel::warning);
    EXPECT_EQ(recorder.entries().front().second,
              VestrilError(VestrilError::UnderlyingError{"refused"}).description());
}

class FakeSender : public APIRequestSender {
public:
    // Calls completion before it returns. An endpoint without a raw value is kept as empty text,
    // so it still counts as one request.
    void send(const config::APIRequestItem& request, std::function<void(bool)> completion) override {
        endpoints.push_back(request.endpoint->rawValue().value_or(""));
        completion(succeeds);
    }
    bool succeeds = true;
    std::vector<std::string> endpoints;
};

TEST_F(SimpleActionsTest, SendRequestLogsAndReportsTheSendersOutcome) {
    auto sender = std::make_shared<FakeSender>();
    environment->apiRequests = sender;
    const std::string xml = "<key>Type</key><string>SendRequest</string><key>Request</key><dict>"
                            "<key>Endpoint</key><string>https://example.com/a</string></dict>";
    for (const bool succeeds : {true, false}) {
        sender->succeeds = succeeds;
        test::LogRecorder recorder;
        EXPECT_EQ(outcome(*build(xml)), succeeds);
        ASSERT_EQ(recorder.entries().size(), 1U);
        // The two blanks before "with" belong to the expected text; the request in the XML has an
        // endpoint and nothing else.
        const std::string description = "request  with endpoint https://example.com/a";
        const test::LogRecorder::Entry expected =
            succeeds
                ? test::LogRecorder::Entry{platform::LogLevel::info,
                                           "Successfully sent " + description + " and retrieved result"}
                : test::LogRecorder::Entry{platform::LogLevel::warning, "Unsuccessfully sent " + description};
        EXPECT_EQ(recorder.entries().front(), expected);
    }
    // The loop sent two requests; an action with a false condition must not add a third.
    EXPECT_EQ(outcome(*build(xml, test::falseCondition)), false);
    EXPECT_EQ(sender->endpoints.size(), 2U);
}

} // namespace
} // namespace vestril::app

/*
 * Checks the action that displays a user notification, and the manager that turns a pressed
 * notification button into a custom trigger. A fake center stands in for the system's: it records
 * each request and answers at once with the results a test has set. The fixture builds the action
 * from configuration keys, runs it and returns what it reported, so a test can compare the report,
 * the recorded calls and the log.
 */
#include "Application/Actions/ActionFactory.h"
#include "Application/Actions/CustomTriggerHandler.h"
#include "Application/Actions/NotificationAction.h"
#include "Application/Actions/UserNotificationCenter.h"
#include "Application/Logging/LogSubject.h"
#include "Application/tests/ActionsTestSupport.h"
#include "Application/tests/LogRecorder.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using test::Reports;

// Records every call in order and answers as told.
class FakeCenter : public UserNotificationCenter {
public:
    void removeAllDeliveredNotifications() override { calls.push_back("removeDelivered"); }
    void removeAllPendingNotificationRequests() override { calls.push_back("removePending"); }
    // Calls the completion before returning, so the rest of the action runs within this call. A
    // refusal passes on authorizationError, which may be empty.
    void requestAuthorization(AuthorizationCompletion completion) override {
        calls.push_back("authorization");
        completion(grants, grants ? std::nullopt : authorizationError);
    }
    // Replaces the earlier categories and does not add to them, so a test sees just those set
    // last.
    void setNotificationCategories(std::vector<NotificationCategory> newCategories) override {
        calls.push_back("categories");
        categories = std::move(newCategories);
    }
    // Keeps the request even when addError makes the answer a failure, so a test can still look at
    // what was asked for.
    void addNotificationRequest(NotificationRequest request, AddCompletion completion) override {
        calls.push_back("add");
        requests.push_back(std::move(request));
        completion(addError);
    }
    // Holds a single handler, so the one set last is the one that gets the responses.
    void setResponseHandler(ResponseHandler handler) override { responseHandler = std::move(handler); }

    bool grants = true;
    std::optional<std::string> authorizationError;
    std::optional<std::string> addError;
    std::vector<std::string> calls;
    std::vector<NotificationCategory> categories;
    std::vector<NotificationRequest> requests;
    ResponseHandler responseHandler;
};

// Notes the names of the triggers it is asked to run and runs nothing.
class RecordingHandler : public CustomTriggerHandler {
public:
    void dispatchSetsFor(const std::string& customTrigger) override { triggers.push_back(customTrigger); }
    std::vector<std::string> triggers;
};

// The text as the log holds it, with the emoji of the actions subject and a space in front.
std::string subject(const std::string& message) {
    return std::string(emoji(LogSubject::actions)) + " " + message;
}

class NotificationActionTest : public testing::Test, protected test::ActionsFixture {
protected:
    // The fake is created by its member initializer before this body runs, so the environment has
    // it before an action is built.
    NotificationActionTest() { environment->notifications = center; }

    // Returns the action's reports in a list, so comparing it with one value also shows that the
    // action reported exactly once.
    std::vector<bool> run(const std::string& keys, const std::string& condition = {}) {
        const auto action = ActionFactory([this] { return shared(); })
                                .dispatchable(actionItem(
                                    "<key>Type</key><string>DisplayNotification</string>" + keys, condition));
        Reports reports;
        test::run(*action, reports);
        return reports.wait();
    }

    std::shared_ptr<FakeCenter> center = std::make_shared<FakeCenter>();
};

TEST_F(NotificationActionTest, AMinimalNotificationHasAnEmptyBodyTheDefaultSoundAndNoButtons) {
    EXPECT_EQ(run("<key>Title</key><string>Welcome</string>"), std::vector<bool>{true});
    // The order matters: old notifications are cleared before authorisation is asked for, and the
    // category is set before the request that names it.
    EXPECT_EQ(center->calls, (std::vector<std::string>{"removeDelivered", "removePending", "authorization",
                                                       "categories", "add"}));
    EXPECT_EQ(center->categories, (std::vector<NotificationCategory>{{"vestril-general-notification", {}}}));
    ASSERT_EQ(center->requests.size(), 1U);
    const auto& request = center->requests.front();
    EXPECT_EQ(request.title, "Welcome");
    EXPECT_EQ(request.body, "");
    EXPECT_EQ(request.soundName, std::nullopt);
    EXPECT_EQ(request.categoryIdentifier, "vestril-general-notification");
    // Only the length is checked, because the identifier differs from one notification to the
    // next.
    EXPECT_EQ(request.identifier.size(), 36U);
}

TEST_F(NotificationActionTest, ButtonsCarryTheirTriggerNamesAndEveryNotificationReplacesTheCategory) {
    // Set before the action runs, so the title "Hi ${WHO}" becomes "Hi Ada" in the request.
    store.setVariable("WHO", "Ada");
    run("<key>Title</key><string>Hi ${WHO}</string><key>Body</key><string>b</string><key>SoundName</key>"
        "<string>bell</string><key>Actions</key><array><dict><key>Title</key><string>Go</"
        "string><key>Trigger</key>"
        "<string>Next</string></dict><dict><key>Title</key><string>Later</string><key>Trigger</key>"
        "<string>Snooze</string></dict></array>");
    // This notification has no buttons, so the category it sets takes the place of the one with
    // "Go" and "Later".
    run("<key>Title</key><string>Second</string>");
    EXPECT_EQ(center->requests.at(0).title, "Hi Ada");
    EXPECT_EQ(center->requests.at(0).body, "b");
    EXPECT_EQ(center->requests.at(0).soundName, "bell");
    EXPECT_NE(center->requests.at(0).identifier, center->requests.at(1).identifier);
    // Only the second one's category is left, without buttons.
    EXPECT_EQ(center->categories, (std::vector<NotificationCategory>{{"vestril-general-notification", {}}}));
}

// A refused authorisation is only a warning: the request is still added and the action succeeds.
// The action fails only when adding the request fails.
TEST_F(NotificationActionTest, RefusalsAreLoggedAndOnlyARefusedRequestFails) {
    center->grants = false;
    center->authorizationError = "denied";
    {
        // Has a scope of its own, so it is gone before the second recorder is made.
        test::LogRecorder recorder;
        EXPECT_EQ(run("<key>Title</key><string>t</string>"), std::vector<bool>{true});
        EXPECT_EQ(recorder.entries(),
                  (std::vector<test::LogRecorder::Entry>{
                      {platform::LogLevel::warning, subject("User notification not authorised. denied")}}));
    }
    // Authorisation is still refused but now gives no reason, so the log must say "Unknown error."
    // The failed request then adds a second warning.
    center->authorizationError.reset();
    center->addError = "no service";
    test::LogRecorder recorder;
    EXPECT_EQ(run("<key>Title</key><string>t</string>"), std::vector<bool>{false});
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::warning, subject("User notification not authorised. Unknown error.")},
                  {platform::LogLevel::warning, subject("Unable to display notification. no service")}}));
}

TEST_F(NotificationActionTest, AFalseConditionShowsNothing) {
    EXPECT_EQ(run("<key>Title</key><string>t</string>", test::falseCondition), std::vector<bool>{false});
    // The condition is tested before anything else, so not even the earlier notifications are
    // removed.
    EXPECT_TRUE(center->calls.empty());
}

TEST_F(NotificationActionTest, AButtonFiresItsTriggerAndTheNotificationItselfFiresNothing) {
    auto handler = std::make_shared<RecordingHandler>();
    FakeCenter responses;
    // Creating the manager sets the response handler on the center, and the test then calls that
    // handler as if a button had been pressed.
    TriggerNotificationActionsManager manager(responses, [handler] { return handler; });
    ASSERT_TRUE(responses.responseHandler);
    test::LogRecorder recorder;
    responses.responseHandler("Next");
    // A click on the notification itself comes with the default identifier, which names no
    // trigger, so it is logged and not passed on.
    responses.responseHandler(std::string(defaultNotificationActionIdentifier));
    EXPECT_EQ(handler->triggers, std::vector<std::string>{"Next"});
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::warning, subject("Received notification default notification "
                                                        "response. A trigger name should have been set.")}}));
    // Takes the place of the first manager's handler. With no trigger handler to give the name to,
    // the response must simply end.
    TriggerNotificationActionsManager withoutHandler(responses, [] { return nullptr; });
    responses.responseHandler("Next");
}

} // namespace
} // namespace vestril::app

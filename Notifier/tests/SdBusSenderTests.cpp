/*
 * Posts the same notifications through the tool's sender in core and through the Qt sender, then
 * checks that the application's subscriptions receive equal D-Bus signals from both. Both senders
 * and the subscriptions share one session bus, so the fixture requires a live connection before a
 * case starts. A separate test points the bus address at a path without a socket and checks the
 * error text that post hands back.
 */
#include "Notifier/Core/PostService.h"
#include "Notifier/NotificationName.h"
#include "Notifier/NotificationSignal.h"
#include "Notifier/PostService.h"
#include "Notifier/SignalSubscription.h"
#include "Notifier/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <cstdlib>

namespace vestril::notifier {
namespace {

using State = AppMonitorUpdate::State;

// The tool's sd-bus sender and the application's Qt side, on the private session bus of the test run.
class SdBusSenderTest : public ::testing::Test {
protected:
    // The application object comes first because Qt's D-Bus delivery needs one. The use of D-Bus
    // is noted before the connection is touched, so that tests which fork later in this process
    // skip themselves.
    void SetUp() override {
        test::application();
        test::noteDBusUse();
        ASSERT_TRUE(PostService::center().isConnected()) << "run the tests inside dbus-run-session";
    }
};

TEST_F(SdBusSenderTest, TheApplicationReceivesFromTheToolWhatItsOwnSenderWouldSend) {
    struct Case {
        const char* label;
        Result<core::Notification, core::SerializationError> sent;
        Result<Notification, SerializationError> same;
    };
    const std::vector<Case> cases{
        {"monitor update", core::Notification::monitorUpdate(State::installed, "Google Chrome – Ünïcode"),
         Notification::monitorUpdate(State::installed, QStringLiteral("Google Chrome – Ünïcode"))},
        {"custom trigger", core::Notification::customTrigger("welcome done"),
         Notification::customTrigger(QStringLiteral("welcome done"))},
        {"no package", core::Notification(std::string(core::NotificationName::customTrigger)),
         Notification(NotificationName::customTrigger())},
    };

    // The raw signals, as the application's subscriptions deliver them.
    std::vector<QDBusMessage> received;
    // Both subscriptions append to the same vector, so the counts awaited below cover either
    // signal name.
    const auto record = [&received](const QDBusMessage& message) { received.push_back(message); };
    const SignalSubscription updates(PostService::center(), NotificationName::monitorUpdate(), record);
    const SignalSubscription triggers(PostService::center(), NotificationName::customTrigger(), record);
    ASSERT_TRUE(updates.isConnected());
    ASSERT_TRUE(triggers.isConnected());

    for (const auto& testCase : cases) {
        // Building a notification can fail, and value() may only be called on a success, so a
        // failed build ends the test here.
        ASSERT_TRUE(testCase.sent && testCase.same) << testCase.label;
        received.clear();
        const auto failure = core::PostService::post(testCase.sent.value());
        ASSERT_FALSE(failure) << testCase.label << ": " << failure->message;
        // Waiting for the first signal before the second sender posts fixes the order: index 0 is
        // the tool's message and index 1 the application's.
        ASSERT_TRUE(test::waitUntil([&] { return received.size() == 1; })) << testCase.label;
        ASSERT_FALSE(PostService::post(testCase.same.value(), PostService::center())) << testCase.label;
        ASSERT_TRUE(test::waitUntil([&] { return received.size() == 2; })) << testCase.label;

        const QDBusMessage& fromTool = received[0];
        const QDBusMessage& fromApplication = received[1];
        EXPECT_EQ(fromTool.path(), fromApplication.path()) << testCase.label;
        EXPECT_EQ(fromTool.interface(), fromApplication.interface()) << testCase.label;
        EXPECT_EQ(fromTool.member(), fromApplication.member()) << testCase.label;
        EXPECT_EQ(fromTool.signature(), QStringLiteral("a{sv}")) << testCase.label;
        EXPECT_EQ(fromTool.signature(), fromApplication.signature()) << testCase.label;
        const auto toolNotification = NotificationSignal::notificationFrom(fromTool);
        const auto applicationNotification = NotificationSignal::notificationFrom(fromApplication);
        ASSERT_TRUE(toolNotification && applicationNotification) << testCase.label;
        EXPECT_EQ(toolNotification->name(), testCase.same.value().name()) << testCase.label;
        // Checked on its own because two absent user infos could compare equal on the next line
        // and hide a loss on both sides. It covers the case without a package too.
        ASSERT_TRUE(toolNotification->userInfo()) << testCase.label;
        EXPECT_EQ(toolNotification->userInfo(), applicationNotification->userInfo()) << testCase.label;
    }
    // The package reads back as the message the tool was given.
    received.clear();
    ASSERT_FALSE(core::PostService::post(core::Notification::monitorUpdate(State::failed, "Safari").value()));
    ASSERT_TRUE(test::waitUntil([&] { return !received.empty(); }));
    const auto update = NotificationSignal::notificationFrom(received[0])->package<AppMonitorUpdate>();
    ASSERT_TRUE(update);
    EXPECT_EQ(update.value(), (AppMonitorUpdate{State::failed, QStringLiteral("Safari")}));
}

TEST(SdBusSenderWithoutBusTest, ReportsTheMissingBusWithTheSendersText) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = address != nullptr ? address : "";
    const test::TemporaryFolder nowhere;
    // The folder is newly made and holds no "bus", so a connection to this address has nothing to
    // reach.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (nowhere.path() / "bus").string()).c_str(), 1);
    const auto failure = core::PostService::post(core::Notification::customTrigger("welcome").value());
    // Put back before the assertions: a failing ASSERT returns from the test and would otherwise
    // leave the dead address to the rest of the process.
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    ASSERT_TRUE(failure);
    // rfind with position 0 can match only at the very start, so this is a prefix check. The
    // system's reason after the colon is left open.
    EXPECT_EQ(failure->message.rfind("Unable to connect to the session bus: ", 0), 0U) << failure->message;
}

} // namespace
} // namespace vestril::notifier

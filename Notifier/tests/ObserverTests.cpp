/*
 * Runs Observer and PostService against a real session bus, from posting a signal to the call of
 * the handler. A Recorder collects the results and threads of the handler calls, and each test
 * waits on it because delivery is asynchronous. Observers must exist before anything is posted,
 * since the bus does not keep signals for later subscribers. Where a test claims that nothing more
 * arrives, it lets some time pass before it counts.
 */
#include "Notifier/Observer.h"
#include "Notifier/PostService.h"
#include "Notifier/PropertyListCoder.h"
#include "Notifier/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusMetaType>

namespace vestril::notifier {
namespace {

using State = AppMonitorUpdate::State;
using test::Recorder;

// Every case runs on the private session bus that the test run starts.
class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::application();
        test::noteDBusUse();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a run without a bus
        // reports this hint instead of a row of timeouts.
        ASSERT_TRUE(PostService::center().isConnected()) << "run the tests inside dbus-run-session";
    }

    // A failed ASSERT leaves only this helper. The calling test is marked as failed but continues,
    // and then usually fails at its next wait.
    static void post(const Result<Notification, SerializationError>& notification) {
        ASSERT_TRUE(notification);
        const auto failure = PostService::post(notification.value());
        ASSERT_FALSE(failure) << failure->message.toStdString();
    }

    // Bypasses PostService::post so that signals of a shape it would not build can be sent. There
    // is no round trip to confirm arrival.
    static void send(QDBusMessage signal) { ASSERT_TRUE(PostService::center().send(signal)); }

    // Creates a new message on each call, so arguments appended to one signal do not show up in
    // another.
    static QDBusMessage monitorUpdateSignal() {
        return QDBusMessage::createSignal(QStringLiteral("/com/corvane/vestril"),
                                          QStringLiteral("com.corvane.vestril"),
                                          QStringLiteral("monitorUpdate"));
    }
};

TEST_F(ObserverTest, EachMessageMakesTheRoundTripThroughARealSignal) {
    // Recorders are declared before the observers, and so are destroyed after them; a handler
    // cannot outlive the recorder it writes to.
    Recorder<AppMonitorUpdate> updates;
    Recorder<CustomTrigger> triggers;
    const auto updateObserver = Observer<AppMonitorUpdate>::monitorUpdate(updates.handler());
    const auto triggerObserver = Observer<CustomTrigger>::customTrigger(triggers.handler());
    ASSERT_TRUE(updateObserver->isRegistered());
    ASSERT_TRUE(triggerObserver->isRegistered());
    EXPECT_EQ(updateObserver->notificationName(), QStringLiteral("com.corvane.vestril.monitorUpdate"));
    EXPECT_EQ(triggerObserver->notificationName(), QStringLiteral("com.corvane.vestril.customTrigger"));

    // Posted in the opposite order to the waits below, which is harmless because each message type
    // has its own recorder.
    post(Notification::customTrigger(QStringLiteral("welcome done")));
    post(Notification::monitorUpdate(State::installing, QStringLiteral("Safari")));
    ASSERT_TRUE(updates.waitForCount(1));
    ASSERT_TRUE(triggers.waitForCount(1));
    // The condition never holds, so this uses up the 100 ms and gives a duplicate or wrongly
    // routed signal time to arrive before the counts are checked.
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));

    ASSERT_EQ(updates.results().size(), 1U);
    ASSERT_TRUE(updates.results()[0]);
    EXPECT_EQ(updates.results()[0].value(), (AppMonitorUpdate{State::installing, QStringLiteral("Safari")}));
    ASSERT_EQ(triggers.results().size(), 1U);
    ASSERT_TRUE(triggers.results()[0]);
    EXPECT_EQ(triggers.results()[0].value().name, QStringLiteral("welcome done"));

    // Registered on the main thread, called on the main thread.
    EXPECT_EQ(updates.threads()[0], QCoreApplication::instance()->thread());
    EXPECT_EQ(triggers.threads()[0], QCoreApplication::instance()->thread());
}

TEST_F(ObserverTest, PackagesThatCannotBeReadReachTheHandlerAsFailures) {
    struct Case {
        const char* label;
        std::optional<QVariantMap> userInfo;
        QString failure;
    };
    const QByteArray badState =
        PropertyListCoder::encode({{QStringLiteral("state"), QStringLiteral("done")},
                                   {QStringLiteral("name"), QStringLiteral("Safari")}})
            .value();
    // A valid property list without "name", so decoding succeeds and only making the message from
    // it fails.
    const QByteArray noName =
        PropertyListCoder::encode({{QStringLiteral("state"), QStringLiteral("installed")}}).value();
    const std::vector<Case> cases{
        {"no user info", std::nullopt, QStringLiteral("No package value in the user info")},
        {"package that is a text", QVariantMap{{QStringLiteral("package"), QStringLiteral("Safari")}},
         QStringLiteral("No package value in the user info")},
        {"state outside the four", QVariantMap{{QStringLiteral("package"), badState}},
         QStringLiteral("The data in the user info is not convertible to AppMonitorUpdate")},
        {"no name", QVariantMap{{QStringLiteral("package"), noName}},
         QStringLiteral("The data in the user info is not convertible to AppMonitorUpdate")},
    };
    // A single observer receives all rows, and results are matched to rows by index. This works
    // because the bus keeps the order of signals from one sender.
    Recorder<AppMonitorUpdate> updates;
    const auto observer = Observer<AppMonitorUpdate>::monitorUpdate(updates.handler());
    for (const auto& testCase : cases) {
        post(Notification(NotificationName::monitorUpdate(), testCase.userInfo));
    }
    // Waiting for the full count also guards the loop, which would otherwise index past the
    // recorded results.
    ASSERT_TRUE(updates.waitForCount(cases.size()));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        ASSERT_FALSE(updates.results()[index]) << cases[index].label;
        EXPECT_EQ(updates.results()[index].error().message, cases[index].failure) << cases[index].label;
    }
}

TEST_F(ObserverTest, SomethingThatIsNoNotificationCannotBeRetrieved) {
    Recorder<CustomTrigger> triggers;
    const auto observer = Observer<CustomTrigger>::customTrigger(triggers.handler());
    // Passed straight to receive, because the subscription matches only signals and a method call
    // would not come through it. The handler runs before receive returns, so no wait is needed.
    observer->receive(QDBusMessage::createMethodCall(
        QStringLiteral("com.corvane.vestril"), QStringLiteral("/com/corvane/vestril"),
        QStringLiteral("com.corvane.vestril"), QStringLiteral("customTrigger")));
    ASSERT_EQ(triggers.results().size(), 1U);
    EXPECT_EQ(triggers.results()[0].error().message,
              QStringLiteral("Received notification but cannot retrieve it"));
}

TEST_F(ObserverTest, SignalsOfAnotherShapeNeverReachTheHandler) {
    // QtDBus can only marshal a map type it knows; registered, this one goes out as "a{ss}" and
    // not as the "a{sv}" of a QVariantMap.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    Recorder<AppMonitorUpdate> updates;
    const auto observer = Observer<AppMonitorUpdate>::monitorUpdate(updates.handler());

    // What dbus-send emits for a dictionary of texts, then no argument, then two arguments.
    QDBusMessage texts = monitorUpdateSignal();
    texts << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("package"), QStringLiteral("x")}});
    send(texts);
    send(monitorUpdateSignal());
    QDBusMessage twoArguments = monitorUpdateSignal();
    // The first argument alone would fit; the additional text changes the signature, and that is
    // enough to keep the signal from the handler.
    twoArguments << QVariantMap{} << QStringLiteral("extra");
    send(twoArguments);
    // Signals from one sender arrive in order: once this one is in, the others were passed over.
    post(Notification::monitorUpdate(State::failed, QStringLiteral("Safari")));

    ASSERT_TRUE(updates.waitForCount(1));
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    // Exactly one result, and the comparison below shows it to be the last signal posted, not one
    // of the three before it.
    ASSERT_EQ(updates.results().size(), 1U);
    EXPECT_EQ(updates.results()[0].value(), (AppMonitorUpdate{State::failed, QStringLiteral("Safari")}));
}

TEST_F(ObserverTest, AReleasedObserverReceivesNothingMore) {
    Recorder<CustomTrigger> released;
    // The control: it proves that the later signals were really delivered, so silence at the
    // released observer means something.
    Recorder<CustomTrigger> kept;
    auto releasedObserver = Observer<CustomTrigger>::customTrigger(released.handler());
    const auto keptObserver = Observer<CustomTrigger>::customTrigger(kept.handler());

    post(Notification::customTrigger(QStringLiteral("first")));
    ASSERT_TRUE(kept.waitForCount(1));
    // Both must have the first signal before the release; otherwise it could still be on its way
    // and the final count of 1 would not hold.
    ASSERT_TRUE(released.waitForCount(1));

    releasedObserver.reset();
    post(Notification::customTrigger(QStringLiteral("second")));
    post(Notification::customTrigger(QStringLiteral("third")));
    // The three posts must all reach the kept observer, while the released one stays at the single
    // result from before reset.
    ASSERT_TRUE(kept.waitForCount(3));
    test::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(released.results().size(), 1U);
    EXPECT_EQ(kept.results()[2].value().name, QStringLiteral("third"));
}

TEST_F(ObserverTest, NothingGoesThroughAConnectionWithoutABus) {
    // Nothing listens at this path, so the connection object exists but is not connected. It has a
    // name of its own and leaves the shared session bus connection alone.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/vestril/bus"), QStringLiteral("nowhere"));
    Recorder<CustomTrigger> triggers;
    const Observer<CustomTrigger> observer(NotificationName::customTrigger(), triggers.handler(), nowhere);
    EXPECT_FALSE(observer.isRegistered());

    const auto failure =
        PostService::post(Notification::customTrigger(QStringLiteral("welcome")).value(), nowhere);
    ASSERT_TRUE(failure);
    // Only the beginning is compared, as the rest of the text comes from the D-Bus library.
    EXPECT_TRUE(failure->message.startsWith(QStringLiteral("Unable to connect to the session bus: ")))
        << failure->message.toStdString();
    // Qt keeps a named connection registered until it is removed, and this frees the name again.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

TEST_F(ObserverTest, ANameThatIsNoSignalNameIsNotPosted) {
    // "vestril" has no dot and so yields no valid interface and member. The prefix of the error
    // shows that the connection check passed and that sending is what failed.
    const auto failure = PostService::post(Notification(QStringLiteral("vestril"), QVariantMap{}));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->message.startsWith(QStringLiteral("Unable to send vestril: ")))
        << failure->message.toStdString();
}

} // namespace
} // namespace vestril::notifier

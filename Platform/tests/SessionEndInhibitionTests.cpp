/*
 * Drives SessionEndInhibition against one object that plays both the desktop portal and logind on
 * the test's bus. The portal's hold is followed through its recorded Inhibit and Close calls,
 * logind's through a pipe that reaches its end when the descriptor is closed. The tests cover a
 * hold that is answered and then released, a release straight after the hold, and services that
 * are absent. The fixture offers the services each test needs and takes them off the shared
 * connection afterwards.
 */
#include "Platform/Session/SessionEndInhibition.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// The desktop portal's inhibitor and logind's, on the test's private bus: each keeps the calls it
// received; logind hands out the write end of a pipe and keeps the read end, which ends when every
// copy of the write end is closed.
class FakeSessionServices : public QDBusVirtualObject {
public:
    Calls calls;
    // Read end of the latest pipe, or -1 while logind has not been asked.
    int logindEnd = -1;

    ~FakeSessionServices() override {
        if (logindEnd >= 0) {
            ::close(logindEnd);
        }
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QVariantList arguments = message.arguments();
        if (message.interface() == QStringLiteral("org.freedesktop.portal.Inhibit")) {
            // The options arrive as a packed D-Bus value inside the variant, and qdbus_cast
            // unpacks them into a map.
            const auto options = qdbus_cast<QVariantMap>(arguments.value(2));
            // Notes only that a token is present, not its text, so the expected call can be
            // written down in advance.
            calls.push_back("portal Inhibit " + arguments.value(0).toString().toStdString() + " " +
                            std::to_string(arguments.value(1).toUInt()) + " " +
                            options.value(QStringLiteral("reason")).toString().toStdString() +
                            (options.contains(QStringLiteral("handle_token")) ? " with token" : ""));
            // A later Close has to name this path. It lies below the registered portal path, so
            // that call comes back to this object too.
            return connection.send(message.createReply(QVariant::fromValue(
                QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1")))));
        }
        if (message.interface() == QStringLiteral("org.freedesktop.portal.Request")) {
            calls.push_back("portal Close " + message.path().toStdString());
            return connection.send(message.createReply());
        }
        if (message.interface() == QStringLiteral("org.freedesktop.login1.Manager")) {
            std::string call = "logind Inhibit";
            // Joins all arguments with spaces, which lets the test compare the whole request as
            // one string.
            for (const QVariant& argument : arguments) {
                call += " " + argument.toString().toStdString();
            }
            calls.push_back(call);
            int ends[2];
            // O_NONBLOCK keeps the read in logindReleased() from blocking the test.
            EXPECT_EQ(::pipe2(ends, O_NONBLOCK), 0);
            logindEnd = ends[0];
            // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original is
            // closed at once. Left open, it would count as one more writer and the pipe would not
            // reach its end.
            const QDBusUnixFileDescriptor descriptor(ends[1]);
            ::close(ends[1]);
            return connection.send(message.createReply(QVariant::fromValue(descriptor)));
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // Whether every holder of logind's descriptor has closed it.
    bool logindReleased() const {
        // With a writer still open and nothing written, poll returns 0 at once and the result is
        // false. After the last writer closes, poll reports the hang-up and read returns 0, the
        // end of the file. A descriptor of -1 is ignored by poll, so the result is also false
        // before logind is asked.
        pollfd end{logindEnd, POLLIN, 0};
        char byte;
        return ::poll(&end, 1, 0) == 1 && ::read(logindEnd, &byte, 1) == 0;
    }
};

class SessionEndInhibitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::coreApplication();
        ASSERT_TRUE(bus.isConnected()) << "run the tests inside dbus-run-session";
    }

    // Both services on the private bus, or only those named.
    void offer(bool portal, bool logind) {
        // The object is registered before the name, so a call sent as soon as the name appears
        // finds something to answer it. The portal needs SubPath because its calls go to paths
        // below the registered one; logind is called on exactly its own path.
        if (portal) {
            ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal"), &services,
                                                  QDBusConnection::SubPath));
            ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        }
        if (logind) {
            ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &services));
            ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));
        }
    }

    // Takes off both objects and both names whether or not offer() put them there, which lets the
    // last test call it between its cases.
    void TearDown() override {
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal"), QDBusConnection::UnregisterTree);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    }

    // The same connection fills both places, so one bus serves for the two that the inhibition is
    // given.
    SessionEndInhibition::Buses buses() const { return {bus, bus}; }

    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeSessionServices services;
    // How often the callback handed to the inhibition has run.
    int silences = 0;
};

TEST_F(SessionEndInhibitionTest, HoldsThroughThePortalAndLogindAndLetsBothGo) {
    offer(true, true);
    SessionEndInhibition inhibition(
        QStringLiteral("Vestril"), QStringLiteral("Setup in progress"), [this] { ++silences; }, buses());
    inhibition.hold(QStringLiteral("x11:4a0001"));
    ASSERT_TRUE(test::waitUntil([&] { return services.calls.size() == 2; }, 10s));
    // The two services may be asked in either order; sorting puts logind's call first.
    std::sort(services.calls.begin(), services.calls.end());
    EXPECT_EQ(
        services.calls,
        (Calls{"logind Inhibit shutdown:sleep:handle-power-key:handle-suspend-key:handle-lid-switch Vestril "
               "Setup in progress block",
               "portal Inhibit x11:4a0001 7 Setup in progress with token"}));
    // A condition that stays false turns the event loop for the full 200 ms, time for logind's
    // answer to arrive and for a descriptor dropped too early to show.
    test::waitUntil([] { return false; }, 200ms);
    EXPECT_FALSE(services.logindReleased()) << "held while the descriptor is open";

    services.calls.clear();
    inhibition.release();
    // The Close is expected by the time release() returns, as no event loop turns in between.
    EXPECT_EQ(services.calls, (Calls{"portal Close /org/freedesktop/portal/desktop/request/1"}));
    EXPECT_TRUE(services.logindReleased());
    EXPECT_EQ(silences, 0);
}

TEST_F(SessionEndInhibitionTest, LetGoBeforeTheAnswersTheHoldsAreGivenBackAsTheyCome) {
    offer(true, true);
    SessionEndInhibition inhibition(QStringLiteral("Vestril"), QStringLiteral("Setup in progress"), {},
                                    buses());
    inhibition.hold({});
    // Released before this test has turned the event loop. Three calls are still expected: the two
    // requests and, last, the Close for the portal's hold.
    inhibition.release();
    ASSERT_TRUE(test::waitUntil([&] { return services.calls.size() == 3; }, 10s));
    EXPECT_EQ(services.calls.back(), "portal Close /org/freedesktop/portal/desktop/request/1");
    EXPECT_TRUE(test::waitUntil([&] { return services.logindReleased(); }, 5s));
}

TEST_F(SessionEndInhibitionTest, SaysOnceWhenNeitherServiceAnswers) {
    struct Case {
        bool portal;
        bool logind;
        int silences;
    };
    // One answering service is enough to keep the callback quiet; only the case with neither
    // expects a call.
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.portal) + " " + std::to_string(c.logind));
        TearDown();
        offer(c.portal, c.logind);
        silences = 0;
        services.calls.clear();
        SessionEndInhibition inhibition(
            QStringLiteral("Vestril"), QStringLiteral("Setup in progress"), [this] { ++silences; }, buses());
        inhibition.hold({});
        const std::size_t answering = (c.portal ? 1U : 0U) + (c.logind ? 1U : 0U);
        // With the portal alone this waits for one call and no callback; with neither service, for
        // no calls and one callback.
        test::waitUntil([&] { return services.calls.size() == answering && silences == c.silences; }, 10s);
        // The wait above stops at the first match, so a second or late callback would be missed
        // without these further 300 ms.
        test::waitUntil([] { return false; }, 300ms);
        EXPECT_EQ(silences, c.silences);
    }
}

} // namespace
} // namespace vestril::platform

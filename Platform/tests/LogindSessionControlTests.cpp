/*
 * Runs LogindSessionControl against a fake logind on the session bus and compares the calls that
 * arrive with the ones each request should cause. The fake answers on the main thread, so ask()
 * sends the request from a worker while the main thread turns its event loop. The single test goes
 * from granted requests, through a refused one and an unknown process, to a bus without logind,
 * and each stage starts from the fake's state left by the stage before.
 */
#include "Platform/Session/LogindSessionControl.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <future>
#include <unistd.h>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// A stand-in for logind that records each call and refuses the ones a test names.
class FakeLogindSessions : public QDBusVirtualObject {
public:
    // Object path and member of each call, in order of arrival.
    std::vector<std::string> calls;
    // Checked after the call is recorded and before the other answers, so a refused call still
    // shows in the list.
    QString refused;
    bool knowsTheProcess = true;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString call = message.path() + QLatin1Char(' ') + message.member();
        calls.push_back(call.toStdString());
        if (message.member() == refused) {
            return connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("Access denied")));
        }
        if (message.member() == QStringLiteral("GetSessionByPID")) {
            // Any PID but the test's own gets the error of an unknown process, so a request that
            // sent a wrong PID would fail.
            if (!knowsTheProcess || message.arguments().value(0).toUInt() != static_cast<uint>(::getpid())) {
                return connection.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.login1.NoSessionForPID"),
                                             QStringLiteral("PID does not belong to any known session")));
            }
            return connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/login1/session/_37")))));
        }
        // A call without arguments reads as false here, because value(0) then gives an invalid
        // QVariant. A true first argument adds a suffix that breaks the comparison in the test.
        const bool interactive = message.arguments().value(0).toBool();
        if (interactive) {
            calls.back() += " interactive";
        }
        return connection.send(message.createReply());
    }

    QString introspect(const QString&) const override { return {}; }
};

// Asks on a worker thread while this thread answers for the fake.
std::optional<SessionControlFailure> ask(SessionRequest request) {
    auto answer = std::async(std::launch::async, [request] {
        return LogindSessionControl(QDBusConnection::SessionBus).request(request);
    });
    // When the 30 seconds run out, get() still blocks until the worker ends.
    test::waitUntil([&] { return answer.wait_for(0ms) == std::future_status::ready; }, 30s);
    return answer.get();
}

TEST(LogindSessionControlTest, AsksLogindWithoutAskingTheUserAndReportsRefusals) {
    test::coreApplication();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run the tests inside dbus-run-session";
    FakeLogindSessions logind;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                          QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));

    EXPECT_EQ(ask(SessionRequest::suspend), std::nullopt);
    EXPECT_EQ(ask(SessionRequest::powerOff), std::nullopt);
    EXPECT_EQ(ask(SessionRequest::reboot), std::nullopt);
    EXPECT_EQ(ask(SessionRequest::terminateSession), std::nullopt);
    // Four requests leave five calls: terminateSession first asks for the session of this process,
    // then calls Terminate on the path it was given.
    EXPECT_EQ(logind.calls, (std::vector<std::string>{
                                "/org/freedesktop/login1 Suspend", "/org/freedesktop/login1 PowerOff",
                                "/org/freedesktop/login1 Reboot", "/org/freedesktop/login1 GetSessionByPID",
                                "/org/freedesktop/login1/session/_37 Terminate"}));

    logind.refused = QStringLiteral("Reboot");
    EXPECT_EQ(ask(SessionRequest::reboot),
              (SessionControlFailure{SessionControlFailure::Stage::sending, "Access denied"}));
    logind.knowsTheProcess = false;
    EXPECT_EQ(ask(SessionRequest::terminateSession),
              (SessionControlFailure{SessionControlFailure::Stage::addressing,
                                     "PID does not belong to any known session"}));

    // The bus connection is shared by the whole process, so the fake comes off it before the last
    // request and before other tests claim the same name.
    bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
    EXPECT_NE(ask(SessionRequest::suspend), std::nullopt) << "no logind on the bus";
}

} // namespace
} // namespace vestril::platform

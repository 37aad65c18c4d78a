/*
 * Checks that two locators, one built on Qt and one without it, name the same user for the same
 * set of logind sessions. A fake logind answers ListSessions with one row per session and GetAll
 * with the properties of the session whose path is asked for; the index in the list ties the two
 * answers together. The row type has to be registered with QtDBus before the fake can send its
 * list. locate() runs a locator on a worker thread while the main thread answers for the fake.
 */
#include "Platform/Session/LogindSessionLocator.h"
#include "Platform/Session/SdBusSessionLocator.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <future>

// One row of logind's session list, "(susso)".
struct LoginSessionEntry {
    QString id;
    uint user = 0;
    QString userName;
    QString seat;
    QDBusObjectPath path;
};
// Lets a QVariant carry the row. The macro specializes a Qt template, so it stands outside the
// namespaces below.
Q_DECLARE_METATYPE(LoginSessionEntry)

QDBusArgument& operator<<(QDBusArgument& argument, const LoginSessionEntry& entry) {
    // The order of the fields sets the signature on the bus: string, unsigned integer, string,
    // string, object path.
    argument.beginStructure();
    argument << entry.id << entry.user << entry.userName << entry.seat << entry.path;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order they were written. The fake only sends rows, but
// qDBusRegisterMetaType needs both operators.
const QDBusArgument& operator>>(const QDBusArgument& argument, LoginSessionEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.user >> entry.userName >> entry.seat >> entry.path;
    argument.endStructure();
    return argument;
}

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// One session as a test case describes it; its place in the list gives both its id and the end of
// its object path.
struct FakeSession {
    uint user;
    QString seat;
    QString type;
    QString sessionClass;
    bool active;
};

// Answers the two questions the locator asks of logind, from a list of sessions a test sets; a
// silent one takes every question and never answers.
class FakeLogind : public QDBusVirtualObject {
public:
    std::vector<FakeSession> sessions;
    bool silent = false;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (silent) {
            // Counts the message as handled, so Qt sends no error reply and the caller waits until
            // its own time-out.
            return true;
        }
        if (message.interface() == QStringLiteral("org.freedesktop.login1.Manager") &&
            message.member() == QStringLiteral("ListSessions")) {
            QList<LoginSessionEntry> entries;
            for (std::size_t index = 0; index < sessions.size(); ++index) {
                // The session at index 1 gets the id "1" and a path ending in "_1".
                entries.append({QString::number(index), sessions[index].user, QStringLiteral("someone"),
                                sessions[index].seat, QDBusObjectPath(pathOf(index))});
            }
            return connection.send(message.createReply(QVariant::fromValue(entries)));
        }
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            message.member() == QStringLiteral("GetAll")) {
            // Finds the session by rebuilding the paths that ListSessions gave out; a path past
            // the end of the list matches none and falls through to the end.
            for (std::size_t index = 0; index < sessions.size(); ++index) {
                if (message.path() == pathOf(index)) {
                    const auto& session = sessions[index];
                    const QVariantMap properties{{QStringLiteral("Active"), session.active},
                                                 {QStringLiteral("Type"), session.type},
                                                 {QStringLiteral("Class"), session.sessionClass},
                                                 {QStringLiteral("Remote"), false}};
                    return connection.send(message.createReply(QVariant::fromValue(properties)));
                }
            }
        }
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    static QString pathOf(std::size_t index) {
        return QStringLiteral("/org/freedesktop/login1/session/_%1").arg(index);
    }
};

// Asks on a worker thread while this thread answers for the fake.
std::optional<uid_t>
locate(const ActiveSessionLocator& locator = LogindSessionLocator(QDBusConnection::SessionBus)) {
    // The reference stays valid even for the default argument: that temporary lives until the
    // caller's full expression ends, and get() waits for the worker before this function returns.
    auto answer = std::async(std::launch::async, [&locator] { return locator.activeGraphicalSessionUser(); });
    test::waitUntil([&] { return answer.wait_for(0ms) == std::future_status::ready; }, 30s);
    return answer.get();
}

TEST(LogindSessionLocatorTest, FindsTheUserOfTheActiveGraphicalSession) {
    test::coreApplication();
    // The list is a type of its own to QtDBus, so the row and the list are both registered;
    // without them the ListSessions reply could not be written.
    qDBusRegisterMetaType<LoginSessionEntry>();
    qDBusRegisterMetaType<QList<LoginSessionEntry>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run the tests inside dbus-run-session";

    // The notifier tool asks the same questions without Qt.
    const SdBusSessionLocator withoutQt(SdBusSessionLocator::Bus::session);
    // Asked before the fake takes the service name, so both locators meet a bus without logind.
    EXPECT_EQ(locate(), std::nullopt) << "no logind on the bus";
    EXPECT_EQ(locate(withoutQt), std::nullopt) << "no logind on the bus, without Qt";

    FakeLogind logind;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                          QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.login1")));

    const QString seat0 = QStringLiteral("seat0");
    const QString x11 = QStringLiteral("x11");
    const QString user = QStringLiteral("user");
    struct Case {
        const char* label;
        std::vector<FakeSession> sessions;
        std::optional<uid_t> expected;
    };
    // A greeter, a text console and an inactive session each give no user. The order of the list
    // does not decide: with user 2000 on seat1 listed first and user 1000 on seat0 second, 1000 is
    // expected, while 2000 is the answer when seat1 stands alone.
    const std::vector<Case> cases{
        {"no sessions", {}, std::nullopt},
        {"a desktop beside the login screen",
         {{110, seat0, x11, QStringLiteral("greeter"), true},
          {1000, seat0, QStringLiteral("wayland"), user, true}},
         1000},
        {"only the login screen", {{110, seat0, x11, QStringLiteral("greeter"), true}}, std::nullopt},
        {"only a text console", {{1000, seat0, QStringLiteral("tty"), user, true}}, std::nullopt},
        {"a desktop in the background", {{1000, seat0, x11, user, false}}, std::nullopt},
        {"seat0 before other seats",
         {{2000, QStringLiteral("seat1"), x11, user, true}, {1000, seat0, x11, user, true}},
         1000},
        {"a desktop on another seat only", {{2000, QStringLiteral("seat1"), x11, user, true}}, 2000},
    };
    for (const auto& testCase : cases) {
        // No request is under way here, since locate() returns only after its worker has finished,
        // so the list can be replaced without a lock.
        logind.sessions = testCase.sessions;
        EXPECT_EQ(locate(), testCase.expected) << testCase.label;
        EXPECT_EQ(locate(withoutQt), testCase.expected) << testCase.label << ", without Qt";
    }

    // A logind that never answers costs the locator's patience, not the bus's default time-out.
    logind.silent = true;
    // One second beyond the locator's patience is left for starting the worker and noticing its
    // answer. The steady clock keeps a change of the system time out of the measurement.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(locate(), std::nullopt) << "a silent logind";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, LogindSessionLocator::patience + 1s);

    bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
}

} // namespace
} // namespace vestril::platform

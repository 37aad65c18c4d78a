/*
 * Runs the notification center against a real D-Bus daemon on which a fake service takes the
 * desktop's place. The center speaks over one connection and the fake answers over another, so
 * requests, replies and signals truly cross the bus. One test follows a notification from
 * authorization through posting and a chosen action to its removal. The bus has to be up before
 * either connection is made, and the center is gone before the connections are closed.
 */
#include "Application/Actions/FreedesktopNotificationCenter.h"
#include "Application/tests/TestApplication.h"
#include "Platform/tests/TestSupport.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace vestril::app {
namespace {

const QString servicePath = QStringLiteral("/org/freedesktop/Notifications");
const QString serviceInterface = QStringLiteral("org.freedesktop.Notifications");

// A private message bus of the test's own, ended with the test.
class PrivateBus {
public:
    // With --nofork the daemon stays the direct child of this QProcess, so that kill() reaches it.
    // --print-address=1 makes it write its address to standard output, from where the first line
    // is read.
    PrivateBus() {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        // If the daemon is not installed or prints nothing within five seconds, the address stays
        // empty, and the test checks for that.
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000)) {
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        m_daemon.kill();
        // Waits for the end of the process, because a QProcess must not be destroyed while its
        // child still runs.
        m_daemon.waitForFinished();
    }
    QString address;

private:
    QProcess m_daemon;
};

// The desktop's notification service as the test plays it: it numbers the notifications and
// keeps every call.
class FakeNotificationService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Each call is recorded before it is answered, so a test that has seen a reply finds the call
    // in the list. Returning true tells Qt that the message was handled; otherwise Qt would answer
    // with an error of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        if (message.member() == QStringLiteral("Notify")) {
            // The first notification gets 7 and the next one 8. The counter is a quint32 because
            // the protocol's identifiers are unsigned 32-bit numbers, and the type of the variant
            // decides the type sent.
            connection.send(message.createReply(QVariant::fromValue(nextId++)));
        } else if (message.member() == QStringLiteral("GetCapabilities")) {
            connection.send(
                message.createReply(QStringList{QStringLiteral("actions"), QStringLiteral("body")}));
        } else {
            connection.send(message.createReply());
        }
        return true;
    }

    std::vector<QDBusMessage> calls;
    quint32 nextId = 7;
};

TEST(FreedesktopNotificationCenterTest, PostsFollowsAndClosesItsOwnNotifications) {
    test::guiApplication();
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    // Qt keeps connections by name, so two different names are needed to get two separate peers on
    // the same bus.
    QDBusConnection server =
        QDBusConnection::connectToBus(bus.address, QStringLiteral("notifications-server"));
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address, QStringLiteral("notifications-client"));
    FakeNotificationService service;
    ASSERT_TRUE(server.registerVirtualObject(servicePath, &service));
    ASSERT_TRUE(server.registerService(serviceInterface));

    {
        // The inner scope destroys the center while both connections and the fake service are
        // still there.
        FreedesktopNotificationCenter center(client);
        std::optional<bool> granted;
        center.requestAuthorization(
            [&](bool answer, const std::optional<std::string>&) { granted = answer; });
        ASSERT_TRUE(platform::test::waitUntil([&] { return granted.has_value(); }));
        EXPECT_TRUE(*granted);

        std::vector<std::string> responses;
        center.setResponseHandler([&](const std::string& identifier) { responses.push_back(identifier); });
        center.setNotificationCategories({{"vestril-general-notification", {{"Next", "Go"}}}});
        // The outer optional tells whether the completion ran, the inner one carries its error. A
        // success is therefore an outer value that holds an empty inner one.
        std::optional<std::optional<std::string>> added;
        center.addNotificationRequest({"ID", "Title", "Body", "vestril-general-notification", std::nullopt},
                                      [&](const std::optional<std::string>& error) { added = error; });
        ASSERT_TRUE(platform::test::waitUntil([&] { return added.has_value(); }));
        EXPECT_EQ(*added, std::nullopt);

        // Takes a copy, since a later call appended to the vector could move its elements.
        const QDBusMessage notify = service.calls.back();
        ASSERT_EQ(notify.member(), QStringLiteral("Notify"));
        const auto arguments = notify.arguments();
        ASSERT_EQ(arguments.size(), 8);
        EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("Vestril"));
        EXPECT_EQ(arguments.at(3).toString(), QStringLiteral("Title"));
        EXPECT_EQ(arguments.at(4).toString(), QStringLiteral("Body"));
        // The list alternates action keys and labels: "default" has an empty label, and the
        // category's action "Next" is shown as "Go".
        EXPECT_EQ(arguments.at(5).toStringList(),
                  (QStringList{QStringLiteral("default"), QString(), QStringLiteral("Next"),
                               QStringLiteral("Go")}));

        // The signal for the foreign identifier 99 goes out first. The bus keeps the order of one
        // sender's messages, so once the answer for 7 has arrived, the one for 99 has already been
        // passed over.
        for (const auto& [id, action] : {std::pair<quint32, QString>{99, QStringLiteral("Other")},
                                         std::pair<quint32, QString>{7, QStringLiteral("Next")}}) {
            QDBusMessage signal =
                QDBusMessage::createSignal(servicePath, serviceInterface, QStringLiteral("ActionInvoked"));
            signal << id << action;
            server.send(signal);
        }
        ASSERT_TRUE(platform::test::waitUntil([&] { return !responses.empty(); }));
        EXPECT_EQ(responses, std::vector<std::string>{"Next"});

        center.removeAllDeliveredNotifications();
        ASSERT_TRUE(platform::test::waitUntil(
            [&] { return service.calls.back().member() == QStringLiteral("CloseNotification"); }));
        EXPECT_EQ(service.calls.back().arguments().at(0).toUInt(), 7U);
    }
    // Qt holds a named connection until it is closed by name. This happens before the end of the
    // test, where the daemon is killed.
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notifications-server"));
}

} // namespace
} // namespace vestril::app

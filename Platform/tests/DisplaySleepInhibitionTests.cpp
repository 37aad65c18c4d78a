/*
 * Drives DisplaySleepInhibition against a fake screen saver registered on the session bus, and
 * checks the exact D-Bus calls that arrive there. The fake runs in the test's own process, so
 * calls reach it only while test::waitUntil gives the event loop time. Each Inhibit is answered
 * with the next cookie, and the UnInhibit that follows must carry that cookie back. The recorded
 * list is cleared between steps, but the cookie counter runs on through the test.
 */
#include "Platform/Session/DisplaySleepInhibition.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <memory>
#include <string>
#include <vector>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// Stands in for the desktop's screen saver: hands out cookies and keeps the calls it received.
class FakeScreenSaver : public QDBusVirtualObject {
public:
    std::vector<std::string> calls;

    // Returning false leaves the message unhandled, so a call with another interface, name or
    // argument count is never recorded and shows up as a missing entry in calls.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QStringLiteral("org.freedesktop.ScreenSaver")) {
            return false;
        }
        const auto arguments = message.arguments();
        if (message.member() == QStringLiteral("Inhibit") && arguments.size() == 2) {
            calls.push_back("Inhibit " + arguments.at(0).toString().toStdString() + " / " +
                            arguments.at(1).toString().toStdString());
            // The counter is raised before it is sent: the first Inhibit gets 7, the next 8, then
            // 9. It travels as an unsigned integer, the type UnInhibit reads back with toUInt().
            return connection.send(message.createReply(QVariant::fromValue(++m_lastCookie)));
        }
        if (message.member() == QStringLiteral("UnInhibit") && arguments.size() == 1) {
            calls.push_back("UnInhibit " + std::to_string(arguments.at(0).toUInt()));
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

private:
    // Starting above zero means a cookie left at a default 0 cannot match the expected 7.
    unsigned m_lastCookie = 6;
};

TEST(DisplaySleepInhibitionTest, HoldsTheScreenSaverOffWhileHeldAndLetsGoAfter) {
    test::coreApplication();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run the tests inside dbus-run-session";

    {
        // No screen saver on the bus: nothing to hold, nothing fails.
        DisplaySleepInhibition alone(QStringLiteral("Vestril"), QStringLiteral("Playing a video"));
        alone.setHeld(true);
        EXPECT_TRUE(alone.isHeld());
        alone.setHeld(false);
    }

    // Declared outside the next block so that it outlives the inhibition, whose destructor still
    // has a call to deliver.
    FakeScreenSaver screenSaver;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    using Calls = std::vector<std::string>;
    {
        DisplaySleepInhibition inhibition(QStringLiteral("Vestril"), QStringLiteral("Playing a video"));
        inhibition.setHeld(true);
        // Holding twice must ask once. A second Inhibit would appear as an extra entry in the full
        // comparison below.
        inhibition.setHeld(true);
        EXPECT_TRUE(test::waitUntil([&] { return screenSaver.calls.size() == 1; }, 10s));
        inhibition.setHeld(false);
        EXPECT_TRUE(test::waitUntil([&] { return screenSaver.calls.size() == 2; }, 10s));
        EXPECT_EQ(screenSaver.calls, (Calls{"Inhibit Vestril / Playing a video", "UnInhibit 7"}));

        // Released before the screen saver answered: the cookie it gives is handed back at once.
        screenSaver.calls.clear();
        inhibition.setHeld(true);
        // No event loop runs between these two calls, so cookie 8 is not known yet when the hold
        // is dropped.
        inhibition.setHeld(false);
        EXPECT_TRUE(test::waitUntil([&] { return screenSaver.calls.size() == 2; }, 10s));
        EXPECT_EQ(screenSaver.calls, (Calls{"Inhibit Vestril / Playing a video", "UnInhibit 8"}));

        screenSaver.calls.clear();
        inhibition.setHeld(true);
        EXPECT_TRUE(test::waitUntil([&] { return screenSaver.calls.size() == 1; }, 10s));
    }
    // Going away while held lets go.
    EXPECT_TRUE(test::waitUntil([&] { return screenSaver.calls.size() == 2; }, 10s));
    EXPECT_EQ(screenSaver.calls, (Calls{"Inhibit Vestril / Playing a video", "UnInhibit 9"}));

    // sessionBus() is one connection shared by the whole process, so the service name would
    // otherwise stay taken for later tests.
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
}

} // namespace
} // namespace vestril::platform

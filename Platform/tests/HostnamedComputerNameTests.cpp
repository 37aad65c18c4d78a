/*
 * Checks which name HostnamedComputerName picks: the pretty host name read over D-Bus, or else the
 * result of the callback it is given. A fake service on the session bus supplies the pretty name
 * from this thread, while the lookup itself runs on a worker thread through nameWith().
 */
#include "Platform/Device/HostnamedComputerName.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <future>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;

// Answers the one property read of hostnamed, with the pretty name a test sets.
class FakeHostnamed : public QDBusVirtualObject {
public:
    QString prettyHostname;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties") &&
            message.member() == QStringLiteral("Get") && message.arguments().size() == 2 &&
            message.arguments().at(1).toString() == QStringLiteral("PrettyHostname")) {
            // The Get call of the D-Bus properties interface returns a variant, so the text is
            // wrapped in QDBusVariant and not sent as a plain string.
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(prettyHostname))));
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Asks on a worker thread while this thread answers for the fake.
std::optional<std::string> nameWith(std::optional<std::string> hostName) {
    // The async policy is needed: a deferred task would never report ready to wait_for(). The
    // lookup returns its answer directly, so running it on this thread would keep the fake from
    // replying.
    auto answer = std::async(std::launch::async, [hostName] {
        return HostnamedComputerName(QDBusConnection::SessionBus, [hostName] { return hostName; })
            .computerName();
    });
    test::waitUntil([&] { return answer.wait_for(0ms) == std::future_status::ready; }, 30s);
    return answer.get();
}

TEST(HostnamedComputerNameTest, ThePrettyHostNameElseTheHostName) {
    test::coreApplication();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run the tests inside dbus-run-session";

    // The service is not registered until further down, so these two lookups can only end in the
    // callback's value.
    EXPECT_EQ(nameWith("build-07"), "build-07") << "no hostnamed on the bus";
    EXPECT_EQ(nameWith(std::nullopt), std::nullopt) << "no name at all";

    FakeHostnamed hostnamed;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/hostname1"), &hostnamed));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.hostname1")));

    hostnamed.prettyHostname = QStringLiteral("Ada\u2019s Laptop");
    // The typographic apostrophe U+2019 must come out as its three UTF-8 bytes, E2 80 99.
    EXPECT_EQ(nameWith("build-07"), "Ada\xE2\x80\x99s Laptop");
    hostnamed.prettyHostname = QStringLiteral("  ");
    EXPECT_EQ(nameWith("build-07"), "build-07") << "a blank pretty name is none";

    // Frees the name and path on the process-wide connection, so that later tests again find no
    // such service.
    bus.unregisterService(QStringLiteral("org.freedesktop.hostname1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/hostname1"));
}

} // namespace
} // namespace vestril::platform

/*
 * Checks when a process has to post through the session user, which error comes back when that
 * fails, and that a notification arrives on a bus owned by that user. FixedLocator replaces the
 * search for the user at the screen. SessionUserBus runs a real dbus-daemon and a dbus-monitor,
 * whose printed text is searched for the signal, so the test process needs no bus connection of
 * its own.
 */
#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/SessionUserPoster.h"
#include "Notifier/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace vestril::notifier {
namespace {

using namespace std::chrono_literals;
using State = AppMonitorUpdate::State;

// Answers with a preset user, or with none for an empty screen. The delay blocks the caller before
// the answer, which lets a case outlast the poster's time-out.
class FixedLocator : public ActiveSessionLocator {
public:
    explicit FixedLocator(std::optional<uid_t> user, std::chrono::milliseconds delay = 0ms)
        : m_user(user), m_delay(delay) {}

    std::optional<uid_t> activeGraphicalSessionUser() const override {
        std::this_thread::sleep_for(m_delay);
        return m_user;
    }

private:
    std::optional<uid_t> m_user;
    std::chrono::milliseconds m_delay;
};

// As root the poster must really become someone else: "nobody" stands in for the user at the screen.
uid_t sessionUser() {
    // Without root the process cannot change its identity, so its own user plays the session user.
    // Root takes the account "nobody", or uid 65534 when there is no such account.
    if (geteuid() != 0) {
        return geteuid();
    }
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? nobody->pw_uid : 65534;
}

// Starts a program as the session user.
void startAsSessionUser(QProcess& process, const QString& program, const QStringList& arguments) {
    const uid_t user = sessionUser();
    if (user != geteuid()) {
        // Looked up here and captured by value, because the modifier runs in the child between
        // fork and exec, where getpwuid is not safe to call.
        const passwd* entry = getpwuid(user);
        const gid_t group = entry != nullptr ? entry->pw_gid : user;
        process.setChildProcessModifier([user, group] {
            // The order matters: setuid gives up the privilege that setgroups and setgid need, so
            // it comes last. If a step fails the child leaves through _exit, without running the
            // exit handlers it inherited, and the program never starts with root's rights.
            if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) {
                _exit(127);
            }
        });
    }
    process.start(program, arguments);
}

// A session bus in "<base>/<uid>/bus" that admits only the session user, and a monitor that prints every
// signal of the notifier interface on it.
class SessionUserBus {
public:
    // The steps build on each other: the folder must belong to the session user before the daemon
    // creates its socket there, and the daemon must have printed its address before the monitor
    // can connect. A step that fails throws, so a constructed object has a watching monitor.
    explicit SessionUserBus(const std::filesystem::path& base) {
        const uid_t user = sessionUser();
        // Another user has to be able to pass through the base folder to reach the socket.
        std::filesystem::permissions(base, std::filesystem::perms(0755));
        const auto runtimeDirectory = base / std::to_string(user);
        std::filesystem::create_directory(runtimeDirectory);
        // A group of -1 leaves the group as it is; only the owner changes.
        if (chown(runtimeDirectory.c_str(), user, static_cast<gid_t>(-1)) != 0) {
            throw std::runtime_error("chown");
        }
        m_socket = runtimeDirectory / "bus";

        startAsSessionUser(
            m_daemon, QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
             QStringLiteral("--address=unix:path=") + QString::fromStdString(m_socket.string())});
        // The daemon prints its address on standard output, so the first output is the sign that
        // it is up.
        if (!m_daemon.waitForReadyRead(10000)) {
            throw std::runtime_error("dbus-daemon did not start");
        }
        const QString address = QString::fromUtf8(m_daemon.readAllStandardOutput()).trimmed();

        startAsSessionUser(m_monitor, QStringLiteral("dbus-monitor"),
                           {QStringLiteral("--address"), address,
                            QStringLiteral("type='signal',interface='com.corvane.vestril'")});
        // The monitor announces itself with the bus's own signals before it watches.
        if (!readUntil(QStringLiteral("NameLost"))) {
            throw std::runtime_error("dbus-monitor did not start");
        }
    }

    const std::filesystem::path& socket() const { return m_socket; }

    // Output is gathered in m_output over all calls, so text that an earlier call has already read
    // matches at once. Each turn waits up to 10 ms for new output, and the whole wait ends with
    // false after 10 seconds.
    bool readUntil(const QString& text) {
        return test::waitUntil(
            [&] {
                m_monitor.waitForReadyRead(10);
                m_output += QString::fromUtf8(m_monitor.readAllStandardOutput());
                return m_output.contains(text);
            },
            10s);
    }

    // The bytes of the first byte array printed after the given signal member.
    QByteArray bytesAfter(const QString& member) const {
        // Each search starts where the previous one matched, so the array found belongs after the
        // wanted member. A miss yields -1, and the check of all three positions turns it into an
        // empty result.
        const auto start = m_output.indexOf(QStringLiteral("member=") + member);
        const auto open = m_output.indexOf(QStringLiteral("array of bytes ["), start);
        const auto close = m_output.indexOf(u']', open);
        if (start < 0 || open < 0 || close < 0) {
            return {};
        }
        // 16 is the length of "array of bytes [". The monitor breaks the hex over lines, so line
        // ends and indents become single spaces and are then removed: "7b 22", a line end and "73"
        // give "7b2273", which is three bytes.
        const QString hex = m_output.mid(open + 16, close - open - 16);
        return QByteArray::fromHex(hex.simplified().remove(u' ').toLatin1());
    }

    const QString& output() const { return m_output; }

private:
    std::filesystem::path m_socket;
    QProcess m_daemon;
    // Declared after the daemon and therefore destroyed before it, so the monitor goes while its
    // bus is still there.
    QProcess m_monitor;
    QString m_output;
};

// The decision depends only on the uid and the environment passed in, so the root cases run
// without root. An empty bus address counts as none, and a runtime folder counts only when it
// holds a bus.
TEST(SessionUserPosterTest, IsNeededOnlyByRootWithoutASessionBusOfItsOwn) {
    const test::TemporaryFolder runtime;
    const test::TemporaryFolder runtimeWithBus;
    // A listening socket named "bus", as a session bus leaves in the runtime folder.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (runtimeWithBus.path() / "bus").string();
    // Copying one byte less than the array holds keeps the last zero of the cleared structure as
    // the terminator.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        const char* label;
        uid_t user;
        std::vector<std::pair<const char*, QString>> variables;
        bool needed;
    };
    const std::vector<Case> cases{
        {"root with nothing", 0, {}, true},
        {"root with a bus address",
         0,
         {{"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/tmp/bus")}},
         false},
        {"root with an empty bus address", 0, {{"DBUS_SESSION_BUS_ADDRESS", QString()}}, true},
        {"root with a runtime folder without bus",
         0,
         {{"XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string())}},
         true},
        {"root with a bus in its runtime folder",
         0,
         {{"XDG_RUNTIME_DIR", QString::fromStdString(runtimeWithBus.path().string())}},
         false},
        {"a user with nothing", 1000, {}, false},
    };
    for (const auto& testCase : cases) {
        // Starts empty for each case, so the variables of the test run itself cannot change the
        // answer.
        QProcessEnvironment environment;
        for (const auto& [name, value] : testCase.variables) {
            environment.insert(QString::fromUtf8(name), value);
        }
        EXPECT_EQ(SessionUserPoster::isNeeded(testCase.user, environment), testCase.needed) << testCase.label;
    }
    close(listener);
}

TEST(SessionUserPosterTest, ReportsWhyTheChildCouldNotPost) {
    struct Case {
        const char* label;
        std::shared_ptr<const ActiveSessionLocator> locator;
        std::chrono::milliseconds timeout;
        QString failure;
    };
    // The uid 3999999999 still fits an unsigned 32-bit uid_t but is expected to have no account.
    // The hanging case sleeps 5 s in the locator against a time-out of 200 ms.
    const std::vector<Case> cases{
        {"nobody at the screen", std::make_shared<FixedLocator>(std::nullopt), 10s,
         QStringLiteral("No active graphical session was found")},
        {"a user without account", std::make_shared<FixedLocator>(3999999999U), 10s,
         QStringLiteral("No account was found for user 3999999999")},
        {"a child that hangs", std::make_shared<FixedLocator>(std::nullopt, 5s), 200ms,
         QStringLiteral("The posting process did not finish in time")},
    };
    const test::TemporaryFolder base;
    const auto notification = Notification::customTrigger(QStringLiteral("welcome")).value();
    for (const auto& testCase : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto failure =
            SessionUserPoster(testCase.locator, base.path(), testCase.timeout).post(notification);
        ASSERT_TRUE(failure) << testCase.label;
        EXPECT_EQ(failure->message, testCase.failure) << testCase.label;
        // The limit lies below the 5 s sleep of the hanging case, so a post that waited for the
        // child to finish by itself would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 4s) << testCase.label;
    }
}

class SessionUserPosterBusTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running. The flag is read but not set here,
    // since these tests watch the bus through a separate monitor process.
    void SetUp() override {
        if (test::dBusWasUsed()) {
            GTEST_SKIP() << "needs a process that has not used D-Bus yet; ctest runs each case alone";
        }
        test::application();
    }
};

TEST_F(SessionUserPosterBusTest, PostsOnTheSessionUsersBusWithTheirIdentity) {
    const test::TemporaryFolder base;
    SessionUserBus bus(base.path());

    // As root this only works when the child has become the session user: the bus refuses anyone else.
    const SessionUserPoster poster(std::make_shared<FixedLocator>(sessionUser()), base.path());
    const auto failure =
        poster.post(Notification::monitorUpdate(State::installed, QStringLiteral("Safari")).value());
    ASSERT_FALSE(failure) << failure->message.toStdString();

    ASSERT_TRUE(bus.readUntil(QStringLiteral("member=monitorUpdate"))) << bus.output().toStdString();
    // The monitor prints a message over several lines, so the member can be read before the byte
    // array is complete. Its closing bracket shows that bytesAfter has the whole array to work on.
    ASSERT_TRUE(bus.readUntil(QStringLiteral("]"))) << bus.output().toStdString();
    EXPECT_TRUE(bus.output().contains(QStringLiteral("path=/com/corvane/vestril;")))
        << bus.output().toStdString();
    EXPECT_TRUE(bus.output().contains(QStringLiteral("string \"package\""))) << bus.output().toStdString();
    const auto update = AppMonitorUpdate::from(bus.bytesAfter(QStringLiteral("monitorUpdate")));
    ASSERT_TRUE(update) << bus.output().toStdString();
    EXPECT_EQ(update.value(), (AppMonitorUpdate{State::installed, QStringLiteral("Safari")}));
}

// No daemon is started and the user's folder under the base is never created, so the connection
// has no socket to find. Only the start of the message is compared, because the rest is the
// system's own reason.
TEST_F(SessionUserPosterBusTest, ReportsAUserBusThatCannotBeReached) {
    const test::TemporaryFolder base;
    std::filesystem::permissions(base.path(), std::filesystem::perms(0755));
    const SessionUserPoster poster(std::make_shared<FixedLocator>(sessionUser()), base.path());
    const auto failure = poster.post(Notification::customTrigger(QStringLiteral("welcome")).value());
    ASSERT_TRUE(failure);
    const QString expectedStart =
        QStringLiteral("Unable to connect to the session bus of user %1 at %2: ")
            .arg(sessionUser())
            .arg(QString::fromStdString((base.path() / std::to_string(sessionUser()) / "bus").string()));
    EXPECT_TRUE(failure->message.startsWith(expectedStart)) << failure->message.toStdString();
}

} // namespace
} // namespace vestril::notifier

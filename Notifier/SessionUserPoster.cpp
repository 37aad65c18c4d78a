#include "Notifier/SessionUserPoster.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vestril::notifier {

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Bytes other than these must be percent-encoded in a D-Bus address value.
QString escapeAddressValue(const std::filesystem::path& path) {
    static const QByteArray hex = QByteArrayLiteral("0123456789abcdef");
    QString escaped;
    for (const char byte : path.string()) {
        const auto value = static_cast<unsigned char>(byte);
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
            (value >= '0' && value <= '9') || std::strchr("-_/.\\*", byte) != nullptr) {
            escaped += QLatin1Char(byte);
        } else {
            escaped += u'%';
            escaped += QLatin1Char(hex.at(value >> 4));
            escaped += QLatin1Char(hex.at(value & 0x0f));
        }
    }
    return escaped;
}

// Takes the user's identity for good: groups first, since they cannot change once the user id has.
std::optional<QString> becomeUser(uid_t user) {
    if (getuid() == user && geteuid() == user) {
        return std::nullopt;
    }
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return QStringLiteral("No account was found for user %1").arg(user);
    }
    if (initgroups(entry.pw_name, entry.pw_gid) != 0 || setgid(entry.pw_gid) != 0 || setuid(user) != 0) {
        return QStringLiteral("Unable to take the identity of user %1: %2").arg(user).arg(systemError());
    }
    if (getuid() != user || geteuid() != user || (user != 0 && setuid(0) == 0)) {
        return QStringLiteral("Unable to give up the privileges of root for user %1").arg(user);
    }
    return std::nullopt;
}

void writeAll(int descriptor, const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            write(descriptor, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += count;
    }
}

// Reads until the writer closes its end; false when the deadline passes first.
bool readUntilClosed(int descriptor, QByteArray& bytes, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{descriptor, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        char chunk[512];
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return true;
        }
        bytes.append(chunk, static_cast<qsizetype>(count));
    }
}

int waitForExit(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

SessionUserPoster::SessionUserPoster(std::shared_ptr<const ActiveSessionLocator> locator,
                                     std::filesystem::path runtimeDirectoryBase,
                                     std::chrono::milliseconds timeout)
    : m_locator(std::move(locator)), m_runtimeDirectoryBase(std::move(runtimeDirectoryBase)),
      m_timeout(timeout) {}

bool SessionUserPoster::isNeeded(uid_t effectiveUser, const QProcessEnvironment& environment) {
    if (effectiveUser != 0 || !environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        return false;
    }
    // The bus library also looks for a bus in the runtime folder; root logged in at a desktop has one there.
    const QString runtimeDirectory = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    std::error_code ignored;
    return runtimeDirectory.isEmpty() ||
           !std::filesystem::is_socket(std::filesystem::path(runtimeDirectory.toStdString()) / "bus",
                                       ignored);
}

std::optional<PostError> SessionUserPoster::post(const Notification& notification) const {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return PostError{QStringLiteral("Unable to start the posting process: ") + systemError()};
    }
    const pid_t child = fork();
    if (child < 0) {
        const QString reason = systemError();
        close(channel[0]);
        close(channel[1]);
        return PostError{QStringLiteral("Unable to start the posting process: ") + reason};
    }
    if (child == 0) {
        close(channel[0]);
        const QByteArray failure = postAsSessionUser(notification).toUtf8();
        writeAll(channel[1], failure);
        // No exit handlers: they belong to the parent.
        _exit(failure.isEmpty() ? 0 : 1);
    }

    close(channel[1]);
    QByteArray report;
    const bool finished = readUntilClosed(channel[0], report, m_timeout);
    close(channel[0]);
    if (!finished) {
        kill(child, SIGKILL);
    }
    const int status = waitForExit(child);
    if (!finished) {
        return PostError{QStringLiteral("The posting process did not finish in time")};
    }
    if (!report.isEmpty()) {
        return PostError{QString::fromUtf8(report)};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return PostError{QStringLiteral("The posting process ended abnormally")};
    }
    return std::nullopt;
}

QString SessionUserPoster::postAsSessionUser(const Notification& notification) const {
    const auto user = m_locator->activeGraphicalSessionUser();
    if (!user) {
        return QStringLiteral("No active graphical session was found");
    }
    if (const auto failure = becomeUser(*user)) {
        return *failure;
    }
    const auto socket = m_runtimeDirectoryBase / std::to_string(*user) / "bus";
    const QDBusConnection bus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=") + escapeAddressValue(socket), QStringLiteral("vestril-session-user"));
    if (!bus.isConnected()) {
        return QStringLiteral("Unable to connect to the session bus of user %1 at %2: %3")
            .arg(*user)
            .arg(QString::fromStdString(socket.string()), bus.lastError().message());
    }
    const auto failure = PostService::post(notification, bus);
    return failure ? failure->message : QString();
}

} // namespace vestril::notifier

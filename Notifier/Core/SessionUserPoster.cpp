/*
 * Posts for root by forking a child that becomes the session's user, connects to that user's bus
 * and calls PostService::post() there. The child answers through a pipe, writing its failure text
 * or nothing at all, and then exits. The parent reads until the pipe closes or the time is up,
 * kills a child that is late, reaps it, and builds the result from the text and the exit status.
 * The change of identity cannot be undone, so it belongs in the child and the parent keeps its
 * own.
 */
#include "Notifier/Core/SessionUserPoster.h"

#include <systemd/sd-bus.h>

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

namespace vestril::notifier::core {

namespace {

// The default argument is evaluated at each call, so call this before anything else can change
// errno.
std::string systemError(int number = errno) {
    return std::strerror(number);
}

// Bytes other than these must be percent-encoded in a D-Bus address value.
std::string escapeAddressValue(const std::filesystem::path& path) {
    static constexpr const char* hex = "0123456789abcdef";
    std::string escaped;
    for (const char byte : path.string()) {
        // A plain char may be negative, and shifting it would index before the start of the hex
        // digits. As unsigned, a space (0x20) gives "%20" and 0xc3 gives "%c3".
        const auto value = static_cast<unsigned char>(byte);
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') ||
            (value >= '0' && value <= '9') || std::strchr("-_/.\\*", byte) != nullptr) {
            escaped += byte;
        } else {
            escaped += '%';
            escaped += hex[value >> 4];
            escaped += hex[value & 0x0f];
        }
    }
    return escaped;
}

// Takes the user's identity for good: groups first, since they cannot change once the user id has.
std::optional<std::string> becomeUser(uid_t user) {
    // Nothing to change, and initgroups() would fail for a caller without privileges.
    if (getuid() == user && geteuid() == user) {
        return std::nullopt;
    }
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when it has no suggestion. The buffer must outlive the calls below,
    // because entry.pw_name points into it.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with a null result means the lookup worked but there is no such account.
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return "No account was found for user " + std::to_string(user);
    }
    if (initgroups(entry.pw_name, entry.pw_gid) != 0 || setgid(entry.pw_gid) != 0 || setuid(user) != 0) {
        return "Unable to take the identity of user " + std::to_string(user) + ": " + systemError();
    }
    // Checks that the change took hold: if setuid(0) still succeeds, root could be regained. User
    // 0 is exempt, since for root that call rightly succeeds.
    if (getuid() != user || geteuid() != user || (user != 0 && setuid(0) == 0)) {
        return "Unable to give up the privileges of root for user " + std::to_string(user);
    }
    return std::nullopt;
}

void writeAll(int descriptor, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        // Giving up on an error is enough here, because the child's exit status still tells the
        // parent that it failed.
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

// Reads until the writer closes its end; false when the deadline passes first.
bool readUntilClosed(int descriptor, std::string& bytes, std::chrono::milliseconds timeout) {
    // One deadline covers the whole read, so a writer that sends a little at a time cannot extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than a millisecond counts as expired. Stopping here
        // also keeps a negative timeout from poll(), which would wait without end.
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
        // Zero means the writer has closed its end. A read error ends the loop the same way and
        // leaves the verdict to the exit status.
        if (count <= 0) {
            return true;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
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

bool SessionUserPoster::isNeeded(uid_t effectiveUser, const Environment& environment) {
    if (effectiveUser != 0 || !environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
        return false;
    }
    // The bus library also looks for a bus in the runtime folder; root logged in at a desktop has one there.
    const std::string runtimeDirectory = environment("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // The overload with an error code does not throw, so a path that cannot be examined counts as
    // having no bus.
    return runtimeDirectory.empty() ||
           !std::filesystem::is_socket(std::filesystem::path(runtimeDirectory) / "bus", ignored);
}

std::optional<PostError> SessionUserPoster::post(const Notification& notification) const {
    int channel[2];
    // Close-on-exec keeps the pipe out of any program started meanwhile; a stray copy of the write
    // end would hold the pipe open after the child is gone.
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return PostError{"Unable to start the posting process: " + systemError()};
    }
    const pid_t child = fork();
    if (child < 0) {
        // Saved first, because close() may overwrite errno.
        const std::string reason = systemError();
        close(channel[0]);
        close(channel[1]);
        return PostError{"Unable to start the posting process: " + reason};
    }
    if (child == 0) {
        close(channel[0]);
        const std::string failure = postAsSessionUser(notification);
        writeAll(channel[1], failure);
        // No exit handlers: they belong to the parent.
        _exit(failure.empty() ? 0 : 1);
    }

    // Without this the parent would itself hold a write end, never see the pipe close, and run
    // into the timeout on every post.
    close(channel[1]);
    std::string report;
    const bool finished = readUntilClosed(channel[0], report, m_timeout);
    close(channel[0]);
    if (!finished) {
        // Makes sure that the wait below ends; the killed child must still be reaped, or it stays
        // a zombie.
        kill(child, SIGKILL);
    }
    const int status = waitForExit(child);
    // Checked before the report, which may be cut short when the child was killed.
    if (!finished) {
        return PostError{"The posting process did not finish in time"};
    }
    if (!report.empty()) {
        return PostError{report};
    }
    // A child that crashes closes the pipe without writing anything, so an empty report means
    // success only together with exit status 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return PostError{"The posting process ended abnormally"};
    }
    return std::nullopt;
}

std::string SessionUserPoster::postAsSessionUser(const Notification& notification) const {
    // Asked in the child and before the identity changes, so the lookup runs with root's rights
    // and its time counts against the parent's timeout.
    const auto user = m_locator->activeGraphicalSessionUser();
    if (!user) {
        return "No active graphical session was found";
    }
    if (const auto failure = becomeUser(*user)) {
        return *failure;
    }
    // For user 1000 and the default base this is "/run/user/1000/bus".
    const auto socket = m_runtimeDirectoryBase / std::to_string(*user) / "bus";
    const std::string address = "unix:path=" + escapeAddressValue(socket);
    sd_bus* bus = nullptr;
    int result = sd_bus_new(&bus);
    if (result >= 0) {
        result = sd_bus_set_address(bus, address.c_str());
    }
    if (result >= 0) {
        // Marks the peer as a message bus, so that starting the connection also registers with it.
        result = sd_bus_set_bus_client(bus, 1);
    }
    if (result >= 0) {
        result = sd_bus_start(bus);
    }
    std::string failure;
    if (result < 0) {
        failure = "Unable to connect to the session bus of user " + std::to_string(*user) + " at " +
                  socket.string() + ": " + systemError(-result);
    } else if (const auto postFailure = PostService::post(notification, bus)) {
        failure = postFailure->message;
    }
    // Reached on every path after sd_bus_new(); a null bus is accepted.
    sd_bus_flush_close_unref(bus);
    return failure;
}

} // namespace vestril::notifier::core

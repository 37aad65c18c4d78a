/*
 * Gets the listening Unix stream socket in one of two ways: by binding a new one at a path, or by
 * taking over the one systemd passed to this process. Both hand the caller a FileDescriptor that
 * already listens, so it can accept at once. Binding reports failures as a ListenError, while the
 * systemd way just gives nothing.
 */
#include "Helper/ListeningSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace vestril::helper {

std::string ListenError::description() const {
    std::string reason;
    switch (kind) {
    case Kind::unusablePath:
        reason = "the path is empty or too long for a socket";
        break;
    case Kind::otherFileThere:
        reason = "another kind of file is there";
        break;
    case Kind::systemRefused:
        reason = std::strerror(errorNumber);
        break;
    }
    return "Unable to listen on " + path.string() + ": " + reason;
}

Result<commander::FileDescriptor, ListenError> ListeningSocket::bindTo(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating null must fit too: with Linux's 108-byte field, 107 bytes pass and 108 are
    // refused. An empty text would leave a leading null, which Linux takes for an address without
    // a file.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return failure(ListenError{ListenError::Kind::unusablePath, path, 0});
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);

    commander::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) {
        return failure(ListenError{ListenError::Kind::systemRefused, path, errno});
    }
    struct stat existing {};
    // Since lstat does not follow links, a symbolic link counts as another kind of file, even when
    // it leads to a socket.
    if (::lstat(text.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            return failure(ListenError{ListenError::Kind::otherFileThere, path, 0});
        }
        ::unlink(text.c_str());
    }
    // Opened to everyone only once it listens, so that whoever sees the mode can connect.
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), SOMAXCONN) != 0 || ::chmod(text.c_str(), 0666) != 0) {
        return failure(ListenError{ListenError::Kind::systemRefused, path, errno});
    }
    return socket;
}

std::optional<commander::FileDescriptor> ListeningSocket::fromSystemd() {
    // The argument 1 clears systemd's variables from the environment, so child processes do not
    // see them and a second call finds nothing. Exactly one socket is accepted, and it must be a
    // listening Unix stream socket; its path is not checked.
    if (::sd_listen_fds(1) != 1 ||
        ::sd_is_socket_unix(SD_LISTEN_FDS_START, SOCK_STREAM, 1, nullptr, 0) <= 0) {
        return std::nullopt;
    }
    // The commands the helper runs must not inherit it.
    ::fcntl(SD_LISTEN_FDS_START, F_SETFD, FD_CLOEXEC);
    return commander::FileDescriptor(SD_LISTEN_FDS_START);
}

} // namespace vestril::helper

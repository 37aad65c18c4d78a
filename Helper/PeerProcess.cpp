#include "Helper/PeerProcess.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

// Linux 6.5 hands out a handle on the peer process together with its credentials.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace vestril::helper {
namespace {

Result<commander::FileDescriptor, int> processHandle(int socket, pid_t process) {
    int handle = -1;
    socklen_t length = sizeof handle;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &handle, &length) == 0 && handle >= 0) {
        return commander::FileDescriptor(handle);
    }
    // Older kernels: a handle taken now. Admission does not rest on it (the credentials are the
    // kernel's record); it only tells when the client has ended.
    handle = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (handle < 0) {
        return failure(errno);
    }
    return commander::FileDescriptor(handle);
}

} // namespace

Result<PeerProcess, int> PeerProcess::ofSocket(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return failure(errno);
    }
    if (credentials.pid <= 0) {
        return failure(ESRCH);
    }
    auto handle = processHandle(socket, credentials.pid);
    if (!handle) {
        return failure(handle.error());
    }
    return PeerProcess({credentials.pid, credentials.uid, credentials.gid}, std::move(*handle));
}

bool PeerProcess::isStillRunning() const {
    // The C library declares no call for it that C++ can link to; the system call it is.
    return ::syscall(SYS_pidfd_send_signal, m_handle.get(), 0, nullptr, 0) == 0;
}

std::string PeerProcess::executablePath() const {
    // The folder is opened first and trusted only when the process still runs afterwards: until it
    // ends, its number cannot belong to another process.
    const std::string folder = "/proc/" + std::to_string(m_credentials.process);
    const commander::FileDescriptor process(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!process.isOpen() || !isStillRunning()) {
        return {};
    }
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(process.get(), "exe", target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace vestril::helper

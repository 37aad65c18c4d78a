#include "Helper/PeerProcess.h"

#include "Helper/FileReading.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Linux 6.5 hands out a handle on the peer process together with its credentials.
#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace vestril::helper {
namespace {

std::string procPath(pid_t process, const char* entry) {
    return "/proc/" + std::to_string(process) + "/" + entry;
}

tl::expected<commander::FileDescriptor, int> processHandle(int socket, pid_t process) {
    int handle = -1;
    socklen_t length = sizeof handle;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &handle, &length) == 0 && handle >= 0) {
        return commander::FileDescriptor(handle);
    }
    // Older kernels: a handle taken now. The peer still holds its end of the connection, so the number
    // is its own unless it passed the connection on and ended in between, which the executable check
    // then sees as another program or as an ended process.
    handle = static_cast<int>(::syscall(SYS_pidfd_open, process, 0));
    if (handle < 0) {
        return tl::unexpected(errno);
    }
    return commander::FileDescriptor(handle);
}

} // namespace

tl::expected<PeerProcess, int> PeerProcess::ofSocket(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return tl::unexpected(errno);
    }
    if (credentials.pid <= 0) {
        return tl::unexpected(ESRCH);
    }
    auto handle = processHandle(socket, credentials.pid);
    if (!handle) {
        return tl::unexpected(handle.error());
    }
    return PeerProcess({credentials.pid, credentials.uid}, std::move(*handle));
}

ProcessFacts PeerProcess::readFacts() const {
    const pid_t process = m_credentials.process;
    ProcessFacts facts;

    const std::string exe = procPath(process, "exe");
    char target[PATH_MAX];
    const ssize_t targetLength = ::readlink(exe.c_str(), target, sizeof target);
    if (targetLength > 0) {
        facts.executablePath.assign(target, static_cast<std::size_t>(targetLength));
    }
    struct stat executable {};
    if (::stat(exe.c_str(), &executable) == 0) {
        facts.executable = FileIdentity{executable.st_dev, executable.st_ino};
    } else {
        facts.executable = tl::unexpected(errno);
    }

    const auto status = readWholeFile(procPath(process, "status"));
    if (!status) {
        facts.tracer = tl::unexpected(status.error());
    } else if (const auto tracer = tracerInStatus(*status)) {
        facts.tracer = *tracer;
    } else {
        facts.tracer = tl::unexpected(EINVAL);
    }

    const auto environ = readWholeFile(procPath(process, "environ"));
    if (environ) {
        facts.environmentNames = variableNames(*environ);
    } else {
        facts.environmentNames = tl::unexpected(environ.error());
    }
    return facts;
}

bool PeerProcess::isStillRunning() const {
    // The C library declares no call for it that C++ can link to; the system call it is.
    return ::syscall(SYS_pidfd_send_signal, m_handle.get(), 0, nullptr, 0) == 0;
}

std::optional<pid_t> tracerInStatus(std::string_view status) {
    constexpr std::string_view label = "\nTracerPid:";
    const auto start = status.find(label);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = status.substr(start + label.size());
    while (!rest.empty() && (rest.front() == '\t' || rest.front() == ' ')) {
        rest.remove_prefix(1);
    }
    pid_t tracer = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), tracer);
    if (error != std::errc() || end == rest.data()) {
        return std::nullopt;
    }
    return tracer;
}

std::vector<std::string> variableNames(std::string_view environ) {
    std::vector<std::string> names;
    while (!environ.empty()) {
        const auto end = environ.find('\0');
        const std::string_view entry = environ.substr(0, end);
        if (!entry.empty()) {
            names.emplace_back(entry.substr(0, entry.find('=')));
        }
        if (end == std::string_view::npos) {
            break;
        }
        environ.remove_prefix(end + 1);
    }
    return names;
}

} // namespace vestril::helper

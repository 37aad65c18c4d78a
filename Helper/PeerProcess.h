#pragma once

#include "ShellCommands/FileDescriptor.h"

#include <tl/expected.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vestril::helper {

// A file as the kernel knows it, whatever path leads to it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct PeerCredentials {
    pid_t process = 0;
    uid_t user = 0;
    bool operator==(const PeerCredentials&) const = default;
};

// What admission looks at in a client process; each fact, or the errno of why it is unknown.
struct ProcessFacts {
    std::string executablePath; // as the kernel shows it, for the logs; empty when unknown
    tl::expected<FileIdentity, int> executable = tl::unexpected(0);
    tl::expected<pid_t, int> tracer = tl::unexpected(0);
    tl::expected<std::vector<std::string>, int> environmentNames = tl::unexpected(0);
};

// The process at the other end of a connected Unix socket, held through a process handle so that it
// cannot end and be replaced by another under the same number while it is checked unnoticed.
class PeerProcess {
public:
    // Fails with errno when the kernel gives no credentials or no handle on the process.
    static tl::expected<PeerProcess, int> ofSocket(int socket);

    const PeerCredentials& credentials() const { return m_credentials; }

    // Read from /proc. Only to be trusted when the process is still running afterwards.
    ProcessFacts readFacts() const;

    bool isStillRunning() const;

private:
    PeerProcess(PeerCredentials credentials, commander::FileDescriptor handle)
        : m_credentials(credentials), m_handle(std::move(handle)) {}

    PeerCredentials m_credentials;
    commander::FileDescriptor m_handle;
};

// The "TracerPid" of a /proc status text, or none when it has no such line.
std::optional<pid_t> tracerInStatus(std::string_view status);

// The names of the variables of a /proc environ text (entries separated by null characters).
std::vector<std::string> variableNames(std::string_view environ);

} // namespace vestril::helper

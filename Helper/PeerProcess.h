#pragma once

#include "ShellCommands/FileDescriptor.h"

#include "Foundation/Result.h"

#include <string>
#include <sys/types.h>

namespace vestril::helper {

// Who connected, as the kernel recorded it at connect(): the process, its effective user and its
// effective group. Nothing the process does afterwards (exec, setting its environment) changes them.
struct PeerCredentials {
    pid_t process = 0;
    uid_t user = 0;
    gid_t group = 0;
    bool operator==(const PeerCredentials&) const = default;
};

// The process at the other end of a connected Unix socket, held through a process handle so that its
// end is seen and another process given the same number is never taken for it.
class PeerProcess {
public:
    // Fails with errno when the kernel gives no credentials or no handle on the process.
    static Result<PeerProcess, int> ofSocket(int socket);

    const PeerCredentials& credentials() const { return m_credentials; }

    // The handle: readable once the process has ended.
    int handle() const { return m_handle.get(); }

    bool isStillRunning() const;

    // The program the process runs now, for the logs only (it may have changed since it connected);
    // empty when it cannot be read.
    std::string executablePath() const;

private:
    PeerProcess(PeerCredentials credentials, commander::FileDescriptor handle)
        : m_credentials(credentials), m_handle(std::move(handle)) {}

    PeerCredentials m_credentials;
    commander::FileDescriptor m_handle;
};

} // namespace vestril::helper

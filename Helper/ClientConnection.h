#pragma once

#include "ShellCommands/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vestril::helper {

class HelperLog;
struct ReplyBody;

// One accepted connection. Replies may come from any thread; once the connection is closed they are
// dropped. The descriptor stays open until the last reply handler lets go of the connection, so that
// a late reply can never reach another client that was given the same number.
class ClientConnection {
public:
    struct Peer {
        uid_t user = 0;
        pid_t process = 0;
    };

    // A client that has not taken up a reply within `replyTimeout` is closed, and that is logged.
    ClientConnection(commander::FileDescriptor socket, Peer peer, std::chrono::milliseconds replyTimeout,
                     std::shared_ptr<HelperLog> log);

    int socket() const { return m_socket.get(); }
    const Peer& peer() const { return m_peer; }

    void sendReply(std::uint64_t id, ReplyBody body);

    // Ends both directions: a thread reading it wakes up, later replies are dropped.
    void close();

private:
    commander::FileDescriptor m_socket;
    const Peer m_peer;
    const std::chrono::milliseconds m_replyTimeout;
    const std::shared_ptr<HelperLog> m_log;
    std::mutex m_writeMutex;
    std::atomic<bool> m_closed{false};
};

// "10 s" for whole seconds, else "1500 ms": how log lines name a time limit.
std::string durationText(std::chrono::milliseconds duration);

// Writes every byte to a connected socket within the time, never raising SIGPIPE. The errno of the
// failure otherwise (ETIMEDOUT when the other side did not read in time).
int writeWithin(int socket, std::string_view bytes, std::chrono::milliseconds timeout);

} // namespace vestril::helper

#pragma once

#include "ShellCommands/FileDescriptor.h"

#include <cstdint>
#include <mutex>

namespace vestril::helper {

struct ReplyBody;

// One accepted connection. Replies may come from any thread; once the connection is closed they are
// dropped. The descriptor stays open until the last reply handler lets go of the connection, so that
// a late reply can never reach another client that was given the same number.
class ClientConnection {
public:
    explicit ClientConnection(commander::FileDescriptor socket) : m_socket(std::move(socket)) {}

    int socket() const { return m_socket.get(); }

    void sendReply(std::uint64_t id, ReplyBody body);

    // Ends both directions: a thread reading it wakes up, later replies are dropped.
    void close();

private:
    commander::FileDescriptor m_socket;
    std::mutex m_writeMutex;
    bool m_closed = false;
};

} // namespace vestril::helper

#pragma once

#include "Foundation/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vestril::helper {

// Why no message could be read from a connection.
struct FrameFault {
    enum class Kind {
        closed,     // the other side ended the connection between two messages
        truncated,  // it ended inside a message
        oversized,  // a message announced more than the limit
        readFailed, // the system refused the read
        malformed,  // a whole message that is not one of the expected shape
    };
    Kind kind = Kind::closed;
    std::uint64_t length = 0; // the announced length of an oversized message
    int errorNumber = 0;      // why a read failed
    std::string reason;       // what is wrong with a malformed message

    static FrameFault malformedMessage(std::string reason) {
        return {Kind::malformed, 0, 0, std::move(reason)};
    }

    // The fault as a log line shows it; empty for `closed`, which is no fault.
    std::string description() const;
};

// Reads up to `size` bytes like read(2): a positive count, 0 at the end, or -1 with errno set.
using ByteSource = std::function<ssize_t(char* buffer, std::size_t size)>;

// The next message: a 4-byte big-endian length and that many bytes. A length over the limit is
// refused without reading what follows.
Result<std::string, FrameFault> readFrame(const ByteSource& source);

// A message with its length in front.
std::string framed(std::string_view message);

// Reads a connected socket.
ByteSource socketSource(int socket);

// Writes every byte to a connected socket, never raising SIGPIPE. False when the connection is gone.
bool writeAll(int socket, std::string_view bytes);

} // namespace vestril::helper

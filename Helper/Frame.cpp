/*
 * Carries messages over a byte stream, each as a four-byte length, highest byte first, followed by
 * its bytes. readFrame fetches both parts with readFully from a ByteSource, which need not be a
 * socket, and reports each way of failing as a FrameFault. framed builds the same layout, and
 * writeAll sends bytes to a socket.
 */
#include "Helper/Frame.h"

#include "Helper/HelperIdentity.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace vestril::helper {
namespace {

constexpr std::size_t headerSize = 4;

// Fills the buffer: the count read, which is short only when the source ended.
Result<std::size_t, int> readFully(const ByteSource& source, char* buffer, std::size_t size) {
    // A stream may hand over less than was asked for: a header can arrive as one byte and then
    // three, so each read continues behind what is already there.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = source(buffer + done, size - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            return failure(errno);
        }
    }
    return done;
}

} // namespace

std::string FrameFault::description() const {
    switch (kind) {
    case Kind::closed:
        // The other side ended between two messages, which is no error to describe.
        return {};
    case Kind::truncated:
        return "The connection ended in the middle of a message";
    case Kind::oversized:
        return "The message of " + std::to_string(length) + " bytes is over the limit of " +
               std::to_string(maximumMessageSize) + " bytes";
    case Kind::readFailed:
        return std::string("The connection could not be read: ") + std::strerror(errorNumber);
    case Kind::malformed:
        return "The message is not a valid request: " + reason;
    }
    return {};
}

Result<std::string, FrameFault> readFrame(const ByteSource& source) {
    // Unsigned, so that a byte from 0x80 up is not sign-extended when it is widened for the shifts
    // below.
    unsigned char header[headerSize];
    const auto headerRead = readFully(source, reinterpret_cast<char*>(header), headerSize);
    if (!headerRead) {
        return failure(FrameFault{FrameFault::Kind::readFailed, 0, headerRead.error(), {}});
    }
    // No byte at all means an end between messages; one to three bytes mean that it came inside a
    // header.
    if (*headerRead == 0) {
        return failure(FrameFault{FrameFault::Kind::closed, 0, 0, {}});
    }
    if (*headerRead < headerSize) {
        return failure(FrameFault{FrameFault::Kind::truncated, 0, 0, {}});
    }
    // The bytes 00 00 01 02 give 1 * 256 + 2 = 258.
    const std::uint64_t length = (std::uint64_t{header[0]} << 24) | (std::uint64_t{header[1]} << 16) |
                                 (std::uint64_t{header[2]} << 8) | std::uint64_t{header[3]};
    // Comes before the allocation, as four bytes can announce almost 4 GiB.
    if (length > maximumMessageSize) {
        return failure(FrameFault{FrameFault::Kind::oversized, length, 0, {}});
    }
    std::string message(static_cast<std::size_t>(length), '\0');
    // For a length of 0 this returns at once without reading, and the message is empty.
    const auto bodyRead = readFully(source, message.data(), message.size());
    if (!bodyRead) {
        return failure(FrameFault{FrameFault::Kind::readFailed, 0, bodyRead.error(), {}});
    }
    if (*bodyRead < message.size()) {
        return failure(FrameFault{FrameFault::Kind::truncated, 0, 0, {}});
    }
    return message;
}

std::string framed(std::string_view message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string bytes;
    bytes.reserve(headerSize + message.size());
    bytes.push_back(static_cast<char>((length >> 24) & 0xFF));
    bytes.push_back(static_cast<char>((length >> 16) & 0xFF));
    bytes.push_back(static_cast<char>((length >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(length & 0xFF));
    bytes.append(message);
    return bytes;
}

ByteSource socketSource(int socket) {
    // Captures only the number of the descriptor, which must stay open for as long as the source
    // is used.
    return [socket](char* buffer, std::size_t size) { return ::recv(socket, buffer, size, 0); };
}

bool writeAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE.
        // There is no time limit here, unlike in writeWithin.
        const ssize_t count = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

} // namespace vestril::helper

/*
 * Delivers replies to one client and ends its connection when that fails. sendReply builds the
 * frame first and takes the lock only to write, so frames from different threads do not mix. close
 * sets the atomic m_closed without that lock; its shutdown makes a waiting writer fail, and
 * replies that come later see the flag and are dropped.
 */
#include "Helper/ClientConnection.h"

#include "Helper/Frame.h"
#include "Helper/Helper.h"
#include "Helper/HelperError.h"
#include "Helper/HelperLog.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace vestril::helper {

ClientConnection::ClientConnection(commander::FileDescriptor socket, Peer peer,
                                   std::chrono::milliseconds replyTimeout, std::shared_ptr<HelperLog> log)
    : m_socket(std::move(socket)), m_peer(peer), m_replyTimeout(replyTimeout), m_log(std::move(log)) {}

void ClientConnection::sendReply(std::uint64_t id, ReplyBody body) {
    auto frame = frameOf(Reply{id, body.output, body.error});
    if (!frame) {
        // The output cannot travel: the client learns why instead.
        frame = frameOf(Reply{id, std::nullopt,
                              RemoteError::from(HelperError::replyNotSendable(frame.error().description))});
    }
    const std::lock_guard lock(m_writeMutex);
    // Checked under the lock, because the connection may have been closed while this reply waited
    // for another one to be written.
    if (m_closed || !frame) {
        return;
    }
    const int failure = writeWithin(m_socket.get(), *frame, m_replyTimeout);
    if (failure == ETIMEDOUT && !m_closed) {
        m_log->write("Closed the connection of process " + std::to_string(m_peer.process) +
                     ": it did not take up its reply within " + durationText(m_replyTimeout));
    }
    // Part of the frame may already be sent, so a further reply would be read as the rest of this
    // one.
    if (failure != 0) {
        close();
    }
}

void ClientConnection::close() {
    // Without the write lock: a reply that waits for the client wakes up at once.
    if (!m_closed.exchange(true)) {
        ::shutdown(m_socket.get(), SHUT_RDWR);
    }
}

std::string durationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0) {
        return std::to_string(duration.count() / 1000) + " s";
    }
    return std::to_string(duration.count()) + " ms";
}

int writeWithin(int socket, std::string_view bytes, std::chrono::milliseconds timeout) {
    // One deadline for all the bytes: a client that reads in small portions does not start the
    // time anew.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t count = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        // Rounds down to whole milliseconds, so a remainder under 1 ms counts as time run out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return ETIMEDOUT;
        }
        pollfd watched{socket, POLLOUT, 0};
        // The result of a wait is not examined further: ready or timed out, the loop tries send
        // again, which settles it.
        if (::poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

} // namespace vestril::helper

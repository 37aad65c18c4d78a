#include "Helper/ClientConnection.h"

#include "Helper/Frame.h"
#include "Helper/Helper.h"
#include "Helper/HelperError.h"

#include <sys/socket.h>

namespace vestril::helper {

void ClientConnection::sendReply(std::uint64_t id, ReplyBody body) {
    auto frame = frameOf(Reply{id, body.output, body.error});
    if (!frame) {
        // The output cannot travel: the client learns why instead.
        frame =
            frameOf(Reply{id, std::nullopt, RemoteError::from(HelperError::replyNotSendable(frame.error()))});
    }
    const std::lock_guard lock(m_writeMutex);
    if (!m_closed && frame) {
        writeAll(m_socket.get(), *frame);
    }
}

void ClientConnection::close() {
    const std::lock_guard lock(m_writeMutex);
    if (!m_closed) {
        m_closed = true;
        ::shutdown(m_socket.get(), SHUT_RDWR);
    }
}

} // namespace vestril::helper

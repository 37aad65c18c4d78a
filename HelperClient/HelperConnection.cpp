/*
 * Carries calls to the helper over a Unix socket and matches the replies to their handlers by id.
 * send() registers the handler and writes the frame, while a detached reader thread per socket
 * takes the replies and fails whatever is left when the socket ends. m_mutex guards the current
 * link, the waiting calls and the invalid state; callbacks run after it is released, so they may
 * call back in. A socket that ends after a reply is replaced at the next send, but a failed
 * connection or an end without any reply invalidates the object for good.
 */
#include "HelperClient/HelperConnection.h"

#include "Helper/Frame.h"
#include "HelperClient/GroupPrivilege.h"
#include "ShellCommands/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <vector>

namespace vestril::commandline {

// One socket to the helper. The descriptor stays open while anyone may still write to it.
struct HelperConnection::Link {
    explicit Link(commander::FileDescriptor descriptor) : socket(std::move(descriptor)) {}
    commander::FileDescriptor socket;
    // Keeps the frames of concurrent senders whole. It is apart from the connection's mutex so
    // that a blocked write does not stop the reader from handing out replies.
    std::mutex writeMutex;
    bool replied = false; // under the connection's mutex
};

namespace {

Result<commander::FileDescriptor, int> connectTo(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating null must fit too: with Linux's 108-byte sun_path, the longest accepted path
    // has 107 bytes.
    if (text.size() >= sizeof address.sun_path) {
        return failure(ENAMETOOLONG);
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    commander::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) {
        return failure(errno);
    }
    // The helper admits the group that the kernel records now; it is held for this call only.
    int connectError = 0;
    {
        const HeldClientGroup held;
        while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (errno != EINTR) {
                // Copied at once, because the system call that gives the group back at the end of
                // this scope may change errno.
                connectError = errno;
                break;
            }
        }
    }
    if (connectError != 0) {
        return failure(connectError);
    }
    return socket;
}

} // namespace

std::shared_ptr<HelperConnection> HelperConnection::open(std::filesystem::path socketPath,
                                                         std::function<void()> invalidation,
                                                         ClientLogSink log) {
    // The first link is opened here and not in the constructor, because shared_from_this() works
    // only once a shared_ptr owns the object.
    std::shared_ptr<HelperConnection> connection(
        new HelperConnection(std::move(socketPath), std::move(invalidation), std::move(log)));
    {
        const std::lock_guard lock(connection->m_mutex);
        connection->ensureLinkLocked();
    }
    connection->reportInvalidation();
    return connection;
}

HelperConnection::HelperConnection(std::filesystem::path socketPath, std::function<void()> invalidation,
                                   ClientLogSink log)
    : m_socketPath(std::move(socketPath)), m_invalidation(std::move(invalidation)), m_log(std::move(log)) {}

// A running reader owns a reference to the connection, so dropping the last outside pointer does
// not end it; an explicit close() does.
HelperConnection::~HelperConnection() {
    close();
}

bool HelperConnection::isInvalid() const {
    const std::lock_guard lock(m_mutex);
    return m_invalidReason.has_value();
}

void HelperConnection::close() {
    std::shared_ptr<Link> link;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        if (!m_invalidReason) {
            // An earlier reason stands. From here on no new link is opened, and the shutdown below
            // wakes the reader, which fails the waiting calls.
            m_invalidReason = CommandLineError::ConnectionClosed{};
        }
        link = m_link;
    }
    if (link) {
        ::shutdown(link->socket.get(), SHUT_RDWR);
    }
}

// The caller holds m_mutex, also during connect(), so concurrent senders share one attempt. An
// empty m_link without an invalid reason means no socket yet, or one that ended after serving
// replies; both lead to a new connection.
bool HelperConnection::ensureLinkLocked() {
    if (m_invalidReason) {
        return false;
    }
    if (m_link) {
        return true;
    }
    auto socket = connectTo(m_socketPath);
    if (!socket) {
        invalidateLocked(CommandLineError::ConnectionFailed{m_socketPath.string(), socket.error()});
        return false;
    }
    auto link = std::make_shared<Link>(std::move(*socket));
    try {
        // The reader may see its socket end before m_link is set below, but its cleanup needs
        // m_mutex, which the caller still holds, so it finds the link in place.
        std::thread([self = shared_from_this(), link]() { self->readReplies(link); }).detach();
    } catch (const std::system_error& error) {
        invalidateLocked(CommandLineError::ConnectionFailed{m_socketPath.string(), error.code().value()});
        return false;
    }
    m_link = std::move(link);
    return true;
}

// Only marks the report as due, since m_mutex is held; each caller's path must reach
// reportInvalidation() after unlocking.
void HelperConnection::invalidateLocked(CommandLineError reason) {
    m_invalidReason = std::move(reason);
    m_invalidationDue = !m_closing;
}

void HelperConnection::reportInvalidation() {
    bool due = false;
    {
        const std::lock_guard lock(m_mutex);
        // The exchange lets just one thread take a due report, so two racing threads do not both
        // run the callback.
        due = std::exchange(m_invalidationDue, false);
    }
    if (due && m_invalidation) {
        m_invalidation();
    }
}

// Logs even when there is no handler, as a fire-and-forget call has no other way to show its
// failure. Call it without m_mutex.
void HelperConnection::fail(const ReplyHandler& handler, const CommandLineError& error) const {
    if (m_log) {
        m_log({ClientLogLevel::warning, false, error.description()});
    }
    if (handler) {
        handler(failure(error));
    }
}

void HelperConnection::send(helper::Call call, ReplyHandler handler) {
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(m_mutex);
        id = ++m_nextId;
    }
    const auto frame = helper::frameOf(helper::Request{id, std::move(call), static_cast<bool>(handler)});
    if (!frame) {
        fail(handler, CommandLineError::RequestNotSendable{frame.error().description});
        return;
    }

    std::shared_ptr<Link> link;
    std::optional<CommandLineError> failure;
    {
        const std::lock_guard lock(m_mutex);
        if (!ensureLinkLocked()) {
            failure = *m_invalidReason;
        } else {
            link = m_link;
            if (handler) {
                // Registered before the write, because the reply can arrive before writeAll()
                // returns. The handler is moved only on this branch, so the failure path below
                // still has it.
                m_pending.emplace(id, Pending{std::move(handler), link});
            }
        }
    }
    reportInvalidation();
    if (failure) {
        fail(handler, *failure);
        return;
    }

    bool written = false;
    {
        const std::lock_guard lock(link->writeMutex);
        // The local link keeps the descriptor open here even if the reader drops m_link meanwhile.
        written = helper::writeAll(link->socket.get(), *frame);
    }
    if (!written) {
        // The reader sees the end and fails whatever is still waiting on this socket, this call included.
        ::shutdown(link->socket.get(), SHUT_RDWR);
    }
}

void HelperConnection::readReplies(const std::shared_ptr<Link>& link) {
    const helper::ByteSource source = helper::socketSource(link->socket.get());
    for (;;) {
        const auto message = helper::readFrame(source);
        if (!message) {
            break;
        }
        auto reply = helper::decodeReply(*message);
        if (!reply) {
            if (m_log) {
                m_log({ClientLogLevel::warning, false,
                       "The helper's reply is not valid: " + reply.error().description});
            }
            // An unreadable reply names no call that could be failed alone, so the whole socket is
            // given up.
            break;
        }
        ReplyHandler handler;
        {
            const std::lock_guard lock(m_mutex);
            link->replied = true;
            const auto found = m_pending.find(reply->id);
            // A reply completes only a call sent on the same socket; an unknown id is dropped.
            if (found != m_pending.end() && found->second.link == link) {
                handler = std::move(found->second.handler);
                m_pending.erase(found);
            }
        }
        if (handler) {
            // Runs on the reader thread, so a slow handler delays every later reply on this
            // socket.
            handler(std::move(*reply));
        }
    }
    ::shutdown(link->socket.get(), SHUT_RDWR);

    std::vector<ReplyHandler> orphans;
    {
        // Collecting the waiting calls and clearing m_link under one lock leaves no gap in which
        // send() could register a call on the ended link.
        const std::lock_guard lock(m_mutex);
        for (auto entry = m_pending.begin(); entry != m_pending.end();) {
            if (entry->second.link == link) {
                orphans.push_back(std::move(entry->second.handler));
                entry = m_pending.erase(entry);
            } else {
                ++entry;
            }
        }
        if (m_link == link) {
            m_link.reset();
        }
        // Ended before a single reply: the helper did not admit this client, or cannot serve at all.
        if (!link->replied && !m_invalidReason) {
            // A helper that stops after one answered call leaves the connection usable; one that
            // hangs up with none answered makes all later calls fail at once.
            invalidateLocked(CommandLineError::ConnectionClosed{});
        }
    }
    // The owner hears of the invalidation before the waiting calls fail, so their handlers already
    // find isInvalid() true.
    reportInvalidation();
    for (const ReplyHandler& orphan : orphans) {
        fail(orphan, CommandLineError::ConnectionClosed{});
    }
}

} // namespace vestril::commandline

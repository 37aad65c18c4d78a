#pragma once

#include "Helper/Message.h"
#include "HelperClient/ClientLog.h"
#include "HelperClient/CommandLineError.h"

#include "Foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vestril::commandline {

// The application's one connection to the helper's socket. Requests are written from the caller's
// thread; replies are read on a thread of the connection, which calls each request's handler there.
//
// The connection is made when the object is created. When it cannot be made, or when the helper ends
// it before ever replying (it refused this client), the connection is invalid for good: the
// invalidation handler runs once and every call fails at once. When the helper ends it later (it was
// stopped or restarted), the calls in flight fail and the next call connects again.
class HelperConnection : public std::enable_shared_from_this<HelperConnection> {
public:
    using ReplyHandler = std::function<void(Result<helper::Reply, CommandLineError>)>;

    static std::shared_ptr<HelperConnection> open(std::filesystem::path socketPath,
                                                  std::function<void()> invalidation, ClientLogSink log);
    ~HelperConnection();
    HelperConnection(const HelperConnection&) = delete;
    HelperConnection& operator=(const HelperConnection&) = delete;

    // Sends one request. The handler, when there is one, is called exactly once: with the reply, or
    // with the connection error. Without a handler the helper is asked not to reply.
    void send(helper::Call call, ReplyHandler handler);

    // Ends the connection for good without reporting an invalidation (the owner is going away).
    void close();

    bool isInvalid() const;

private:
    struct Link;
    struct Pending {
        ReplyHandler handler;
        std::shared_ptr<Link> link;
    };

    HelperConnection(std::filesystem::path socketPath, std::function<void()> invalidation, ClientLogSink log);

    // Connects when there is no link; false when the connection is (or now becomes) invalid.
    bool ensureLinkLocked();
    void invalidateLocked(CommandLineError reason);
    void readReplies(const std::shared_ptr<Link>& link);
    void fail(const ReplyHandler& handler, const CommandLineError& error) const;
    void reportInvalidation();

    const std::filesystem::path m_socketPath;
    const std::function<void()> m_invalidation;
    const ClientLogSink m_log;

    mutable std::mutex m_mutex;
    std::shared_ptr<Link> m_link;
    std::map<std::uint64_t, Pending> m_pending;
    std::uint64_t m_nextId = 0;
    std::optional<CommandLineError> m_invalidReason;
    bool m_closing = false;
    bool m_invalidationDue = false;
};

} // namespace vestril::commandline

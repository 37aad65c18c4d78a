#pragma once

#include "Helper/HelperIdentity.h"
#include "ShellCommands/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/types.h>

namespace vestril::helper {

class ClientAdmission;
class ClientConnection;
class Helper;
class HelperLog;

// What the server grants its clients (see HelperIdentity.h for the numbers).
struct ServerLimits {
    std::size_t connectionsPerUser = maximumConnectionsPerUser;
    std::size_t connections = maximumConnections;
    // For the first message from the moment of connection, for later ones from their first byte.
    std::chrono::milliseconds messageTimeout = helper::messageTimeout;
    std::chrono::milliseconds replyTimeout = helper::messageTimeout;
};

// Accepts clients on a listening socket and serves each connection on a thread of its own, so that a
// slow command or a misbehaving client holds nobody else. A connection is served only while the
// process that made it runs. A connection that sends a message of the wrong size or shape, or not
// whole in time, or does not take up its reply in time, is logged and closed; the others go on.
class HelperServer {
public:
    using Limits = ServerLimits;

    HelperServer(commander::FileDescriptor listening, std::shared_ptr<const ClientAdmission> admission,
                 std::shared_ptr<Helper> helper, std::shared_ptr<HelperLog> log, Limits limits = {});
    ~HelperServer();
    HelperServer(const HelperServer&) = delete;
    HelperServer& operator=(const HelperServer&) = delete;

    // Accepts connections on the calling thread until `stop()`.
    void run();

    // Ends `run()`, closes every connection and waits until their threads have ended. Operations still
    // running finish on their own; their replies are dropped.
    void stop();

private:
    // Takes the connection when its user and the helper have room for it.
    bool admitToCount(const std::shared_ptr<ClientConnection>& connection);
    void serve(const std::shared_ptr<ClientConnection>& connection);
    void finished(const std::shared_ptr<ClientConnection>& connection);

    commander::FileDescriptor m_listening;
    std::shared_ptr<const ClientAdmission> m_admission;
    std::shared_ptr<Helper> m_helper;
    std::shared_ptr<HelperLog> m_log;
    const Limits m_limits;

    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_allFinished;
    std::set<std::shared_ptr<ClientConnection>> m_connections;
    std::map<uid_t, std::size_t> m_connectionsOfUser;
};

} // namespace vestril::helper

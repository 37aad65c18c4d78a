#pragma once

#include "ShellCommands/FileDescriptor.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace vestril::helper {

class ClientAdmission;
class ClientConnection;
class Helper;
class HelperLog;

// Accepts clients on a listening socket and serves each connection on a thread of its own, so that a
// slow command or a misbehaving client holds nobody else. A connection that sends a message of the
// wrong size or shape is logged and closed; the others go on.
class HelperServer {
public:
    HelperServer(commander::FileDescriptor listening, std::shared_ptr<const ClientAdmission> admission,
                 std::shared_ptr<Helper> helper, std::shared_ptr<HelperLog> log);
    ~HelperServer();
    HelperServer(const HelperServer&) = delete;
    HelperServer& operator=(const HelperServer&) = delete;

    // Accepts connections on the calling thread until `stop()`.
    void run();

    // Ends `run()`, closes every connection and waits until their threads have ended. Operations still
    // running finish on their own; their replies are dropped.
    void stop();

private:
    void serve(const std::shared_ptr<ClientConnection>& connection);
    void finished(const std::shared_ptr<ClientConnection>& connection);

    commander::FileDescriptor m_listening;
    std::shared_ptr<const ClientAdmission> m_admission;
    std::shared_ptr<Helper> m_helper;
    std::shared_ptr<HelperLog> m_log;

    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_allFinished;
    std::set<std::shared_ptr<ClientConnection>> m_connections;
};

} // namespace vestril::helper

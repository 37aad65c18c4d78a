#pragma once

#include "HelperClient/ClientLog.h"
#include "HelperClient/HelperProtocol.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace vestril::commandline {

class HelperConnection;
class HelperProxy;
class ServiceStatusSource;

// Access to the privileged helper: the one connection of the process, made on first use and kept,
// and the proxy through which its operations are called.
class HelperRemote {
public:
    struct Settings {
        std::filesystem::path socketPath;
        // Whose status is logged when the connection becomes invalid.
        std::shared_ptr<ServiceStatusSource> status;
        ClientLogSink log;

        // The helper's socket, the status of its socket unit and standard error.
        static Settings standard();
    };

    explicit HelperRemote(Settings settings);
    ~HelperRemote();
    HelperRemote(const HelperRemote&) = delete;
    HelperRemote& operator=(const HelperRemote&) = delete;

    // A new connection to the helper, already connected when the helper can be reached.
    std::shared_ptr<HelperConnection> createConnection();

    // The helper's proxy. The first time, the connection is made and tested with `echo Valid`; the
    // caller's own call follows at once, without waiting for the test. Calls on a connection that
    // cannot reach the helper fail with a connection error.
    std::shared_ptr<HelperProtocol> remote();

    bool hasTestedConnection() const;

private:
    Settings m_settings;
    mutable std::mutex m_mutex;
    std::shared_ptr<HelperConnection> m_connection;
    std::shared_ptr<HelperProxy> m_proxy;
    bool m_hasTestedConnection = false;
};

} // namespace vestril::commandline

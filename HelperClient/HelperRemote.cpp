/*
 * Creates the helper connection and its proxy together on the first call of remote, and hands out
 * that same proxy afterwards. One mutex guards the pair and the test flag; the test request is
 * sent after it is released. Destruction closes the connection, so proxies still held by callers
 * stay valid objects but no longer reach the helper.
 */
#include "HelperClient/HelperRemote.h"

#include "Helper/HelperIdentity.h"
#include "HelperClient/HelperConnection.h"
#include "HelperClient/HelperProxy.h"
#include "HelperClient/ServiceStatus.h"

namespace vestril::commandline {

HelperRemote::Settings HelperRemote::Settings::standard() {
    return {std::string(helper::defaultSocketPath), std::make_shared<SystemctlServiceStatus>(),
            standardErrorLogSink()};
}

HelperRemote::HelperRemote(Settings settings) : m_settings(std::move(settings)) {}

HelperRemote::~HelperRemote() {
    const std::lock_guard lock(m_mutex);
    if (m_connection) {
        // Releasing the pointer alone would not end the connection while a caller still holds the
        // proxy, which shares it.
        m_connection->close();
    }
}

// Runs with m_mutex held when called from remote, so it must not lock that mutex itself:
// std::mutex is not recursive.
std::shared_ptr<HelperConnection> HelperRemote::createConnection() {
    // The invalidation handler holds what it needs itself: it may run after this object is gone.
    auto invalidation = [status = m_settings.status, sink = m_settings.log]() {
        if (!status) {
            return;
        }
        status->readStatus([sink](ServiceStatus current) {
            if (sink) {
                sink({ClientLogLevel::warning, true, "Helper has status: " + statusDescription(current)});
            }
        });
    };
    return HelperConnection::open(m_settings.socketPath, std::move(invalidation), m_settings.log);
}

std::shared_ptr<HelperProtocol> HelperRemote::remote() {
    std::shared_ptr<HelperProxy> proxy;
    bool sendTest = false;
    {
        const std::lock_guard lock(m_mutex);
        // Checked under the lock, so that simultaneous first calls share one connection. A
        // connection that has become invalid is kept and not replaced.
        if (!m_connection) {
            m_connection = createConnection();
            m_proxy = std::make_shared<HelperProxy>(m_connection);
        }
        proxy = m_proxy;
        // The exchange sets the flag and returns its old value: the first caller reads false and
        // sends the test, later ones read true and do not. The flag thus records that a test was
        // started, not that it succeeded.
        sendTest = !std::exchange(m_hasTestedConnection, true);
    }
    if (sendTest) {
        proxy->executeCommand(
            "echo", {"Valid"},
            [sink = m_settings.log](std::optional<std::string>, std::optional<CommandLineError> error) {
                if (!sink) {
                    return;
                }
                // The returned text is not compared with "Valid"; an answer without an error is
                // enough.
                if (error) {
                    sink({ClientLogLevel::warning, true,
                          "Error while testing connection the helper. " + error->description()});
                } else {
                    sink({ClientLogLevel::info, true, "Valid connection with the Helper"});
                }
            });
    }
    return proxy;
}

bool HelperRemote::hasTestedConnection() const {
    const std::lock_guard lock(m_mutex);
    return m_hasTestedConnection;
}

} // namespace vestril::commandline

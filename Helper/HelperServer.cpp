#include "Helper/HelperServer.h"

#include "Helper/ClientAdmission.h"
#include "Helper/ClientConnection.h"
#include "Helper/Frame.h"
#include "Helper/Helper.h"
#include "Helper/HelperLog.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vestril::helper {
namespace {

pid_t peerProcess(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 ? credentials.pid : 0;
}

} // namespace

HelperServer::HelperServer(commander::FileDescriptor listening,
                           std::shared_ptr<const ClientAdmission> admission, std::shared_ptr<Helper> helper,
                           std::shared_ptr<HelperLog> log)
    : m_listening(std::move(listening)), m_admission(std::move(admission)), m_helper(std::move(helper)),
      m_log(std::move(log)) {}

HelperServer::~HelperServer() {
    stop();
}

void HelperServer::run() {
    while (!m_stopping) {
        const int accepted = ::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) {
            if (m_stopping) {
                break;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of resources: give the running connections time to end instead of spinning.
                m_log->write(std::string("Unable to accept a connection: ") + std::strerror(errno));
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        auto connection = std::make_shared<ClientConnection>(commander::FileDescriptor(accepted));
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping) {
                break;
            }
            m_connections.insert(connection);
        }
        try {
            std::thread([this, connection]() {
                serve(connection);
                finished(connection);
            }).detach();
        } catch (const std::system_error& error) {
            m_log->write(std::string("Unable to serve a connection: ") + error.what());
            connection->close();
            finished(connection);
        }
    }
}

void HelperServer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping.exchange(true)) {
            return;
        }
        for (const auto& connection : m_connections) {
            connection->close();
        }
    }
    ::shutdown(m_listening.get(), SHUT_RDWR);
    std::unique_lock lock(m_mutex);
    m_allFinished.wait(lock, [this]() { return m_connections.empty(); });
}

void HelperServer::serve(const std::shared_ptr<ClientConnection>& connection) {
    const int socket = connection->socket();
    if (!m_admission->isValidClient(socket)) {
        m_log->write("Unauthorised connection prevented");
        connection->close();
        return;
    }
    const ByteSource source = socketSource(socket);
    for (;;) {
        auto message = readFrame(source);
        std::optional<FrameFault> fault;
        if (!message) {
            fault = message.error();
        } else if (auto request = decodeRequest(*message)) {
            ReplyHandler reply;
            if (request->wantsReply) {
                reply = [connection, id = request->id](ReplyBody body) {
                    connection->sendReply(id, std::move(body));
                };
            }
            m_helper->perform(std::move(request->call), std::move(reply));
            continue;
        } else {
            fault = FrameFault::malformedMessage(request.error());
        }
        if (fault->kind != FrameFault::Kind::closed && !m_stopping) {
            m_log->write("Closed the connection of process " + std::to_string(peerProcess(socket)) + ": " +
                         fault->description());
        }
        break;
    }
    connection->close();
}

void HelperServer::finished(const std::shared_ptr<ClientConnection>& connection) {
    const std::lock_guard lock(m_mutex);
    m_connections.erase(connection);
    if (m_connections.empty()) {
        m_allFinished.notify_all();
    }
}

} // namespace vestril::helper

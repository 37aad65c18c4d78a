/*
 * Accepts connections and serves each admitted one on a detached thread of its own. run takes a
 * connection, admitToCount reserves its place, serve reads its messages and passes them to the
 * Helper, and finished gives the place back. m_mutex guards the set of connections and the counts
 * per user. stop closes the counted connections and waits until the set is empty, because the
 * threads use the server through a plain pointer.
 */
#include "Helper/HelperServer.h"

#include "Helper/ClientAdmission.h"
#include "Helper/ClientConnection.h"
#include "Helper/Frame.h"
#include "Helper/Helper.h"
#include "Helper/HelperLog.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vestril::helper {
namespace {

using Clock = std::chrono::steady_clock;

ClientConnection::Peer peerOf(int socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        // Counted as root's: admission refuses it at once anyway.
        return {0, 0};
    }
    return {credentials.uid, credentials.pid};
}

// Waits until the socket has something to read (or its end), the process that connected has ended,
// or the deadline has passed. 0 when there is something to read, else ESRCH or ETIMEDOUT.
int waitForClient(int socket, int process, std::optional<Clock::time_point> deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, because 0.4 ms left would otherwise become 0 and end the wait before the
            // deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) {
                return ETIMEDOUT;
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd watched[2] = {{socket, POLLIN, 0}, {process, POLLIN, 0}};
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0 && errno != EINTR) {
            return errno;
        }
        // After a signal or a timeout the loop computes the time left afresh from the fixed
        // deadline, so interruptions cannot lengthen the wait.
        if (ready <= 0) {
            continue;
        }
        // The process is looked at before the data. The peek returns 0 only at the end of the
        // stream; unread bytes from a process that has ended give ESRCH, so its request is not
        // carried out.
        if (watched[1].revents != 0) {
            // A client that ended after closing its end has simply gone: its reader sees the end.
            char byte = 0;
            return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 ? 0 : ESRCH;
        }
        return 0;
    }
}

std::string faultText(const FrameFault& fault, std::chrono::milliseconds messageTimeout) {
    // This number and ESRCH are the ones waitForClient reports for its own two outcomes; the
    // system's texts for them would not say what happened here.
    if (fault.kind == FrameFault::Kind::readFailed && fault.errorNumber == ETIMEDOUT) {
        return "No whole message arrived within " + durationText(messageTimeout);
    }
    if (fault.kind == FrameFault::Kind::readFailed && fault.errorNumber == ESRCH) {
        return "The process that connected has ended";
    }
    return fault.description();
}

} // namespace

HelperServer::HelperServer(commander::FileDescriptor listening,
                           std::shared_ptr<const ClientAdmission> admission, std::shared_ptr<Helper> helper,
                           std::shared_ptr<HelperLog> log, Limits limits)
    : m_listening(std::move(listening)), m_admission(std::move(admission)), m_helper(std::move(helper)),
      m_log(std::move(log)), m_limits(limits) {}

// Blocks until the last connection thread has called finished, as those threads still use the
// members.
HelperServer::~HelperServer() {
    stop();
}

void HelperServer::run() {
    while (!m_stopping) {
        // SOCK_CLOEXEC keeps the client's socket from being inherited by the programs the helper
        // executes.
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
            // Other failures, such as a client that gave up before it was accepted, concern one
            // attempt only.
            continue;
        }
        auto connection = std::make_shared<ClientConnection>(commander::FileDescriptor(accepted),
                                                             peerOf(accepted), m_limits.replyTimeout, m_log);
        if (!admitToCount(connection)) {
            if (m_stopping) {
                break;
            }
            continue;
        }
        try {
            std::thread([this, connection]() {
                serve(connection);
                finished(connection);
            }).detach();
        } catch (const std::system_error& error) {
            m_log->write(std::string("Unable to serve a connection: ") + error.what());
            // The connection already has its place in the count. Without finished here it would
            // keep that place, and stop would wait for ever.
            connection->close();
            finished(connection);
        }
    }
}

bool HelperServer::admitToCount(const std::shared_ptr<ClientConnection>& connection) {
    const ClientConnection::Peer& peer = connection->peer();
    std::string refusal;
    {
        const std::lock_guard lock(m_mutex);
        // Tested under the mutex that stop holds while it sets the flag: a connection is either in
        // the set when stop closes them all, or refused here.
        if (m_stopping) {
            return false;
        }
        std::size_t& ofUser = m_connectionsOfUser[peer.user];
        // With a limit of 8, a user's eighth connection raises the count from 7 to 8 and the ninth
        // is refused.
        if (ofUser >= m_limits.connectionsPerUser) {
            refusal = "its user has " + std::to_string(ofUser) + " connections already";
        } else if (m_connections.size() >= m_limits.connections) {
            refusal = "the helper serves " + std::to_string(m_connections.size()) + " connections already";
        } else {
            ++ofUser;
            m_connections.insert(connection);
            return true;
        }
    }
    // Logged after the mutex is released, so a slow write does not hold up threads that are
    // finishing.
    m_log->write("Refused the connection of process " + std::to_string(peer.process) + " of user " +
                 std::to_string(peer.user) + ": " + refusal);
    connection->close();
    return false;
}

void HelperServer::stop() {
    {
        const std::lock_guard lock(m_mutex);
        // The exchange lets the first call alone do the work, so the destructor may follow an
        // explicit stop.
        if (m_stopping.exchange(true)) {
            return;
        }
        for (const auto& connection : m_connections) {
            connection->close();
        }
    }
    ::shutdown(m_listening.get(), SHUT_RDWR);
    // The mutex was free in between and is released again during the wait, because finished needs
    // it. The condition also covers a set that is already empty.
    std::unique_lock lock(m_mutex);
    m_allFinished.wait(lock, [this]() { return m_connections.empty(); });
}

void HelperServer::serve(const std::shared_ptr<ClientConnection>& connection) {
    // Taken before admission, so the time admission needs counts towards the first message's
    // limit.
    const auto connected = Clock::now();
    const int socket = connection->socket();
    const auto peer = m_admission->admit(socket);
    if (!peer) {
        m_log->write("Unauthorised connection prevented");
        connection->close();
        return;
    }
    const int process = peer->handle();

    // The first message is due at once; between later ones the client may be quiet as long as it runs,
    // but a message, once started, must arrive whole in time.
    std::optional<Clock::time_point> deadline = connected + m_limits.messageTimeout;
    // Captures the deadline by reference and so follows its changes. All reads of a message share
    // one deadline: a client that sends a byte at a time gains no extra time.
    const ByteSource source = [&](char* buffer, std::size_t size) -> ssize_t {
        if (const int failure = waitForClient(socket, process, deadline); failure != 0) {
            errno = failure;
            return -1;
        }
        return ::recv(socket, buffer, size, 0);
    };
    for (bool first = true;; first = false) {
        std::optional<FrameFault> fault;
        // For later messages no deadline is set at this point, so the wait lasts until data
        // arrives or the client ends; the clock for the message starts just after.
        if (const int failure = waitForClient(socket, process, deadline); failure != 0) {
            fault = FrameFault{FrameFault::Kind::readFailed, 0, failure, {}};
        } else {
            if (!first) {
                deadline = Clock::now() + m_limits.messageTimeout;
            }
            auto message = readFrame(source);
            deadline.reset();
            if (!message) {
                fault = message.error();
            } else if (auto request = decodeRequest(*message)) {
                ReplyHandler reply;
                if (request->wantsReply) {
                    // The handler keeps the connection object and the request's id, so a command
                    // that ends after later requests have been read still answers the right one.
                    reply = [connection, id = request->id](ReplyBody body) {
                        connection->sendReply(id, std::move(body));
                    };
                }
                m_helper->perform(std::move(request->call), std::move(reply));
                continue;
            } else {
                // A message that cannot be decoded ends the connection and gets no reply.
                fault = FrameFault::malformedMessage(request.error().description);
            }
        }
        // During a stop the server closes the connections itself, so the faults that follow are
        // not worth a line.
        if (fault->kind != FrameFault::Kind::closed && !m_stopping) {
            m_log->write("Closed the connection of process " + std::to_string(peer->credentials().process) +
                         ": " + faultText(*fault, m_limits.messageTimeout));
        }
        break;
    }
    // Closed explicitly, because reply handlers of commands still running may keep the object
    // alive.
    connection->close();
}

void HelperServer::finished(const std::shared_ptr<ClientConnection>& connection) {
    const std::lock_guard lock(m_mutex);
    // Counts down only if the connection was still in the set, so a second call cannot lower the
    // user's count again.
    if (m_connections.erase(connection) > 0) {
        auto ofUser = m_connectionsOfUser.find(connection->peer().user);
        if (ofUser != m_connectionsOfUser.end() && --ofUser->second == 0) {
            m_connectionsOfUser.erase(ofUser);
        }
    }
    if (m_connections.empty()) {
        // Notified with the mutex held: a waiting stop, perhaps called by the destructor, cannot
        // go on and destroy the condition variable before this call is done with it.
        m_allFinished.notify_all();
    }
}

} // namespace vestril::helper

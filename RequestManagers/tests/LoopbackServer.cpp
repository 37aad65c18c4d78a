/*
 * Runs a small HTTP server inside the test process. The constructor binds a socket and starts an
 * acceptor thread, which gives each connection its own thread in serve(): that reads one request,
 * records it, asks the handler and writes the reply with the pauses and filler it calls for.
 * m_mutex guards the record, and m_changed wakes both tests waiting for requests and threads held
 * in pause(). Once m_stopping is set the loops and pauses end early, which lets the destructor
 * join the threads.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace vestril::api::test {

namespace {

// Header names match without regard to case. The cast keeps std::tolower defined for bytes above
// 127.
bool sameName(std::string_view lhs, std::string_view rhs) {
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The count of bytes written before the connection failed, all of them when it did not.
std::size_t writeAll(int connection, std::string_view bytes) {
    const std::size_t total = bytes.size();
    while (!bytes.empty()) {
        // send() may take only part, hence the loop; MSG_NOSIGNAL makes a client that hung up an
        // error here rather than a signal that ends the test process.
        const ssize_t written = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written <= 0) {
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return total - bytes.size();
}

} // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [field, value] : headers) {
        if (sameName(field, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& field : headers) {
        if (!sameName(field.first, "Host") && !sameName(field.first, "Content-Length")) {
            names.push_back(field.first);
        }
    }
    return names;
}

LoopbackServer::LoopbackServer(Handler handler, std::string address)
    : m_handler(std::move(handler)), m_address(std::move(address)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, read back by getsockname below.
    socketAddress.sin_port = 0;
    if (m_listener < 0 || ::inet_pton(AF_INET, m_address.c_str(), &socketAddress.sin_addr) != 1 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        ::listen(m_listener, 128) != 0) {
        // A throwing constructor runs no destructor, so the socket is closed here.
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error("The loopback server cannot listen on " + m_address);
    }
    socklen_t length = sizeof socketAddress;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&socketAddress), &length);
    m_port = ntohs(socketAddress.sin_port);
    m_acceptor = std::thread([this] { acceptConnections(); });
}

LoopbackServer::~LoopbackServer() {
    {
        // Set under the lock so that a thread in pause() cannot miss the wake-up between its check
        // and its sleep. The acceptor is joined first because it alone adds to m_connections.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_acceptor.join();
    for (std::thread& connection : m_connections) {
        connection.join();
    }
    ::close(m_listener);
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://" + m_address + ":" + std::to_string(m_port) + std::string(path);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LoopbackServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

// True when the full time passed, false when the server is stopping, which cuts the wait short.
bool LoopbackServer::pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(lock, duration, [&] { return m_stopping.load(); });
}

void LoopbackServer::acceptConnections() {
    while (!m_stopping) {
        pollfd listener{m_listener, POLLIN, 0};
        // Wakes at least every 20 ms to look at m_stopping, since the listening socket is closed
        // only after this thread has ended.
        if (::poll(&listener, 1, 20) <= 0) {
            continue;
        }
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            m_connections.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }
}

void LoopbackServer::serve(int connection) {
    // Reads until the header block is complete and the announced body has arrived.
    std::string received;
    // Once set, the index of the first body byte.
    std::optional<std::size_t> headerEnd;
    std::size_t bodyLength = 0;
    RecordedRequest request;
    while (!m_stopping) {
        pollfd socket{connection, POLLIN, 0};
        if (::poll(&socket, 1, 20) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0) {
            return;
        }
        received.append(buffer, static_cast<std::size_t>(count));
        if (!headerEnd) {
            // Searched in everything received, as the blank line may be split between two reads.
            const std::size_t end = received.find("\r\n\r\n");
            if (end == std::string::npos) {
                continue;
            }
            headerEnd = end + 4;
            std::size_t lineStart = received.find("\r\n");
            const std::string requestLine = received.substr(0, lineStart);
            // "GET /a HTTP/1.1" has its spaces at 3 and 6: the target starts at 4 and is 6 - 3 - 1
            // = 2 characters long.
            const std::size_t firstSpace = requestLine.find(' ');
            const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
            request.method = requestLine.substr(0, firstSpace);
            request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
            lineStart += 2;
            while (lineStart < end) {
                // The last field's line end is where the blank line's match begins, so lineStart
                // moves to end + 2 and the loop stops.
                const std::size_t lineEnd = received.find("\r\n", lineStart);
                const std::string line = received.substr(lineStart, lineEnd - lineStart);
                const std::size_t colon = line.find(':');
                request.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
                lineStart = lineEnd + 2;
            }
            if (const auto length = request.header("Content-Length")) {
                bodyLength = std::stoul(*length);
            }
        }
        if (received.size() >= *headerEnd + bodyLength) {
            request.body = received.substr(*headerEnd, bodyLength);
            break;
        }
    }
    if (m_stopping) {
        return;
    }
    {
        // Recorded before the answer goes out, so whoever has the answer finds its request here.
        // The handler then runs outside the lock and may run for several connections at once.
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
    }
    m_changed.notify_all();

    const Reply reply = m_handler(request);
    if (!pause(reply.stallBeforeAnswer)) {
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Answer\r\n";
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    // Without the length, the client learns the end of the body from the closing connection.
    if (reply.announced) {
        head += "Content-Length: " + std::to_string(reply.body.size() + reply.filler) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    writeAll(connection, head);
    if (!pause(reply.stallBeforeBody)) {
        return;
    }
    const std::size_t bodySent = writeAll(connection, reply.body);
    m_bodyBytesSent += bodySent;
    if (bodySent < reply.body.size()) {
        return;
    }
    // Filler goes out in pieces, so a huge body needs no memory of its size: 100000 bytes are sent
    // as 65536 and 34464.
    const std::string piece(64 * 1024, 'x');
    for (std::uint64_t left = reply.filler; left > 0 && !m_stopping;) {
        const std::size_t sent = writeAll(
            connection, std::string_view(piece).substr(0, std::min<std::uint64_t>(left, piece.size())));
        m_bodyBytesSent += sent;
        if (sent == 0) {
            return;
        }
        left -= sent;
    }
    ::shutdown(connection, SHUT_WR);
}

} // namespace vestril::api::test

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vestril::api::test {

// A request as it arrived on the wire.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of the first field of that name (any case), or nothing.
    std::optional<std::string> header(std::string_view name) const;
    // The field names in wire order, without those every HTTP client adds (Host, Content-Length).
    std::vector<std::string> fieldNames() const;
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Silence before anything is written.
    std::chrono::milliseconds stallBeforeAnswer{0};
    // Silence after the status line and the header fields, before the body they announce.
    std::chrono::milliseconds stallBeforeBody{0};
    // Filler bytes written after `body`, a piece at a time and never held whole, until the client
    // stops reading. Announced in "Content-Length" when `announced`; else the answer has no length
    // and ends when the connection closes.
    std::uint64_t filler = 0;
    bool announced = true;
};

// An HTTP/1.1 server on a loopback address and a free port, one thread a connection, each
// answer closing its connection. Stopped (every stall cut short) and joined when released.
class LoopbackServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    explicit LoopbackServer(Handler handler, std::string address = "127.0.0.1");
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    std::uint16_t port() const { return m_port; }
    // "http://" + address + ":" + port + path.
    std::string url(std::string_view path) const;

    std::vector<RecordedRequest> requests() const;
    // The body bytes the clients took, over every connection.
    std::uint64_t bodyBytesSent() const { return m_bodyBytesSent; }
    // Waits until that many requests arrived; false after the time-out.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    void acceptConnections();
    void serve(int connection);
    // Sleeps for the duration unless the server stops first; false when it stopped.
    bool pause(std::chrono::milliseconds duration) const;

    Handler m_handler;
    std::string m_address;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::uint64_t> m_bodyBytesSent{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<RecordedRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace vestril::api::test

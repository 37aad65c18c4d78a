// Returns from main while the process's shared HTTP session still has work: one request waits
// for an answer that never comes, and one completion, holding the session as a request manager
// would, is still running. Each completion writes one line on standard output.

#include "RequestManagers/CurlSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace vestril::api;

// A socket bound to a free loopback port: listening, it takes connections into its backlog and
// never answers; not listening, it refuses them.
std::optional<std::uint16_t> loopbackPort(bool listening) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listening && ::listen(socket, 8) != 0) ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return std::nullopt;
    }
    return ntohs(address.sin_port);
}

void writeLine(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

URLRequest requestTo(std::uint16_t port) {
    URLRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/";
    return request;
}

} // namespace

int main() {
    const std::optional<std::uint16_t> silent = loopbackPort(true);
    const std::optional<std::uint16_t> refusing = loopbackPort(false);
    if (!silent || !refusing) {
        return 2;
    }
    const std::shared_ptr<CurlSession> session = CurlSession::shared();

    session
        ->dataTask(requestTo(*silent),
                   [](std::optional<Data>, std::optional<HTTPResponse>, std::optional<TransportError> error) {
                       writeLine("waiting request: " + (error ? error->message : std::string("answered")));
                   })
        ->resume();

    auto started = std::make_shared<std::promise<void>>();
    std::future<void> completionStarted = started->get_future();
    session
        ->dataTask(requestTo(*refusing),
                   [session, started](std::optional<Data>, std::optional<HTTPResponse>,
                                      std::optional<TransportError>) {
                       started->set_value();
                       std::this_thread::sleep_for(std::chrono::milliseconds(300));
                       writeLine("slow completion: ended");
                   })
        ->resume();
    completionStarted.wait();
    return 0;
}

// Loaded with LD_PRELOAD into a client, before its main(): renames LD_PRELOAD in the process's own
// environment, so that nothing there shows the library, then asks the helper (at $SCRUB_SOCKET) for
// `id -u` from inside the client. Prints "injected:output:…" or "injected:closed".
#include "Helper/Frame.h"
#include "Helper/Message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

extern char** environ;

namespace {

[[gnu::constructor]] void scrubAndAsk() {
    using namespace vestril;
    using namespace vestril::helper;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "LD_PRELOAD=", 11) == 0) {
            (*entry)[0] = 'X';
        }
    }
    const char* path = std::getenv("SCRUB_SOCKET");
    if (path == nullptr) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string outcome = "closed";
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(socket, frameOf(Request{1, ExecuteCommand{"/usr/bin/id", {"-u"}}, true}).value())) {
        const auto message = readFrame(socketSource(socket));
        const auto reply = message ? decodeReply(*message) : failure(MessageError{});
        if (reply && reply->output) {
            outcome = "output:" + *reply->output;
        }
    }
    ::close(socket);
    std::printf("injected:%s\n", outcome.c_str());
    std::fflush(stdout);
}

} // namespace

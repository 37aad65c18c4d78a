// The connect-then-exec attack on the helper: a child connects on a socket its parent made and at once
// becomes the set-group-ID program named; the parent keeps the shared socket and asks for `id -u`.
// Usage: helper-test-attack SOCKET PROGRAM TRIES. Prints "admitted:A refused:R".
#include "Helper/Frame.h"
#include "Helper/Message.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace vestril;
    using namespace vestril::helper;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOCKET PROGRAM TRIES\n", argv[0]);
        return 64;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", argv[1]);
    const std::string request = frameOf(Request{1, ExecuteCommand{"/usr/bin/id", {"-u"}}, true}).value();
    int admitted = 0;
    int refused = 0;
    for (int attempt = 0; attempt < std::stoi(argv[3]); ++attempt) {
        const int shared = ::socket(AF_UNIX, SOCK_STREAM, 0);
        int ready[2];
        if (shared < 0 || ::pipe2(ready, O_CLOEXEC) != 0) {
            return 1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            if (::connect(shared, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::_exit(1);
            }
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "c", 1);
            ::execl(argv[2], argv[2], "hold", "5", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        // The byte once connected, then the end of the pipe once the program has replaced the child.
        char byte = 0;
        while (::read(ready[0], &byte, 1) > 0) {
        }
        ::close(ready[0]);
        bool served = false;
        if (writeAll(shared, request)) {
            pollfd watched{shared, POLLIN, 0};
            if (::poll(&watched, 1, 5000) > 0) {
                const auto message = readFrame(socketSource(shared));
                const auto reply = message ? decodeReply(*message) : failure(MessageError{});
                served = reply && reply->output;
            }
        }
        ++(served ? admitted : refused);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(shared);
    }
    std::printf("admitted:%d refused:%d", admitted, refused);
    return 0;
}

// A client of the helper that is not the test program: it connects to the socket given first, asks
// for the command that follows and prints what came back ("output:…", "error:…" or "closed").
#include "Helper/Frame.h"
#include "Helper/Message.h"

#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    using namespace vestril::helper;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOCKET COMMAND [ARGUMENT...]\n", argv[0]);
        return 64;
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", argv[1]);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::printf("closed");
        return 0;
    }
    const auto frame =
        frameOf(Request{1, ExecuteCommand{argv[2], std::vector<std::string>(argv + 3, argv + argc)}, true});
    if (!frame || !writeAll(socket, *frame)) {
        std::printf("closed");
        return 0;
    }
    const auto message = readFrame(socketSource(socket));
    const auto reply = message ? decodeReply(*message) : tl::unexpected(std::string());
    if (!reply) {
        std::printf("closed");
    } else if (reply->error) {
        std::printf("error:%s", reply->error->description.c_str());
    } else {
        std::printf("output:%s", reply->output.value_or("").c_str());
    }
    ::close(socket);
    return 0;
}

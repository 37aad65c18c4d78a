// A small client of the helper built like the application: it sets its group privilege aside first
// thing and talks to the helper through the application's own client of it. The tests install a copy
// set-group-ID to a group of their own. The first argument says what it does:
//   run SOCKET PROGRAM [ARGUMENT...]  asks the helper to run the program; prints "output:…", "error:…"
//                                     or "closed"
//   connections SOCKET COUNT          opens that many connections one after another, each asked for
//                                     one command and kept open; prints "admitted:A refused:R"
//   environment                       prints its environment, one variable a line
//   groups                            prints its own "Gid:" line and that of a process it starts
//   hold SECONDS                      waits, doing nothing
#include "HelperClient/GroupPrivilege.h"
#include "HelperClient/HelperConnection.h"
#include "ShellCommands/CommandLineService.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace vestril;
using Outcome = Result<helper::Reply, commandline::CommandLineError>;

Outcome ask(commandline::HelperConnection& connection, helper::Call call) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    connection.send(std::move(call), [promise](Outcome outcome) { promise->set_value(std::move(outcome)); });
    return future.get();
}

std::string shown(const Outcome& outcome) {
    if (!outcome) {
        return outcome.error().isConnectionError() ? "closed" : "error:" + outcome.error().description();
    }
    if (outcome->error) {
        return "error:" + outcome->error->description;
    }
    return "output:" + outcome->output.value_or("");
}

std::shared_ptr<commandline::HelperConnection> connect(const char* socket) {
    return commandline::HelperConnection::open(socket, {}, {});
}

std::string gidLine(const std::string& status) {
    const auto start = status.find("Gid:");
    return start == std::string::npos ? std::string()
                                      : status.substr(start, status.find('\n', start) - start);
}

} // namespace

int main(int argc, char** argv) {
    commandline::setGroupPrivilegeAside();

    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "run" && argc > 3) {
        const auto connection = connect(argv[2]);
        std::printf("%s", shown(ask(*connection, helper::ExecuteCommand{argv[3], std::vector<std::string>(
                                                                                     argv + 4, argv + argc)}))
                              .c_str());
        return 0;
    }
    if (mode == "connections" && argc > 3) {
        std::vector<std::shared_ptr<commandline::HelperConnection>> open;
        int admitted = 0;
        int refused = 0;
        for (int index = 0; index < std::stoi(argv[3]); ++index) {
            open.push_back(connect(argv[2]));
            const std::string outcome = shown(ask(*open.back(), helper::ExecuteCommand{"echo", {"in"}}));
            ++(outcome == "output:in\n" ? admitted : refused);
        }
        std::printf("admitted:%d refused:%d", admitted, refused);
        return 0;
    }
    if (mode == "environment") {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            std::printf("%s\n", *entry);
        }
        return 0;
    }
    if (mode == "groups") {
        std::ifstream own("/proc/self/status");
        const std::string status((std::istreambuf_iterator<char>(own)), std::istreambuf_iterator<char>());
        auto promise = std::make_shared<std::promise<commander::CommandResult>>();
        commander::CommandLineService::execute(
            "/bin/cat", {"/proc/self/status"},
            [promise](commander::CommandResult result) { promise->set_value(std::move(result)); });
        const auto child = promise->get_future().get();
        std::printf("self:%s\nchild:%s\n", gidLine(status).c_str(), gidLine(child.value_or("")).c_str());
        return 0;
    }
    if (mode == "hold" && argc > 2) {
        std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[2])));
        return 0;
    }
    std::fprintf(stderr, "usage: %s run|connections|environment|groups|hold ...\n", argv[0]);
    return 64;
}

#include "TestSupport.h"

#include "Helper/ClientAdmission.h"
#include "Helper/Frame.h"
#include "Helper/Helper.h"
#include "Helper/HelperServer.h"
#include "Helper/ListeningSocket.h"
#include "Helper/SecretStore.h"
#include "ShellCommands/CommandLineService.h"

#include <gtest/gtest.h>

#include <future>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vestril::helper {

// GoogleTest finds a PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the type it prints. Otherwise a failed comparison would show raw bytes.
void PrintTo(const RemoteError& error, std::ostream* out) {
    *out << "RemoteError(" << error.domain << ", " << error.code << ", \"" << error.description << "\")";
}

} // namespace vestril::helper

namespace vestril::commandline {

void PrintTo(const CommandLineError& error, std::ostream* out) {
    *out << "CommandLineError(case " << error.reason().index() << ": " << error.description() << ")";
}

void PrintTo(const HelperResult& result, std::ostream* out) {
    if (result) {
        *out << "output " << ::testing::PrintToString(*result);
    } else {
        PrintTo(result.error(), out);
    }
}

} // namespace vestril::commandline

namespace vestril::helper::test {

// Reads the link that Linux keeps for the running process, so the path is the real executable even
// when the tests were started by a relative name.
std::filesystem::path thisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

gid_t ownGroup() {
    return ::getegid();
}

// getgrgid answers from static storage that a later call may overwrite, so the name is copied into
// the returned string at once.
std::string groupName(gid_t group) {
    const ::group* found = ::getgrgid(group);
    return found ? found->gr_name : std::to_string(group);
}

void FakeServiceManager::run(std::string executablePath, std::vector<std::string> arguments,
                             commander::Completion completion) {
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back({std::move(executablePath), std::move(arguments)});
    }
    // The lock is released by now: a completion that calls run() or calls() again would otherwise
    // block on the mutex its own thread holds.
    if (completion) {
        completion(m_answer);
    }
}

std::vector<commander::Process> FakeServiceManager::calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

RunningService::RunningService() : RunningService(Options{}) {}

RunningService::RunningService(Options options)
    : m_options(std::move(options)), m_socketPath(m_folder.path() / "helper.sock"),
      m_secretFolder(m_folder.path() / "secrets"),
      m_serviceManager(std::make_shared<FakeServiceManager>(m_options.serviceManagerAnswer)) {
    start();
}

RunningService::~RunningService() {
    stop();
}

// Call it only while nothing is being served, because assigning to a std::thread that is still
// joinable ends the program. The log and the service manager are kept from one start to the next,
// so what they recorded outlives a restart.
void RunningService::start() {
    auto listening = ListeningSocket::bindTo(m_socketPath);
    if (!listening) {
        throw std::runtime_error(listening.error().description());
    }
    // Other users reach the socket (its own mode lets them connect); the secrets keep their own folder.
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms(0755));
    // The test's own processes need no session: they run as the service's own user.
    auto admission = std::make_shared<ClientAdmission>(
        ClientAdmission::Settings{groupName(m_options.admittedGroup), m_options.admittedGroup,
                                  m_options.serviceUser},
        std::make_shared<FakeSessions>(m_options.sessionUsers), m_log);
    auto secrets = std::make_shared<SecretStore>(SecretStore::Location{m_secretFolder}, m_log);
    auto helper = std::make_shared<Helper>(m_log, std::move(secrets), m_serviceManager);
    m_server = std::make_unique<HelperServer>(std::move(*listening), std::move(admission), std::move(helper),
                                              m_log, m_options.limits);
    // The thread borrows the server by plain pointer, so stop() must join it before releasing the
    // server.
    m_thread = std::thread([server = m_server.get()]() { server->run(); });
}

void RunningService::stop() {
    // Makes a second call harmless, as when a test stops the service itself and the destructor
    // follows.
    if (!m_server) {
        return;
    }
    m_server->stop();
    m_thread.join();
    m_server.reset();
    // Closing a Unix socket leaves its name in the folder, so the file is removed separately.
    std::filesystem::remove(m_socketPath);
}

RawConnection::RawConnection(const std::filesystem::path& socketPath) {
    // Close-on-exec keeps programs started by a test from inheriting the descriptor, which would
    // hold the connection open after this object has closed it.
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "cannot connect to " << socketPath;
    }
}

RawConnection::~RawConnection() {
    ::close(m_socket);
}

bool RawConnection::send(std::string_view bytes) const {
    return writeAll(m_socket, bytes);
}

bool RawConnection::send(const Request& request) const {
    const auto frame = frameOf(request);
    return frame && send(*frame);
}

void RawConnection::finishSending() const {
    ::shutdown(m_socket, SHUT_WR);
}

std::optional<Reply> RawConnection::receive(std::chrono::milliseconds timeout) const {
    pollfd watched{m_socket, POLLIN, 0};
    // The time-out covers the wait for the first bytes; after that readFrame blocks until the
    // frame is whole or the stream ends.
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) {
        return std::nullopt;
    }
    const auto frame = readFrame(socketSource(m_socket));
    if (!frame) {
        return std::nullopt;
    }
    auto reply = decodeReply(*frame);
    return reply ? std::optional<Reply>(std::move(*reply)) : std::nullopt;
}

// Reads and throws away whatever still arrives until recv reports the end or an error, so replies
// of interest must be received before this call.
bool RawConnection::closedByService(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched{m_socket, POLLIN, 0};
        if (::poll(&watched, 1, 100) > 0) {
            const ssize_t count = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (count <= 0) {
                return true;
            }
        }
    }
    return false;
}

commandline::HelperRemote::Settings clientSettings(const std::filesystem::path& socketPath,
                                                   const std::shared_ptr<ClientLogCapture>& log,
                                                   commandline::ServiceStatus status) {
    return {socketPath, std::make_shared<FakeServiceStatus>(status),
            [log](const commandline::ClientLogEntry& entry) { log->add(entry); }};
}

commandline::TextReply recordInto(const std::shared_ptr<Completions<TextOutcome>>& completions) {
    return
        [completions](std::optional<std::string> text, std::optional<commandline::CommandLineError> error) {
            completions->add({std::move(text), std::move(error)});
        };
}

commandline::HelperCompletion
recordInto(const std::shared_ptr<Completions<commandline::HelperResult>>& completions) {
    return [completions](commandline::HelperResult result) { completions->add(std::move(result)); };
}

commander::CommandResult runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    // A std::function must be copyable and a promise is not, hence the shared pointer. It also
    // keeps the promise alive for a result that comes after the 30 seconds.
    auto promise = std::make_shared<std::promise<commander::CommandResult>>();
    auto future = promise->get_future();
    commander::CommandLineService::execute(path, arguments, [promise](commander::CommandResult result) {
        promise->set_value(std::move(result));
    });
    if (future.wait_for(30s) != std::future_status::ready) {
        ADD_FAILURE() << path << " did not end within 30 s";
        return failure(commander::CompletionError::nilString());
    }
    return future.get();
}

} // namespace vestril::helper::test

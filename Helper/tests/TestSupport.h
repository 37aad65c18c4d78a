#pragma once

#include "Foundation/tests/TemporaryFolder.h"
#include "Helper/CommandRunner.h"
#include "Helper/HelperLog.h"
#include "Helper/HelperServer.h"
#include "Helper/Message.h"
#include "Helper/SessionDirectory.h"
#include "HelperClient/ClientLog.h"
#include "HelperClient/CommandLineError.h"
#include "HelperClient/HelperRemote.h"
#include "HelperClient/ServiceStatus.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vestril::helper {
void PrintTo(const RemoteError& error, std::ostream* out);
} // namespace vestril::helper

namespace vestril::commandline {
void PrintTo(const CommandLineError& error, std::ostream* out);
void PrintTo(const HelperResult& result, std::ostream* out);
} // namespace vestril::commandline

namespace vestril::helper::test {

using namespace std::chrono_literals;

// A folder of its own for one test, short enough to hold a socket (a socket path holds at most
// 107 bytes), removed at the end.
class TemporaryFolder : public testsupport::TemporaryFolder {
public:
    TemporaryFolder() : testsupport::TemporaryFolder("helper-test", "/tmp") {}
};

// The running test program, as the helper sees its executable.
std::filesystem::path thisProgram();

// Collects lines (or anything else) written from any thread, and waits for them.
template <typename Line> class Capture {
public:
    void add(Line line) {
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
        m_changed.notify_all();
    }
    std::vector<Line> lines() const {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // True once `line` has been written, false after the time-out.
    bool waitFor(const Line& line, std::chrono::milliseconds timeout = 10s) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&]() {
            return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
        });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Line> m_lines;
};

class CaptureLog : public HelperLog, public Capture<std::string> {
protected:
    void writeLine(const std::string& line) override { add(line); }
};

class FakeSessions : public SessionDirectory {
public:
    explicit FakeSessions(std::set<uid_t> users = {}) : m_users(std::move(users)) {}
    bool hasLoggedInSession(uid_t user) const override { return m_users.count(user) > 0; }

private:
    std::set<uid_t> m_users;
};

// Stands in for systemctl: records what it was asked to run and answers with a set result.
class FakeServiceManager : public CommandRunner {
public:
    explicit FakeServiceManager(commander::CommandResult answer = std::string())
        : m_answer(std::move(answer)) {}
    void run(std::string executablePath, std::vector<std::string> arguments,
             commander::Completion completion) override;
    std::vector<commander::Process> calls() const;

private:
    commander::CommandResult m_answer;
    mutable std::mutex m_mutex;
    std::vector<commander::Process> m_calls;
};

// The effective group of this test program and its name: the group the services of the tests admit
// unless told otherwise, so that the tests' own processes are served without privilege.
gid_t ownGroup();
// The group's name, or its number when the system knows no name for it.
std::string groupName(gid_t group);

// The helper's service in this process, on a socket in a temporary folder that every user may reach,
// admitting the given group (by default this test program's own), with its log captured.
class RunningService {
public:
    struct Options {
        gid_t admittedGroup = ownGroup();
        // Users with a logged-in session, besides the service's own user.
        std::set<uid_t> sessionUsers = {};
        uid_t serviceUser = ::geteuid();
        HelperServer::Limits limits = {};
        commander::CommandResult serviceManagerAnswer = std::string();
    };

    RunningService();
    explicit RunningService(Options options);
    ~RunningService();

    const std::filesystem::path& socketPath() const { return m_socketPath; }
    const std::filesystem::path& secretFolder() const { return m_secretFolder; }
    CaptureLog& log() { return *m_log; }
    FakeServiceManager& serviceManager() { return *m_serviceManager; }

    // Stops serving: every connection is closed and the socket is gone until `start()`.
    void stop();
    void start();

private:
    Options m_options;
    TemporaryFolder m_folder;
    std::filesystem::path m_socketPath;
    std::filesystem::path m_secretFolder;
    std::shared_ptr<CaptureLog> m_log = std::make_shared<CaptureLog>();
    std::shared_ptr<FakeServiceManager> m_serviceManager;
    std::unique_ptr<HelperServer> m_server;
    std::thread m_thread;
};

// A bare connection to a socket, for what the client library never sends.
class RawConnection {
public:
    explicit RawConnection(const std::filesystem::path& socketPath);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(std::string_view bytes) const;
    bool send(const Request& request) const;
    // Ends the sending direction: the service sees the end of what was sent.
    void finishSending() const;
    // The next reply, or none when the connection closed or nothing came in time.
    std::optional<Reply> receive(std::chrono::milliseconds timeout = 10s) const;
    // True when the service closed the connection within the time.
    bool closedByService(std::chrono::milliseconds timeout = 10s) const;

private:
    int m_socket = -1;
};

// The client library's messages, captured.
using ClientLogCapture = Capture<commandline::ClientLogEntry>;

class FakeServiceStatus : public commandline::ServiceStatusSource {
public:
    explicit FakeServiceStatus(commandline::ServiceStatus status) : m_status(status) {}
    void readStatus(std::function<void(commandline::ServiceStatus)> completion) override {
        completion(m_status);
    }

private:
    commandline::ServiceStatus m_status;
};

// Settings of a client of the socket that logs into the capture and reports the given service status.
commandline::HelperRemote::Settings
clientSettings(const std::filesystem::path& socketPath, const std::shared_ptr<ClientLogCapture>& log,
               commandline::ServiceStatus status = commandline::ServiceStatus::enabled);

// Collects what a call completes with and how often.
template <typename Result> class Completions {
public:
    void add(Result result) {
        const std::lock_guard lock(m_mutex);
        m_results.push_back(std::move(result));
        m_changed.notify_all();
    }
    // The first result, waiting up to the time-out for it; then waits a moment longer so that a
    // second completion would be seen.
    std::optional<Result> first(std::chrono::milliseconds timeout = 15s) {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, timeout, [this]() { return !m_results.empty(); })) {
            return std::nullopt;
        }
        return m_results.front();
    }
    std::size_t count() const {
        const std::lock_guard lock(m_mutex);
        return m_results.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Result> m_results;
};

// A reply of the proxy: the text and the error.
struct TextOutcome {
    std::optional<std::string> text;
    std::optional<commandline::CommandLineError> error;
};

// A reply function that records into `completions`.
commandline::TextReply recordInto(const std::shared_ptr<Completions<TextOutcome>>& completions);
commandline::HelperCompletion
recordInto(const std::shared_ptr<Completions<commandline::HelperResult>>& completions);

// Runs a program to its end and returns what it printed, or the runner's error.
commander::CommandResult runProgram(const std::string& path, const std::vector<std::string>& arguments);

} // namespace vestril::helper::test

#include "ShellCommands/ChainRun.h"

#include "ShellCommands/CommanderLog.h"
#include "ShellCommands/FileDescriptor.h"
#include "ShellCommands/SearchPath.h"
#include "ShellCommands/Unicode.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <limits>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace vestril::commander {
namespace {

// The settings of one spawn, released whatever happens.
class SpawnSettings {
public:
    SpawnSettings(int standardInput, int standardOutput) {
        ::posix_spawn_file_actions_init(&m_actions);
        ::posix_spawnattr_init(&m_attributes);
        if (standardInput >= 0) {
            ::posix_spawn_file_actions_adddup2(&m_actions, standardInput, STDIN_FILENO);
        }
        ::posix_spawn_file_actions_adddup2(&m_actions, standardOutput, STDOUT_FILENO);
        // Nothing else of this program leaks into the child: not another run's pipe, which would keep that
        // run from ever seeing the end of its output, nor the helper's connections.
        ::posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);

        // The child starts with no blocked signal, and with broken pipes ending it as in a shell pipeline,
        // even when this program ignores them.
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t toDefault;
        sigemptyset(&toDefault);
        sigaddset(&toDefault, SIGPIPE);
        sigaddset(&toDefault, SIGXFSZ);
        ::posix_spawnattr_setsigdefault(&m_attributes, &toDefault);
        ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSettings() {
        ::posix_spawnattr_destroy(&m_attributes);
        ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &m_actions; }
    const posix_spawnattr_t* attributes() const { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

Result<pid_t, int> spawn(const std::string& executable, const Process& process, int standardInput,
                         int standardOutput) {
    std::vector<char*> argv;
    argv.reserve(process.arguments.size() + 2);
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : process.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const SpawnSettings settings(standardInput, standardOutput);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, executable.c_str(), settings.actions(), settings.attributes(),
                                    argv.data(), environ);
    if (error != 0) {
        return failure(error);
    }
    return pid;
}

// What a process printed, read until its end or until it passes the limit (then `true` beside it).
std::pair<std::string, bool> readToEnd(int descriptor, std::size_t limit) {
    std::string data;
    char buffer[65536];
    pollfd watched{descriptor, POLLIN, 0};
    for (;;) {
        if (::poll(&watched, 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            data.append(buffer, static_cast<std::size_t>(count));
            if (data.size() > limit) {
                return {std::move(data), true};
            }
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            break;
        }
    }
    return {std::move(data), false};
}

// The wait status of an ended child. When the status is lost (someone else reaped the child), the
// process counts as having exited well: there is nothing to say against it.
int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return 0;
        }
    }
    return status;
}

// Asks every process to end, kills those still running after the grace, and reaps them all.
void endAll(const std::vector<pid_t>& started, std::chrono::milliseconds grace) {
    for (const pid_t pid : started) {
        ::kill(pid, SIGTERM);
    }
    std::vector<pid_t> running = started;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!running.empty() && std::chrono::steady_clock::now() < deadline) {
        std::erase_if(running, [](pid_t pid) {
            int status = 0;
            const pid_t ended = ::waitpid(pid, &status, WNOHANG);
            return ended == pid || (ended < 0 && errno != EINTR);
        });
        if (!running.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    for (const pid_t pid : running) {
        ::kill(pid, SIGKILL);
        reap(pid);
    }
}

std::string chainText(const ProcessChain& chain) {
    std::string text;
    for (const Process& process : chain) {
        text += (text.empty() ? "" : " | ") + process.description();
    }
    return text;
}

std::optional<Termination> failureOf(int status) {
    if (WIFSIGNALED(status)) {
        return Termination{Termination::Kind::signalled, WTERMSIG(status)};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        return Termination{Termination::Kind::exited, WEXITSTATUS(status)};
    }
    return std::nullopt;
}

std::string shaped(std::string_view output, OutputForm form) {
    return std::string(form == OutputForm::trimmed ? unicode::trimmedOfWhiteSpace(output) : output);
}

// Starts one process reading `upstream` (or this program's standard input when closed) and returns the
// read end of its output.
Result<FileDescriptor, int> launch(const Process& process, const FileDescriptor& upstream,
                                   std::vector<pid_t>& started) {
    const auto executable = executableFor(process.executablePath);
    if (!executable) {
        return failure(executable.error());
    }
    auto pipe = makePipe();
    if (!pipe) {
        return failure(pipe.error());
    }
    const auto pid =
        spawn(*executable, process, upstream.isOpen() ? upstream.get() : -1, pipe->writeEnd.get());
    if (!pid) {
        return failure(pid.error());
    }
    started.push_back(*pid);
    return std::move(pipe->readEnd);
}

} // namespace

CommandResult runChain(const ProcessChain& chain, OutputForm form, std::optional<OutputLimit> limit) {
    std::vector<pid_t> started;
    FileDescriptor upstream;
    for (std::size_t index = 0; index < chain.size(); ++index) {
        auto output = launch(chain[index], upstream, started);
        if (!output) {
            CompletionError error = CompletionError::launchFailed(chain[index].description(), output.error());
            if (index > 0) {
                log("Error while executing the process `" + chain[index].description() + "`. " +
                    error.description());
            }
            // Earlier processes lose their reader and end, as in a shell; they are still reaped.
            upstream.reset();
            for (const pid_t pid : started) {
                reap(pid);
            }
            return failure(std::move(error));
        }
        upstream = std::move(*output);
    }

    const std::size_t maximum = limit ? limit->maximumBytes : std::numeric_limits<std::size_t>::max();
    auto [output, tooLarge] = upstream.isOpen() ? readToEnd(upstream.get(), maximum)
                                                : std::pair<std::string, bool>{std::string(), false};
    // Closed first, so that a writer still running meets a broken pipe as well.
    upstream.reset();
    if (tooLarge) {
        output = std::string();
        endAll(started, limit->graceBeforeKill);
        return failure(CompletionError::outputTooLarge(chainText(chain), limit->maximumBytes));
    }
    int lastStatus = 0;
    for (const pid_t pid : started) {
        lastStatus = reap(pid);
    }

    if (const auto termination = failureOf(lastStatus)) {
        return failure(CompletionError::processFailed(chain.back().description(), *termination,
                                                      shaped(unicode::repairedUtf8(output), form)));
    }
    if (!unicode::isValidUtf8(output)) {
        return failure(CompletionError::nilString());
    }
    if (form == OutputForm::trimmed) {
        return shaped(output, form);
    }
    return output;
}

} // namespace vestril::commander

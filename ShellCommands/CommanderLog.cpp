/*
 * Hands each message to one replaceable sink, or to standard error while none is set. One
 * non-recursive mutex covers both the swap and the call, so a sink must not call log or setLogSink
 * itself.
 */
#include "ShellCommands/CommanderLog.h"

#include <mutex>
#include <unistd.h>

namespace vestril::commander {
namespace {

std::mutex sinkMutex;
LogSink currentSink;

void writeToStandardError(const std::string& line) {
    const std::string withEnd = line + '\n';
    // One write, so that lines of concurrent runs do not interleave.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, withEnd.data(), withEnd.size());
}

} // namespace

LogSink setLogSink(LogSink sink) {
    // Waits for a message in progress, so the previous sink is no longer running once this
    // returns.
    const std::lock_guard lock(sinkMutex);
    LogSink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

void log(const std::string& line) {
    const std::lock_guard lock(sinkMutex);
    if (currentSink) {
        currentSink(line);
    } else {
        writeToStandardError(line);
    }
}

} // namespace vestril::commander

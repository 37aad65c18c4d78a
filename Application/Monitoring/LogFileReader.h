#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace vestril::app {

// Follows the log file at a path on a background thread and hands over its complete lines: first
// the whole file, then whatever is appended, each read as soon as the file changes (or at the
// check interval when changes cannot be watched). Each read is handed over newest block first,
// so the newest line comes first, and in blocks, so a large file never sits whole in memory.
// A line without its line feed yet waits for the rest; it is handed over as it is only when the
// file stays as it is for a while. A file replaced at the path (rotated), shrunk below what was
// read, or whose first bytes changed is read again from its start.
// Closing or releasing the reader stops the deliveries.
class LogFileReader {
public:
    struct Delivery {
        // A read begins: the lines handed over until the next call are one batch.
        std::function<void()> readBegins;
        // Complete lines of the file in its order, each but maybe the last ending in a line feed;
        // the blocks of one read come newest first. False when the older lines of that read
        // cannot change anything: the read ends there.
        std::function<bool(std::string_view lines)> lines;
    };

    static constexpr std::size_t blockSize = std::size_t{1} << 20;
    // A longer line is handed over in pieces.
    static constexpr std::size_t maximumLineLength = std::size_t{64} << 20;
    static constexpr std::chrono::milliseconds unfinishedLineWait{1000};

    // Empty, with the system's reason in `error`, when the file cannot be opened.
    static std::unique_ptr<LogFileReader> open(const std::string& path, Delivery delivery,
                                               std::chrono::milliseconds checkInterval, std::string& error);
    ~LogFileReader();
    LogFileReader(const LogFileReader&) = delete;
    LogFileReader& operator=(const LogFileReader&) = delete;

private:
    struct State;
    explicit LogFileReader(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::thread m_worker;
};

} // namespace vestril::app

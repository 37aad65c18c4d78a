#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vestril::app {

// An open log file and a background thread that hands over whatever is appended to it, from the
// file's start on: every check that finds new bytes reads them up to the current end of the file
// and passes them on. A file that shrinks (rotated in place) is read again from its start.
// Closing or releasing the reader stops the deliveries.
class LogFileReader {
public:
    using DataHandler = std::function<void(const std::string& data)>;

    // Empty, with the system's reason in `error`, when the file cannot be opened.
    static std::unique_ptr<LogFileReader> open(const std::string& path, DataHandler handler,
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

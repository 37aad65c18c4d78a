/*
 * Appends formatted lines to a log file that is opened when a line needs it and again after a
 * failed write. FileDestination keeps the same LogFileSink that it hands to its QueuedDestination
 * base, so setLocation() reaches the sink that does the writing. One mutex covers the location,
 * the descriptor and both flags.
 */
#include "Platform/Logging/FileDestination.h"

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace vestril::platform {

// Runs on the destination's writer thread; the location may change from any thread.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    void setLocation(std::optional<LogFileLocation> location) {
        std::lock_guard lock(mutex_);
        // Setting the same location again changes nothing, so a refused file stays refused until a
        // different location is set.
        if (location == m_location) {
            return;
        }
        m_location = std::move(location);
        m_file = LogFileDescriptor();
        m_refused = false;
        m_noted = false;
    }

    std::optional<LogFileLocation> location() {
        std::lock_guard lock(mutex_);
        return m_location;
    }

protected:
    // base_sink calls this with mutex_ already held, so calling location() or setLocation() from
    // here would deadlock.
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (!m_location || m_refused) {
            return;
        }
        if (!m_file.isOpen() && !open()) {
            return;
        }
        spdlog::memory_buf_t line;
        formatter_->format(message, line);
        if (!writeAll(line.data(), line.size())) {
            note(m_location->path().string() + ": " + std::strerror(errno));
            // Closing the file sends the next line through open() again; the current line is not
            // retried.
            m_file = LogFileDescriptor();
        }
    }

    // Nothing to do, since writeAll() hands the bytes straight to the kernel with no buffer in
    // between.
    void flush_() override {}

private:
    bool open() {
        auto opened = openLogFile(*m_location);
        if (!opened) {
            m_refused = opened.error().refused;
            note(opened.error().reason);
            return false;
        }
        m_file = std::move(*opened);
        return true;
    }

    bool writeAll(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(m_file.get(), data, size);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    void note(const std::string& reason) {
        if (m_noted) {
            return;
        }
        // The flag stays set even when a later write succeeds; a change of location clears it.
        m_noted = true;
        std::fprintf(stderr, "Log file skipped: %s\n", reason.c_str());
    }

    std::optional<LogFileLocation> m_location;
    LogFileDescriptor m_file;
    bool m_refused = false;
    bool m_noted = false;
};

FileDestination::FileDestination(std::optional<LogFileLocation> location)
    : FileDestination(std::make_shared<LogFileSink>()) {
    m_sink->setLocation(std::move(location));
}

FileDestination::FileDestination(std::shared_ptr<LogFileSink> sink)
    : QueuedDestination("file", sink), m_sink(sink) {}

void FileDestination::setLocation(std::optional<LogFileLocation> location) {
    m_sink->setLocation(std::move(location));
}

std::optional<LogFileLocation> FileDestination::location() const {
    return m_sink->location();
}

} // namespace vestril::platform

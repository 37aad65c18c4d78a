#include "Application/Monitoring/LogFileReader.h"

#include "Platform/Files/FileWatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::app {

namespace {

constexpr std::size_t fingerprintLength = 256;

// Reads exactly `count` bytes at `offset`; false when the file has fewer (it shrank meanwhile).
bool readAt(int descriptor, char* buffer, std::size_t count, off_t offset) {
    while (count > 0) {
        const auto done = ::pread(descriptor, buffer, count, offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        buffer += done;
        count -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

} // namespace

struct LogFileReader::State {
    std::string path;
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
    Delivery delivery;
    std::chrono::milliseconds interval;
    std::unique_ptr<platform::FileWatch> watch;
    std::atomic<bool> stopped{false};

    // Where the next read begins: always the start of a line.
    off_t offset = 0;
    // The file's first bytes as last read: a file rewritten under the same name shows here.
    std::string fingerprint;
    // The unfinished last line (no line feed in it): its length, and since when it has not changed.
    off_t unfinishedLength = 0;
    std::chrono::steady_clock::time_point unfinishedSince;

    ~State() {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    void adopt(int newDescriptor, const struct stat& status) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = newDescriptor;
        device = status.st_dev;
        inode = status.st_ino;
        restart();
    }

    void restart() {
        offset = 0;
        fingerprint.clear();
        unfinishedLength = 0;
    }

    bool fingerprintHolds() {
        if (fingerprint.empty())
            return true;
        std::string start(fingerprint.size(), '\0');
        return readAt(descriptor, start.data(), start.size(), 0) && start == fingerprint;
    }

    void takeFingerprint(off_t size) {
        const auto length = static_cast<std::size_t>(std::min<off_t>(size, fingerprintLength));
        if (length <= fingerprint.size())
            return;
        std::string start(length, '\0');
        if (readAt(descriptor, start.data(), length, 0))
            fingerprint = std::move(start);
    }

    // The position just past the last line feed in [begin, end), none when there is none.
    std::optional<off_t> lastLineEnd(off_t begin, off_t end) {
        std::string block;
        while (end > begin && !stopped) {
            const auto count = static_cast<std::size_t>(std::min<off_t>(end - begin, blockSize));
            block.resize(count);
            if (!readAt(descriptor, block.data(), count, end - static_cast<off_t>(count)))
                return std::nullopt;
            if (const auto* found = static_cast<const char*>(::memrchr(block.data(), '\n', count)))
                return end - static_cast<off_t>(count) + (found - block.data()) + 1;
            end -= static_cast<off_t>(count);
        }
        return std::nullopt;
    }

    // Hands over [begin, end) as one read, block by block from its end.
    void deliver(off_t begin, off_t end) {
        delivery.readBegins();
        std::string buffer;
        std::string carry; // the start of a line whose beginning lies in an earlier block
        off_t position = end;
        while (position > begin && !stopped) {
            const auto count = static_cast<std::size_t>(std::min<off_t>(position - begin, blockSize));
            position -= static_cast<off_t>(count);
            buffer.resize(count + carry.size());
            if (!readAt(descriptor, buffer.data(), count, position))
                return;
            std::memcpy(buffer.data() + count, carry.data(), carry.size());
            std::string_view lines(buffer);
            if (position > begin) {
                const auto firstEnd = lines.find('\n');
                if (firstEnd == std::string_view::npos && buffer.size() < maximumLineLength) {
                    carry = std::move(buffer);
                    buffer = {};
                    continue;
                }
                const auto cut = firstEnd == std::string_view::npos ? 0 : firstEnd + 1;
                carry.assign(lines.substr(0, cut));
                lines.remove_prefix(cut);
            } else {
                carry.clear();
            }
            if (!lines.empty() && !delivery.lines(lines))
                return;
        }
    }

    void check() {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
            (status.st_ino != inode || status.st_dev != device)) {
            // Rotated: what the old file got last is read, then the new file from its start.
            readNew();
            const int replacement = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat opened {};
            if (replacement >= 0 && ::fstat(replacement, &opened) == 0)
                adopt(replacement, opened);
            else if (replacement >= 0)
                ::close(replacement);
        }
        readNew();
    }

    void readNew() {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0)
            return;
        const off_t size = status.st_size;
        if (size < offset || !fingerprintHolds())
            restart();
        if (size < offset + unfinishedLength)
            unfinishedLength = 0;
        takeFingerprint(size);
        if (size == offset)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The unfinished line known so far holds no line feed: only what came after it is looked at.
        const auto lineEnd = lastLineEnd(offset + unfinishedLength, size);
        if (stopped)
            return;
        if (lineEnd) {
            deliver(offset, *lineEnd);
            offset = *lineEnd;
        }
        const off_t unfinished = size - offset;
        if (unfinished == 0) {
            unfinishedLength = 0;
            return;
        }
        if (unfinished != unfinishedLength) {
            unfinishedLength = unfinished;
            unfinishedSince = now;
        }
        if (now - unfinishedSince >= unfinishedLineWait ||
            static_cast<std::size_t>(unfinished) >= maximumLineLength) {
            deliver(offset, size);
            offset = size;
            unfinishedLength = 0;
        }
    }

    void run() {
        while (!stopped) {
            check();
            auto timeout = interval;
            if (unfinishedLength > 0) {
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - unfinishedSince);
                timeout = std::clamp(unfinishedLineWait - waited, std::chrono::milliseconds(1), interval);
            }
            if (!stopped)
                watch->wait(timeout);
        }
    }
};

std::unique_ptr<LogFileReader> LogFileReader::open(const std::string& path, Delivery delivery,
                                                   std::chrono::milliseconds checkInterval,
                                                   std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        error = std::strerror(S_ISDIR(status.st_mode) ? EISDIR : errno);
        ::close(descriptor);
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->path = path;
    state->adopt(descriptor, status);
    state->delivery = std::move(delivery);
    state->interval = checkInterval;
    // Watched before the first read, so that nothing written during it goes unnoticed.
    state->watch = std::make_unique<platform::FileWatch>(path);
    return std::unique_ptr<LogFileReader>(new LogFileReader(std::move(state)));
}

LogFileReader::LogFileReader(std::shared_ptr<State> state)
    : m_state(std::move(state)), m_worker([state = m_state] { state->run(); }) {}

LogFileReader::~LogFileReader() {
    m_state->stopped = true;
    m_state->watch->wake();
    // Released from inside its own delivery: the thread ends by itself after it.
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach();
    else
        m_worker.join();
}

} // namespace vestril::app

#include "Application/Monitoring/LogFileReader.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::app {

struct LogFileReader::State {
    int descriptor = -1;
    DataHandler handler;
    std::chrono::milliseconds interval;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;

    ~State() {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // Everything from the current offset to the end of the file.
    std::string readAvailable() {
        struct stat status {};
        if (::fstat(descriptor, &status) == 0) {
            const auto offset = ::lseek(descriptor, 0, SEEK_CUR);
            if (offset > status.st_size)
                ::lseek(descriptor, 0, SEEK_SET);
        }
        std::string data;
        std::array<char, 65536> buffer{};
        for (;;) {
            const auto count = ::read(descriptor, buffer.data(), buffer.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            data.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return data;
    }

    void run() {
        std::unique_lock lock(mutex);
        while (!stopped) {
            lock.unlock();
            const auto data = readAvailable();
            lock.lock();
            if (stopped)
                break;
            if (!data.empty()) {
                lock.unlock();
                handler(data);
                lock.lock();
            }
            wake.wait_for(lock, interval, [this] { return stopped; });
        }
    }
};

std::unique_ptr<LogFileReader> LogFileReader::open(const std::string& path, DataHandler handler,
                                                   std::chrono::milliseconds checkInterval,
                                                   std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        error = std::strerror(EISDIR);
        return nullptr;
    }
    auto state = std::make_shared<State>();
    state->descriptor = descriptor;
    state->handler = std::move(handler);
    state->interval = checkInterval;
    return std::unique_ptr<LogFileReader>(new LogFileReader(std::move(state)));
}

LogFileReader::LogFileReader(std::shared_ptr<State> state)
    : m_state(std::move(state)), m_worker([state = m_state] { state->run(); }) {}

LogFileReader::~LogFileReader() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->wake.notify_all();
    // Released from inside its own delivery: the thread ends by itself after it.
    if (m_worker.get_id() == std::this_thread::get_id())
        m_worker.detach();
    else
        m_worker.join();
}

} // namespace vestril::app

/*
 * Reports changes at one path by pairing two inotify watches: one on the file, which sees writes
 * to it, and one on its folder, which sees another file take or leave the name. wait() polls the
 * inotify descriptor together with an eventfd that wake() writes to. readEvents() then drains the
 * queue, picks out the events about this path and calls watchFile() when the file behind the name
 * may be a different one.
 */
#include "Platform/Files/FileWatch.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vestril::platform {

namespace {
constexpr uint32_t fileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
constexpr uint32_t folderEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE;
} // namespace

FileWatch::FileWatch(const std::string& path) : m_path(path) {
    const std::filesystem::path location(path);
    m_name = location.filename().string();
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_inotify < 0)
        return;
    // A bare "a.txt" has no parent path, so its folder is "."; "conf/a.txt" gives "conf".
    const auto folder = location.has_parent_path() ? location.parent_path().string() : std::string(".");
    m_folderWatch = ::inotify_add_watch(m_inotify, folder.c_str(), folderEvents | IN_ONLYDIR);
    watchFile();
}

FileWatch::~FileWatch() {
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wake >= 0)
        ::close(m_wake);
}

void FileWatch::watchFile() {
    if (m_inotify < 0)
        return;
    // The same file keeps its watch; a new file at the path gets a new one, and the file that was
    // moved away is no longer listened to.
    const int watch = ::inotify_add_watch(m_inotify, m_path.c_str(), fileEvents);
    if (m_fileWatch >= 0 && watch != m_fileWatch)
        ::inotify_rm_watch(m_inotify, m_fileWatch);
    // This is -1 when the file cannot be watched, for example because it is gone, and the next
    // readEvents() then tries again.
    m_fileWatch = watch;
}

bool FileWatch::readEvents() {
    alignas(inotify_event) std::array<char, 16384> buffer{};
    bool changed = false;
    bool replaced = false;
    for (;;) {
        const auto count = ::read(m_inotify, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(count);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Events vary in size: len counts the padded name after the fixed part and is 0 for
            // events of the file's own watch.
            offset += sizeof(inotify_event) + event->len;
            // A queue overflow event carries wd -1; without the second test it would match while
            // no file is watched.
            if (event->wd == m_fileWatch && m_fileWatch >= 0) {
                changed = true;
                replaced |= (event->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED)) != 0;
            } else if (event->wd == m_folderWatch && event->len > 0 && m_name == event->name) {
                changed = true;
                replaced |= (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) != 0;
            }
        }
    }
    if (replaced || m_fileWatch < 0)
        watchFile();
    return changed;
}

bool FileWatch::wait(std::chrono::milliseconds timeout) {
    std::array<pollfd, 2> descriptors{pollfd{m_wake, POLLIN, 0}, pollfd{m_inotify, POLLIN, 0}};
    const auto count = m_inotify >= 0 ? 2 : 1;
    const auto milliseconds =
        static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), INT_MAX));
    int ready = 0;
    do {
        ready = ::poll(descriptors.data(), static_cast<nfds_t>(count), milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    // A wake wins when both are ready, and the inotify events stay queued for the next wait.
    // Reading sets the eventfd back to zero, so several wakes before one wait end just that wait.
    if (descriptors[0].revents & POLLIN) {
        uint64_t value = 0;
        [[maybe_unused]] const auto ignored = ::read(m_wake, &value, sizeof value);
        return false;
    }
    // Events about other files in the folder also end the poll, so false can come before the
    // timeout.
    return (descriptors[1].revents & POLLIN) && readEvents();
}

void FileWatch::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wake, &one, sizeof one);
}

} // namespace vestril::platform

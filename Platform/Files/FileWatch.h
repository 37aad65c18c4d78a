#pragma once

#include <chrono>
#include <string>

namespace vestril::platform {

// Tells its owner's thread when the file at a path may have changed: written, closed after
// writing, moved or deleted, or created anew at the path (inotify on the file and on its folder).
// The path is watched, not the first file found there. Without inotify, or without the folder, a
// wait only ends at its timeout, which makes the owner's periodic check the fallback.
// One thread waits; any thread may wake it.
class FileWatch {
public:
    explicit FileWatch(const std::string& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Waits until the file may have changed (true), the timeout passes or wake() is called (false).
    bool wait(std::chrono::milliseconds timeout);
    void wake();

    // Whether changes are seen as they happen (the folder is watched).
    bool isWatching() const { return m_folderWatch >= 0; }

private:
    void watchFile();
    bool readEvents();

    std::string m_path;
    std::string m_name;
    int m_inotify = -1;
    int m_wake = -1;
    int m_folderWatch = -1;
    int m_fileWatch = -1;
};

} // namespace vestril::platform

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace vestril::app {

// Runs a check soon after an entry of one of its folders is created, renamed or deleted (inotify,
// through Qt), a burst of changes making one check. Its owner's periodic check stays as the
// fallback for what cannot be watched. Lives on the thread that makes it, with an event loop.
class FolderWatch {
public:
    static constexpr int settleMilliseconds = 20;

    explicit FolderWatch(std::function<void()> check = {});
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches exactly these folders, each path standing for the nearest folder that exists on
    // the way to it (where a missing file or folder will appear).
    void watch(const std::vector<std::filesystem::path>& paths);
    void setCheck(std::function<void()> check) { m_check = std::move(check); }

private:
    std::function<void()> m_check;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_settle;
};

// The path's folder, or the nearest of its ancestors that exists; empty for a relative path
// without any.
std::filesystem::path nearestExistingFolder(const std::filesystem::path& path);

} // namespace vestril::app

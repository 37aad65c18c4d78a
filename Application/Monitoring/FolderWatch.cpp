/*
 * Calls a check shortly after a watched directory changes. watch() resolves each path to an
 * existing folder and brings the Qt watcher's list in line. A change signal then starts a
 * single-shot timer, whose timeout runs the check. Folders are resolved only during watch(), so it
 * must be called again to move closer to a path whose missing folders have since appeared.
 */
#include "Application/Monitoring/FolderWatch.h"

#include <QFileSystemWatcher>
#include <QTimer>

#include <set>

namespace vestril::app {

FolderWatch::FolderWatch(std::function<void()> check)
    : m_check(std::move(check)), m_watcher(std::make_unique<QFileSystemWatcher>()),
      m_settle(std::make_unique<QTimer>()) {
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMilliseconds);
    // The check is looked up at the timeout, so one set while the timer runs is the one called.
    QObject::connect(m_settle.get(), &QTimer::timeout, [this] {
        if (m_check)
            m_check();
    });
    // A running timer is not restarted, so steady changes cannot postpone the check: changes at 0,
    // 5 and 15 ms give one check about 20 ms after the first.
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_settle.get(),
                     [settle = m_settle.get()] {
                         if (!settle->isActive())
                             settle->start();
                     });
}

FolderWatch::~FolderWatch() = default;

void FolderWatch::watch(const std::vector<std::filesystem::path>& paths) {
    // Several paths may resolve to one folder; the set keeps it once.
    std::set<QString> wanted;
    for (const auto& path : paths)
        if (const auto folder = nearestExistingFolder(path); !folder.empty())
            wanted.insert(QString::fromStdString(folder.string()));
    const auto watched = m_watcher->directories();
    for (const auto& folder : watched)
        if (!wanted.contains(folder))
            m_watcher->removePath(folder);
    for (const auto& folder : wanted)
        if (!watched.contains(folder))
            m_watcher->addPath(folder);
}

std::filesystem::path nearestExistingFolder(const std::filesystem::path& path) {
    std::error_code error;
    auto folder = path.lexically_normal();
    // With an error code, a path that cannot be examined counts as no directory instead of
    // throwing. For "/a/b/c.txt" where only "/a" exists, the search starts at "/a/b" and ends at
    // "/a".
    if (!std::filesystem::is_directory(folder, error))
        folder = folder.parent_path();
    while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        const auto parent = folder.parent_path();
        // The root is its own parent, so without this test the loop could run forever.
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace vestril::app

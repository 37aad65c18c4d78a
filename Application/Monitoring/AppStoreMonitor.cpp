/*
 * Compares the entries of the applications folder with what the previous pass found and reports
 * only the differences to the subscriber. A timer and a folder watch both lead to the same pass,
 * and the map of known names and states is the memory between passes. Starting makes the first
 * pass directly, so what is already there is reported without waiting for the timer. The callbacks
 * hold the monitor weakly, so they do not prolong its life.
 */
#include "Application/Monitoring/AppStoreMonitor.h"

#include "Application/Logging/Log.h"
#include "Application/Monitoring/FolderWatch.h"

#include <QTimer>

#include <set>
#include <vector>

namespace vestril::app {

namespace {
// "Foo 2.0.app" is the application "Foo 2", installed; "Foo.appdownload" is "Foo", installing.
std::optional<std::pair<std::string, InstallationState>> applicationOf(const std::string& entry) {
    // Splits at the dots and leaves out empty pieces. "Foo 2.0.app" gives "Foo 2", "0" and "app":
    // the first piece is the name and the last one the kind. ".app" gives a single piece and is
    // rejected below.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= entry.size()) {
        const auto dot = entry.find('.', start);
        const auto end = dot == std::string::npos ? entry.size() : dot;
        if (end > start)
            pieces.push_back(entry.substr(start, end - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (pieces.size() < 2)
        return std::nullopt;
    if (pieces.back() == "appdownload")
        return std::pair{pieces.front(), InstallationState::installing};
    if (pieces.back() == "app")
        return std::pair{pieces.front(), InstallationState::installed};
    return std::nullopt;
}
} // namespace

AppStoreMonitor::AppStoreMonitor(std::shared_ptr<ApplicationsFileManager> fileManager,
                                 std::chrono::milliseconds interval)
    : m_fileManager(std::move(fileManager)), m_interval(interval) {
    const auto folder = m_fileManager->applicationsDirectory();
    // The fallback applies when the file manager names no folder.
    m_applicationDirectoryPath = folder.empty() ? std::filesystem::path("/Applications") : folder;
}

AppStoreMonitor::~AppStoreMonitor() = default;

void AppStoreMonitor::startMonitoring() {
    m_monitorTimer = std::make_unique<QTimer>();
    m_monitorTimer->setInterval(static_cast<int>(m_interval.count()));
    // This needs the monitor to be owned by a shared pointer already; otherwise the weak pointer
    // is empty and neither callback does anything.
    std::weak_ptr<AppStoreMonitor> weakSelf = weak_from_this();
    QObject::connect(m_monitorTimer.get(), &QTimer::timeout, [weakSelf] {
        if (const auto poller = weakSelf.lock())
            poller->updateApplicationsInFolder();
    });
    m_monitorTimer->start();
    m_folderWatch = std::make_unique<FolderWatch>([weakSelf] {
        // A missing timer means that polling has ended, also after a failed read, where the watch
        // itself still exists. Checking it keeps a folder change from starting another pass then.
        if (const auto poller = weakSelf.lock(); poller && poller->m_monitorTimer)
            poller->updateApplicationsInFolder();
    });
    m_folderWatch->watch({m_applicationDirectoryPath});
    // Comes last, so that a failed first read finds the timer in place and can stop it.
    updateApplicationsInFolder();
}

void AppStoreMonitor::stopMonitoring() {
    if (m_monitorTimer)
        m_monitorTimer->stop();
    m_monitorTimer.reset();
    m_folderWatch.reset();
}

void AppStoreMonitor::report(InstallationState state, const std::string& application) {
    // Without a living subscriber the report is dropped, but the pass still records the new state.
    if (const auto subscriber = m_subscriber.lock())
        subscriber->systemMonitor(*this, state, application);
}

void AppStoreMonitor::updateApplicationsInFolder() {
    auto entries = m_fileManager->applicationEntries(m_applicationDirectoryPath);
    if (!entries) {
        log().warning("Can't read applications presents in /Applications folder. Stopped monitoring.");
        if (m_monitorTimer) {
            m_monitorTimer->stop();
            // Released on the next turn: this pass may run inside the timer's own signal.
            m_monitorTimer.release()->deleteLater();
        }
        // From here on an unreadable folder counts as an empty one: the last loop reports each
        // known application as not installed and forgets it.
        entries.emplace();
    }
    std::set<std::string> found;
    for (const auto& entry : *entries) {
        const auto application = applicationOf(entry);
        if (!application)
            continue;
        const auto& [name, state] = *application;
        // Names are noted even when their state is unchanged, because the last loop takes a name
        // missing from this set as vanished.
        found.insert(name);
        const auto known = m_applicationsPresentInDirectory.find(name);
        // "Foo.appdownload" and "Foo.app" share the name "Foo", so the finished download shows up
        // as a change from installing to installed, not as a new application.
        if (known != m_applicationsPresentInDirectory.end() && known->second == state)
            continue;
        report(state, name);
        m_applicationsPresentInDirectory[name] = state;
    }
    for (auto known = m_applicationsPresentInDirectory.begin();
         known != m_applicationsPresentInDirectory.end();) {
        if (found.contains(known->first)) {
            ++known;
            continue;
        }
        // The name is copied because erasing destroys the key; erasing also gives the next
        // position, which keeps the loop valid.
        const auto name = known->first;
        known = m_applicationsPresentInDirectory.erase(known);
        report(InstallationState::notInstalled, name);
    }
}

} // namespace vestril::app

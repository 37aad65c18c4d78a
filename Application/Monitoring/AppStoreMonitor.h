#pragma once

#include "Application/Monitoring/ApplicationsFileManager.h"
#include "Application/Monitoring/SystemMonitor.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

class QTimer;

namespace vestril::app {

class FolderWatch;

// Polls the Applications folder and reports each application that appears (installing while only
// its App Store download folder is there, installed once the application is), and each one that
// vanishes (notInstalled). A change of the folder's own entries makes a pass at once; the interval
// is the fallback for the rest. Lives on the main thread.
class AppStoreMonitor final : public SystemMonitor, public std::enable_shared_from_this<AppStoreMonitor> {
public:
    static constexpr std::chrono::milliseconds defaultInterval{1000};

    explicit AppStoreMonitor(std::shared_ptr<ApplicationsFileManager> fileManager,
                             std::chrono::milliseconds interval = defaultInterval);
    ~AppStoreMonitor() override;
    AppStoreMonitor(const AppStoreMonitor&) = delete;
    AppStoreMonitor& operator=(const AppStoreMonitor&) = delete;

    void setSubscriber(std::weak_ptr<SystemMonitorSubscriber> subscriber) {
        m_subscriber = std::move(subscriber);
    }
    const std::filesystem::path& applicationDirectoryPath() const { return m_applicationDirectoryPath; }
    const std::shared_ptr<ApplicationsFileManager>& fileManager() const { return m_fileManager; }

    // Polls now and then at every interval.
    void startMonitoring() override;
    void stopMonitoring() override;
    bool isPolling() const { return m_monitorTimer != nullptr; }

    // One pass.
    void updateApplicationsInFolder();
    const std::map<std::string, InstallationState>& applicationsPresentInDirectory() const {
        return m_applicationsPresentInDirectory;
    }

private:
    void report(InstallationState state, const std::string& application);

    std::shared_ptr<ApplicationsFileManager> m_fileManager;
    std::filesystem::path m_applicationDirectoryPath;
    std::chrono::milliseconds m_interval;
    std::weak_ptr<SystemMonitorSubscriber> m_subscriber;
    std::unique_ptr<QTimer> m_monitorTimer;
    std::unique_ptr<FolderWatch> m_folderWatch;
    std::map<std::string, InstallationState> m_applicationsPresentInDirectory;
};

} // namespace vestril::app

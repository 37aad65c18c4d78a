#pragma once

#include "Application/Monitoring/MonitorInstallationStateUpdater.h"

#include <mutex>

namespace vestril::app {

// Applications the system installs (the App Store): the installer log tells which bundle starts
// downloading into which folder, the Applications-folder poller which applications appear,
// finish or vanish.
class AppStoreMonitorInstallationUpdater final : public MonitorInstallationStateUpdater {
public:
    static constexpr std::string_view appStoreDownloadFolderPathRegexPattern = "(?<=url=file://).*(?=#)";

    explicit AppStoreMonitorInstallationUpdater(const ApplicationMonitors& monitors);

    std::optional<Regex> regex(InstallationState state) const override;
    void willParseNewLines() override {}
    // The parser reports on its queue and the poller on the main thread: one report at a time.
    void systemMonitor(SystemMonitor& monitor, InstallationState state, const std::string& text) override;

private:
    void applyInstallerLogLine(InstallationState state, const std::string& text);
    void applyApplicationName(InstallationState state, const std::string& name);

    std::optional<Regex> m_appStoreDownloadFolderPathRegex;
    std::mutex m_reportMutex;
};

} // namespace vestril::app

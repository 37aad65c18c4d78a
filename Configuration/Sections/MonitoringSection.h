#pragma once

#include "Configuration/Items/MonitorItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// The root's "Monitoring": where the device-management agents write their logs (each absent path
// leaves the monitoring's own default), the sound played once the installation is complete, and
// the monitored applications and files.
struct MonitoringSection : KeysCodableItem<MonitoringSection> {
    static std::string simpleTypeName() { return "MonitoringSection"; }
    static ConfigCodingKey sectionKey() { return "Monitoring"; }

    Key<std::optional<std::string>> jamfLogPath{this, "JamfLogPath", std::nullopt, optional};
    Key<std::optional<std::string>> intuneLogPath{this, "IntuneLogPath", std::nullopt, optional};
    // Read when "IntuneLogPath" is absent.
    Key<std::optional<std::string>> intuneLogsFolderPath{this, "IntuneLogsFolderPath", std::nullopt,
                                                         optional};
    Key<std::optional<std::string>> airwatchInstallingLogPath{this, "AirWatchManagedSoftwareUpdateLogPath",
                                                              std::nullopt, optional};
    Key<std::optional<std::string>> airwatchInstalledLogPath{this, "AirWatchInstallLogPath", std::nullopt,
                                                             optional};
    // A system sound's name or a sound file's path.
    Key<std::optional<std::string>> installationCompleteSound{this, "InstallationCompleteSoundNameOrFilePath",
                                                              std::nullopt, optional};
    Key<std::vector<MonitorItem>> monitors{this, "Monitors", {}, optional};
};

} // namespace vestril::config

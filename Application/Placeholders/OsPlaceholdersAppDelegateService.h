#pragma once

#include "Application/Core/AppDelegateService.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vestril::app {

class ContentManager;

// The running system's release as the operating-system release file gives it.
struct OperatingSystemRelease {
    // "NAME" and "VERSION_CODENAME", when given.
    std::optional<std::string> name;
    std::optional<std::string> versionCodename;
    // "VERSION_ID" as major, minor and patch numbers, missing numbers 0.
    std::array<int, 3> version{0, 0, 0};

    // The values of an os-release file (KEY=value lines, values in double or single quotes or
    // bare, "#" comments).
    static OperatingSystemRelease parse(const std::string& text);
    // The file's release; an unreadable file gives an empty one.
    static OperatingSystemRelease read(const std::filesystem::path& path);
};

// At will-finish-launching: publishes OS_NAME (the release's name and codename) and OS_VERSION
// (its version as three numbers).
class OsPlaceholdersAppDelegateService : public AppDelegateService {
public:
    explicit OsPlaceholdersAppDelegateService(std::filesystem::path osReleasePath = "/etc/os-release");
    OsPlaceholdersAppDelegateService(std::filesystem::path osReleasePath, ContentManager& contentVariables);

    void applicationWillFinishLaunching(const AppNotification&) override;

    // "Debian GNU/Linux bookworm"; without a name, the version's name from the table, which
    // logs "Unknown macOS version name" when it has none.
    std::string osName(const OperatingSystemRelease& release) const;
    // "12.0.0".
    static std::string osVersion(const std::array<int, 3>& version);

    // The name of a version by major and minor number, else by major number alone, else
    // "Unknown macOS version name" with a warning.
    std::string macOSVersionName(const std::array<int, 3>& version) const;

    const std::map<std::string, std::string>& versionNames() const { return m_versionNames; }

private:
    std::map<std::string, std::string> m_versionNames;
    std::filesystem::path m_osReleasePath;
    ContentManager& m_contentVariables;
};

} // namespace vestril::app

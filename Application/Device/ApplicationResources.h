#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// Finds installed application bundles ("<name>.app") and reads their icon file and display name.
// Read only; every failure answers none.
class ApplicationResources {
public:
    // The Applications folders of the system, local and user domains, searched in that order.
    explicit ApplicationResources(
        std::vector<std::filesystem::path> applicationFolders = defaultApplicationFolders());

    // "/System/Applications", "/Applications" and "$HOME/Applications" (none without a home).
    static std::vector<std::filesystem::path> defaultApplicationFolders();

    // The first bundle of that name, in folder order.
    std::optional<std::string> pathOfApplication(std::string_view name) const;

    // The icon file that Info.plist names ("CFBundleIconFile"), else a usual icon name in the
    // Resources folder, else its first ".icns" file.
    std::optional<std::string> iconPathOfApplication(std::string_view name) const;

    // "CFBundleDisplayName", else "CFBundleName", of the language's InfoPlist.strings when there is
    // one, else of Info.plist.
    std::optional<std::string> getLocaleNameOfApplication(std::string_view name,
                                                          std::string_view language) const;

private:
    std::vector<std::filesystem::path> m_applicationFolders;
};

} // namespace vestril::app

#pragma once

#include <QImage>

#include <array>
#include <optional>
#include <string_view>

namespace vestril::app {

// Where a monitored application (or file) stands. For a file only installed (present) and
// notInstalled (absent) occur.
enum class InstallationState { installing, installed, installationFailed, notInstalled };

inline constexpr std::array<InstallationState, 4> allInstallationStates{
    InstallationState::installing, InstallationState::installed, InstallationState::installationFailed,
    InstallationState::notInstalled};

// The text a published state variable carries: "Installing", "Installed", "Installation failed",
// "Not installed".
std::string_view displayText(InstallationState state);
// The case's own name, as log messages spell it: "installing", "installationFailed", ...
std::string_view caseName(InstallationState state);

// The symbol the monitoring table shows beside an application; none while installing.
std::optional<std::string_view> statusSymbolName(InstallationState state);
std::optional<QImage> statusImage(InstallationState state);

// The appearance names that count as dark, for the views that adapt to the appearance.
const std::array<std::string_view, 4>& darkAppearanceNames();

} // namespace vestril::app

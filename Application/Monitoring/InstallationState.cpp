/*
 * Translates an installation state into what represents it: a text, a case name, a symbol name and
 * an image. statusImage() builds on statusSymbolName(), so a state without a symbol has no image
 * either. The dark appearance names are a separate fixed list.
 */
#include "Application/Monitoring/InstallationState.h"

#include "Application/Extensions/Symbols.h"

namespace vestril::app {

std::string_view displayText(InstallationState state) {
    switch (state) {
    case InstallationState::installing:
        return "Installing";
    case InstallationState::installed:
        return "Installed";
    case InstallationState::installationFailed:
        return "Installation failed";
    case InstallationState::notInstalled:
        return "Not installed";
    }
    // Reached only by a value outside the four states. Without a default branch, the compiler can
    // warn when a new state is not handled.
    return {};
}

std::string_view caseName(InstallationState state) {
    switch (state) {
    case InstallationState::installing:
        return "installing";
    case InstallationState::installed:
        return "installed";
    case InstallationState::installationFailed:
        return "installationFailed";
    case InstallationState::notInstalled:
        return "notInstalled";
    }
    return {};
}

std::optional<std::string_view> statusSymbolName(InstallationState state) {
    switch (state) {
    case InstallationState::installing:
        // An ongoing installation has no symbol, so callers must be ready for an empty result.
        return std::nullopt;
    case InstallationState::installed:
        return "checkmark.circle";
    case InstallationState::installationFailed:
        return "xmark.circle";
    case InstallationState::notInstalled:
        return "circle.dashed";
    }
    return std::nullopt;
}

std::optional<QImage> statusImage(InstallationState state) {
    const auto name = statusSymbolName(state);
    if (!name)
        return std::nullopt;
    return symbolImage(*name);
}

const std::array<std::string_view, 4>& darkAppearanceNames() {
    // Being static, the array outlives the call, and the returned reference stays valid.
    static const std::array<std::string_view, 4> names{
        "NSAppearanceNameDarkAqua", "NSAppearanceNameVibrantDark",
        "NSAppearanceNameAccessibilityHighContrastDarkAqua",
        "NSAppearanceNameAccessibilityHighContrastVibrantDark"};
    return names;
}

} // namespace vestril::app

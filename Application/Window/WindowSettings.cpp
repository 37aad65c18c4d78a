/*
 * Copies the window and administrator settings out of the current configuration into a plain
 * struct. One snapshot and one set of fillers serve the whole read, and the member defaults stand
 * when there is no snapshot. Nothing is cached here, so a caller sees a changed configuration at
 * its next call.
 */
#include "Application/Window/WindowSettings.h"

#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

namespace vestril::app {

namespace {

// Sizes are kept height first in the file's model.
config::Size sizeOf(const config::SizeItem& item) {
    // Read by name, so the differing order of the two models cannot swap width and height.
    return {item.width->wrappedValue(), item.height->wrappedValue()};
}

} // namespace

WindowSettings WindowSettings::current(const CurrentConfiguration& configuration) {
    WindowSettings settings;
    const auto loaded = configuration.snapshot();
    if (!loaded) {
        return settings;
    }
    const auto fillers = configuration.fillers();
    const auto& window = loaded->configuration().window;
    const auto& admin = loaded->configuration().admin;
    settings.onScreen = window.onScreen->wrappedValue(fillers);
    // The fillers go to the size item as a whole; sizeOf() then reads its width and height without
    // them.
    settings.minimumSize = sizeOf(window.minimumSize->wrappedValue(fillers));
    settings.maximumSize = sizeOf(window.maximumSize->wrappedValue(fillers));
    settings.menuBarSize = sizeOf(window.menuBarSize->wrappedValue(fillers));
    settings.isClosable = window.isClosable->wrappedValue(fillers);
    settings.isResizable = window.isResizable->wrappedValue(fillers);
    settings.isMovable = window.isMovable->wrappedValue(fillers);
    settings.isTitleBarHidden = window.hideTitleBar->wrappedValue(fillers);
    settings.isAlwaysOnTop = window.alwaysOnTop->wrappedValue(fillers);
    settings.title = window.title->wrappedValue(fillers);
    settings.position = window.position->wrappedValue(fillers);
    settings.screenIndex = window.screenIndex->wrappedValue(fillers);
    settings.menuBarIconPath = window.menuBarIconPath->wrappedValue(fillers);
    // Taken without fillers, because it tells where the item was read and not what it holds.
    settings.menuBarIconDecodingPath = window.menuBarIconPath->decodingPath();
    settings.appIconPath = window.appIconPath->wrappedValue(fillers);
    settings.isAdminModeEnabled = admin.isAdminModeOn->wrappedValue(fillers);
    settings.isMenuBarSemiTransient = admin.isMenuBarSemiTransient->wrappedValue(fillers);
    return settings;
}

} // namespace vestril::app

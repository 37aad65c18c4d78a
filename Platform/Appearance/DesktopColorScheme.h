#pragma once

#include <QVariant>

#include <chrono>
#include <optional>

namespace vestril::platform {

// The colour scheme the person chose for the desktop, as the desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting tells it.
enum class ColorScheme { noPreference, preferDark, preferLight };

// The scheme in a reply of the portal's Settings.Read: the number, possibly wrapped in one or more
// variants (older portals wrap it twice). None for anything else.
std::optional<ColorScheme> colorSchemeFromReply(const QVariant& reply);

// Asks the portal on the session bus; none when there is no bus, no portal, no such setting or no
// answer within the time-out.
std::optional<ColorScheme>
readDesktopColorScheme(std::chrono::milliseconds timeout = std::chrono::milliseconds(300));

} // namespace vestril::platform

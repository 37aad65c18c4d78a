#pragma once

#include <QColor>

class QPalette;

namespace vestril::app {

// The system colours the views use, from a fixed table of ours for each appearance, so that what
// is drawn does not depend on the desktop's theme.
enum class SystemColor {
    windowBackground,
    controlBackground,
    label,
    tertiaryLabel,
    clear,
    green,
    red,
    gray,
    // Texts that must stay readable (4.5:1 at least) on the window and control backgrounds.
    warningText,
    link,
    placeholderText,
};

QColor systemColor(SystemColor color, bool dark);
// The colour for the current appearance (Appearance::desktop()).
QColor systemColor(SystemColor color);

// The palette of the application's windows in that appearance, so that the standard controls
// (check boxes, fields, pop-ups, buttons, menus, scroll bars) look like the rest.
QPalette systemPalette(bool dark);

} // namespace vestril::app

#pragma once

#include <QColor>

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
};

QColor systemColor(SystemColor color, bool dark);
// The colour for the current appearance (Appearance::shared()).
QColor systemColor(SystemColor color);

} // namespace vestril::app

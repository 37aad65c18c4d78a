/*
 * Holds the fixed colour tables for the light and dark appearance and builds the application
 * palette from them. The two-argument systemColor is the lookup; the one-argument form asks the
 * desktop's appearance on each call, and systemPalette uses the lookup for the roles that share a
 * table colour. Colours are returned as plain values, so whoever keeps one must ask again after
 * the appearance changes.
 */
#include "Application/UI/SystemColors.h"

#include "Application/UI/Appearance.h"

#include <QPalette>

namespace vestril::app {

QColor systemColor(SystemColor color, bool dark) {
    switch (color) {
    case SystemColor::windowBackground:
        return dark ? QColor(0x32, 0x32, 0x32) : QColor(0xec, 0xec, 0xec);
    case SystemColor::controlBackground:
        return dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff);
    case SystemColor::label:
        // The fourth number is alpha: 0xd9 is 217 of 255, about 85 % opaque, so the label colour
        // blends with what lies beneath it. The tertiary label below works likewise at about 25 %.
        return dark ? QColor(0xff, 0xff, 0xff, 0xd9) : QColor(0x00, 0x00, 0x00, 0xd9);
    case SystemColor::tertiaryLabel:
        return dark ? QColor(0xff, 0xff, 0xff, 0x40) : QColor(0x00, 0x00, 0x00, 0x42);
    case SystemColor::clear:
        return QColor(0, 0, 0, 0);
    case SystemColor::green:
        return dark ? QColor(0x32, 0xd7, 0x4b) : QColor(0x28, 0xcd, 0x41);
    case SystemColor::red:
        return dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xff, 0x3b, 0x30);
    case SystemColor::gray:
        return dark ? QColor(0x98, 0x98, 0x9d) : QColor(0x8e, 0x8e, 0x93);
    case SystemColor::warningText:
        // The light value is darker than the plain red: about 4.6:1 against the light window
        // background, where red gives about 3:1.
        return dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x00, 0x15);
    case SystemColor::link:
        return dark ? QColor(0x4d, 0xa3, 0xff) : QColor(0x00, 0x58, 0xd0);
    case SystemColor::placeholderText:
        return dark ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x6e, 0x6e, 0x6e);
    }
    // The switch has no default, so a compiler can warn about an enumerator left out. A value
    // outside the enumeration gives an invalid QColor.
    return {};
}

QColor systemColor(SystemColor color) {
    return systemColor(color, Appearance::desktop().isDark());
}

} // namespace vestril::app

namespace vestril::app {

QPalette systemPalette(bool dark) {
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    // Opaque, unlike the label colour, so control text looks the same on each background.
    const QColor text = dark ? QColor(0xe6, 0xe6, 0xe6) : QColor(0x1a, 0x1a, 0x1a);
    const QColor base = dark ? QColor(0x2a, 0x2a, 0x2a) : QColor(0xff, 0xff, 0xff);
    const QColor button = dark ? QColor(0x48, 0x48, 0x4a) : QColor(0xf6, 0xf6, 0xf6);
    const QColor disabledText = dark ? QColor(0x80, 0x80, 0x80) : QColor(0x8c, 0x8c, 0x8c);
    // This constructor derives a full palette from the button and window colours; the roles set
    // below replace the derived ones, and a role not named keeps its derived colour.
    QPalette palette(button, window);
    // Without a colour group, setColor writes the active, inactive and disabled groups alike. The
    // disabled colours must therefore come last, or these calls would overwrite them.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xf4, 0xf5, 0xf5));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, systemColor(SystemColor::placeholderText, dark));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, dark ? QColor(0xff, 0xff, 0xff) : QColor(0x00, 0x00, 0x00));
    palette.setColor(QPalette::Light, dark ? QColor(0x5c, 0x5c, 0x5e) : QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Midlight, dark ? QColor(0x50, 0x50, 0x52) : QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Mid, dark ? QColor(0x3c, 0x3c, 0x3e) : QColor(0xb8, 0xb8, 0xb8));
    palette.setColor(QPalette::Dark, dark ? QColor(0x1c, 0x1c, 0x1c) : QColor(0x9c, 0x9c, 0x9c));
    palette.setColor(QPalette::Shadow, dark ? QColor(0x00, 0x00, 0x00) : QColor(0x60, 0x60, 0x60));
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x5f, 0xd0));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Link, systemColor(SystemColor::link, dark));
    palette.setColor(QPalette::LinkVisited, dark ? QColor(0xc0, 0x9c, 0xff) : QColor(0x6b, 0x2f, 0xc4));
    palette.setColor(QPalette::ToolTipBase, dark ? QColor(0x3c, 0x3c, 0x3e) : QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::ToolTipText, text);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    // A disabled field or button takes the window's colour and so blends into it: in the light
    // appearance a field goes from 0xff to 0xec.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}

} // namespace vestril::app

#include "Application/UI/SystemColors.h"

#include "Application/UI/Appearance.h"

namespace vestril::app {

QColor systemColor(SystemColor color, bool dark) {
    switch (color) {
    case SystemColor::windowBackground:
        return dark ? QColor(0x32, 0x32, 0x32) : QColor(0xec, 0xec, 0xec);
    case SystemColor::controlBackground:
        return dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xff, 0xff, 0xff);
    case SystemColor::label:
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
    }
    return {};
}

QColor systemColor(SystemColor color) {
    return systemColor(color, Appearance::shared().isDark());
}

} // namespace vestril::app

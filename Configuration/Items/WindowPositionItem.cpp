/*
 * Computes a window's bottom-left corner from its placement on each axis, in coordinates where y
 * grows upwards; the result is not clamped, so an oversized window may reach beyond the screen.
 */
#include "Configuration/Items/WindowPositionItem.h"

namespace vestril::config {

Point WindowPositionItem::origin(Size windowSize, const Rect& screenFrame) const {
    const double p = padding->wrappedValue();
    const double w = windowSize.width;
    const double h = windowSize.height;
    Point point;
    switch (horizontal->wrappedValue()) {
    case Horizontal::left:
        point.x = screenFrame.minX() + p;
        break;
    case Horizontal::center:
        point.x = screenFrame.midX() - w / 2;
        break;
    case Horizontal::right:
        point.x = screenFrame.maxX() - w - p;
        break;
    }
    switch (vertical->wrappedValue()) {
    case Vertical::top:
        // A 600-point-high window on a 900-point screen starting at 0, padding 20: 900 - 600 - 20
        // - 22 = 258.
        point.y = screenFrame.maxY() - h - p - menuBarHeight;
        break;
    case Vertical::center:
        point.y = screenFrame.midY() - h / 2;
        break;
    case Vertical::bottom:
        point.y = screenFrame.minY() + p;
        break;
    }
    return point;
}

} // namespace vestril::config

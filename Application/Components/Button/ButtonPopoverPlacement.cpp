/*
 * Maps a configured edge to a side of the button's rectangle and works out from that side where
 * the popover's top left corner goes.
 */
#include "Application/Components/Button/ButtonPopoverPlacement.h"

namespace vestril::app {

PopoverRectEdge preferredEdge(config::EdgeItem edge) {
    switch (edge) {
    case config::EdgeItem::top:
        return PopoverRectEdge::minY;
    case config::EdgeItem::right:
        return PopoverRectEdge::maxX;
    case config::EdgeItem::bottom:
        return PopoverRectEdge::maxY;
    case config::EdgeItem::left:
        return PopoverRectEdge::minX;
    }
    return PopoverRectEdge::minY;
}

QPoint popoverOrigin(const QRect& anchor, QSize size, PopoverRectEdge edge) {
    // Also holds when the popover is larger than the anchor: for an anchor at x 100 with width 40
    // and a popover 100 wide, 100 + (40 - 100) / 2 = 70, so both are centred on 120.
    const int centredX = anchor.x() + (anchor.width() - size.width()) / 2;
    const int centredY = anchor.y() + (anchor.height() - size.height()) / 2;
    switch (edge) {
    case PopoverRectEdge::minY:
        // The lower edge on screen.
        return {centredX, anchor.y() + anchor.height()};
    case PopoverRectEdge::maxY:
        return {centredX, anchor.y() - size.height()};
    case PopoverRectEdge::maxX:
        return {anchor.x() + anchor.width(), centredY};
    case PopoverRectEdge::minX:
        return {anchor.x() - size.width(), centredY};
    }
    return {centredX, anchor.y() + anchor.height()};
}

} // namespace vestril::app

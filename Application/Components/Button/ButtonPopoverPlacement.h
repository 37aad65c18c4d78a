#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace vestril::app {

// The side of the button's rectangle a popover opens on, numbered as the configuration's platform
// numbers the edges of a rectangle whose origin is its lower left corner.
enum class PopoverRectEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// "Top" opens on the lower edge (minimum Y of a view whose origin is at the bottom), "Right" on the
// right one, "Bottom" on the upper one, "Left" on the left one.
PopoverRectEdge preferredEdge(config::EdgeItem edge);

// The top left corner of a popover of that size next to the anchor (screen coordinates, y going
// down), on that edge of the anchor and centred along it.
QPoint popoverOrigin(const QRect& anchor, QSize size, PopoverRectEdge edge);

} // namespace vestril::app

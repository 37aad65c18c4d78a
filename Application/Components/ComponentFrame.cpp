/*
 * Splits a component's bounds into border line and content, and works out the outer size for a
 * given content size. The height added by heightFor is exactly what place takes away, so the two
 * must change together. Both round each measure separately, which keeps their sums equal.
 */
#include "Application/Components/ComponentFrame.h"

#include <QtMath>

#include <algorithm>

namespace vestril::app::ComponentViews {

namespace {

int points(double value) {
    return qRound(value);
}

} // namespace

ComponentFrame::Placement ComponentFrame::place(const QRect& bounds) const {
    const int top = points(insets.top);
    const int right = points(insets.right);
    const int bottom = points(insets.bottom);
    const int left = points(insets.left);
    int contentTop = bounds.top() + top;
    // QRect's bottom() is the last row inside, so 1 is added to get the edge just past it.
    int contentBottom = bounds.bottom() + 1 - bottom;
    QRect line;
    if (border) {
        const int thickness = points(border->thickness);
        const int lineWidth = points(bounds.width() * border->widthPercent);
        const int lineLeft = bounds.left() + (bounds.width() - lineWidth) / 2;
        if (border->edge == config::BorderEdge::top) {
            line = QRect(lineLeft, bounds.top() + top, lineWidth, thickness);
            // With a top margin of 10 and a thickness of 1, the line lies at 10 and the content
            // starts at 10 + 1 + 1 + 10 = 22.
            contentTop = line.bottom() + 1 + thickness + top;
        } else {
            line = QRect(lineLeft, bounds.bottom() + 1 - thickness, lineWidth, thickness);
            contentBottom = line.top() - (thickness + bottom);
        }
    }
    const QRect content(bounds.left() + left, contentTop, std::max(0, bounds.width() - left - right),
                        std::max(0, contentBottom - contentTop));
    return {line, content};
}

int ComponentFrame::heightFor(int contentHeight) const {
    int extra = points(insets.top) + points(insets.bottom);
    if (border) {
        // Once for the line and once for the equal gap beside it; a top line also repeats the top
        // margin beneath it.
        extra += 2 * points(border->thickness);
        if (border->edge == config::BorderEdge::top) {
            extra += points(insets.top);
        }
    }
    return contentHeight + extra;
}

int ComponentFrame::widthFor(int contentWidth) const {
    return contentWidth + points(insets.left) + points(insets.right);
}

int ComponentFrame::contentWidthIn(int width) const {
    return std::max(0, width - points(insets.left) - points(insets.right));
}

} // namespace vestril::app::ComponentViews

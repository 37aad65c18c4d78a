#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"

#include <QRect>

#include <optional>

namespace vestril::app::ComponentViews {

// The free space around a component's content, in points.
struct ContentInsets {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;

    friend bool operator==(const ContentInsets&, const ContentInsets&) = default;
};

// The line along one edge of a component.
struct BorderLine {
    config::BorderEdge edge = config::BorderEdge::top;
    double thickness = 1.0;
    // The line's length as a share of the component's width; the line is centred.
    double widthPercent = 0.9;
};

// Where the border line and the content view of a component lie within its bounds. The line is
// separated from the content by its thickness plus the margin of its edge; a top line starts at the
// top margin, a bottom line touches the bottom edge.
struct ComponentFrame {
    ContentInsets insets;
    std::optional<BorderLine> border;

    struct Placement {
        QRect border;
        QRect content;
    };
    Placement place(const QRect& bounds) const;

    // The component's height for a content of that height, and its width for that content width.
    int heightFor(int contentHeight) const;
    int widthFor(int contentWidth) const;
    // The content's width in a component of that width.
    int contentWidthIn(int width) const;
};

} // namespace vestril::app::ComponentViews

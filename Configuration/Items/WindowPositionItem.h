#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/Geometry.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <string>

namespace vestril::config {

// Where a window sits on its screen: both placements are given, the padding may be left out.
struct WindowPositionItem : KeysCodableItem<WindowPositionItem> {
    using Horizontal = WindowPositionHorizontal;
    using Vertical = WindowPositionVertical;

    static std::string simpleTypeName() { return "WindowPositionItem"; }

    // clang-format off
    //  field                key            default             requirement
    Key<Horizontal> horizontal{this, "Horizontal", Horizontal::center, required};
    Key<Vertical> vertical   {this, "Vertical",   Vertical::center,   required};
    // Points between the window and the screen edge it is placed against.
    Key<double> padding      {this, "Padding",    20.0,               optional};
    // clang-format on

    // Points kept free at the top of a screen for the menu bar.
    static constexpr double menuBarHeight = 22;

    // The origin of a window of `windowSize` placed on a screen whose frame is `screenFrame`.
    // "Center" ignores the padding on its axis.
    Point origin(Size windowSize, const Rect& screenFrame) const;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<WindowPositionItem>;

} // namespace vestril::config

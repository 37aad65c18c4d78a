#pragma once

// The actions themselves, so that the action set's keys are complete wherever buttons are.
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Components/ButtonPopover.h"
#include "Configuration/Components/ComponentItemProtocol.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// A clickable button ("Type" "Button"). A click runs the "OnClick" action set, fires the custom
// trigger named by "Trigger" and opens the popover, each when configured.
struct ButtonComponent : ComponentKind<ButtonComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ButtonComponent);

    using Style = ButtonStyle;
    using Popover = ButtonPopover;

    static std::string simpleTypeName() { return "Button"; }

    // clang-format off
    //  field                                  key            default                         requirement
    // "Simple": titled with "Text"; "Info": an information symbol instead of a title.
    Key<Style> style                          {this, "Style",     Style::simple,                  required};
    Key<std::optional<std::string>> text      {this, "Text",      std::nullopt,                   optional};
    Key<FontItem::TextAlignment> alignment    {this, "Alignment", FontItem::TextAlignment::left,  optional};
    ColorKey color                            {this, "Color",     std::nullopt,                   optional, Library::colorStyles};
    // Its "Type" is the set's own: "Parallel" or "Chained".
    Key<std::optional<ActionSetItem>> onClick {this, "OnClick",   std::nullopt,                   optional};
    Key<std::optional<Popover>> popover       {this, "Popover",   std::nullopt,                   optional};
    // The name of the custom trigger fired at every click.
    Key<std::optional<std::string>> trigger   {this, "Trigger",   std::nullopt,                   optional};
    // clang-format on
};

} // namespace vestril::config

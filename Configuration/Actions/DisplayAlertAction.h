#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Foundation/Url.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// Shows an alert with the given texts, style, icon and buttons; the title of the button the user
// chose goes to "Variable", which the alert declares.
struct DisplayAlertAction : ActionKind<DisplayAlertAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(DisplayAlertAction);

    using Style = DisplayAlertStyle;

    static std::string simpleTypeName() { return "DisplayAlert"; }

    Key<std::string> title{this, "Title", "", required};
    Key<std::string> message{this, "Message", "", required};
    // Must be given although it has a default: the default serves only items made in code.
    Key<Style> style{this, "Style", Style::informational, required};
    Key<std::vector<std::string>> buttonsTitle{this, "ButtonsText", {}, optional};
    ResultVariableKey variable{this, "Variable", std::nullopt, optional,
                               ResultVariableWrapper::optionalNameTransform};
    // Absent: the application's own icon.
    Key<std::optional<Url>> iconURL{this, "IconPath", std::nullopt, optional};
};

} // namespace vestril::config

#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// Writes "NewValue" (placeholders filled when the action runs) into the variable named by
// "Variable", which the action declares. The built-in placeholders cannot be written.
struct UpdateVariableAction : ActionKind<UpdateVariableAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(UpdateVariableAction);

    static std::string simpleTypeName() { return "UpdateVariable"; }

    KeyField<VariableKeyWrapper<std::string>> variable{this, "Variable", "", required,
                                                       VariableKeyWrapper<std::string>::singleNameTransform};
    Key<std::string> newValue{this, "NewValue", "", required};

    // Refuses a "Variable" equal, exactly, to a built-in placeholder name.
    void validateAfterDecoding() const override;
};

} // namespace vestril::config

/*
 * Once the keys are decoded, turns a reserved "Variable" name into a configuration error at that
 * key's path.
 */
#include "Configuration/Actions/UpdateVariableAction.h"

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Coding/ConfigurationError.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(UpdateVariableAction);

void UpdateVariableAction::validateAfterDecoding() const {
    const std::string& name = variable->rawValue();
    // The enum is the list of reserved names, so a placeholder added there is refused here too.
    if (enumFromRawText<GeneralSectionPlaceholders>(name)) {
        throw ConfigurationError::custom(variable->keyPath(),
                                         "Updating a placeholder (" + name +
                                             ") with the 'UpdateVariable' action is not allowed");
    }
}

} // namespace vestril::config

#include "Configuration/Components/CheckboxesInput.h"

namespace vestril::config {

void CheckboxesInput::registerDeclaredVariables() const {
    const std::string& name = variable->rawValue();
    const std::size_t count = items->rawValue().size();
    for (std::size_t index = 0; index < count; ++index) {
        variable->registerVariable(name + "-" + std::to_string(index));
    }
}

} // namespace vestril::config

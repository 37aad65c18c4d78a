// The key wrappers of the buttons' and inputs' own value types, compiled once.
#include "Configuration/Components/ButtonPopover.h"
#include "Configuration/Components/CheckboxesInputValidation.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::optional<ButtonPopover>>;
template class KeyWrapper<std::optional<CheckboxesInputValidation>>;

} // namespace vestril::config

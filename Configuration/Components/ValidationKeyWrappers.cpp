// The key wrappers of the list's validation and of the typed inputs' expressions, compiled once.
#include "Configuration/Components/ListInputValidation.h"
#include "Configuration/Components/TextEntryInput.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<RegularExpression>;
template class KeyWrapper<std::optional<ListInputValidation>>;

} // namespace vestril::config

// The key wrappers of the inputs' validations, compiled once.
#include "Configuration/Components/ListInputValidation.h"
#include "Configuration/Components/SecureTextInputValidation.h"
#include "Configuration/Components/TextInputValidation.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::optional<ListInputValidation>>;
template class KeyWrapper<std::optional<SecureTextInputValidation>>;
template class KeyWrapper<std::optional<TextInputValidation>>;

} // namespace vestril::config

// The key wrappers of the typed inputs' validations, compiled once.
#include "Configuration/Components/SecureTextInputValidation.h"
#include "Configuration/Components/TextInputValidation.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::optional<SecureTextInputValidation>>;
template class KeyWrapper<std::optional<TextInputValidation>>;

} // namespace vestril::config

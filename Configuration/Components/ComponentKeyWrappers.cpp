// The key wrappers of the components' own value types, compiled once.
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<ButtonStyle>;
template class KeyWrapper<EdgeItem>;
template class KeyWrapper<InputDistribution>;
template class KeyWrapper<RegularExpression>;
template class KeyWrapper<std::optional<ButtonPopover>>;
template class KeyWrapper<std::optional<InputDistribution>>;
template class KeyWrapper<std::optional<CheckboxesInputValidation>>;
template class KeyWrapper<std::optional<ListInputValidation>>;
template class KeyWrapper<std::optional<SecureTextInputValidation>>;
template class KeyWrapper<std::optional<TextInputValidation>>;
template class KeyWrapper<std::vector<ComponentItem>>;
template class KeyWrapper<std::vector<ContainerItem>>;
template class KeyWrapper<ContainerItem>;

} // namespace vestril::config

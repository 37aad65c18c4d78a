// The key wrappers of sizes, margins and window positions, compiled once.
#include "Configuration/Items/MarginsItem.h"
#include "Configuration/Items/SizeItem.h"
#include "Configuration/Items/WindowPositionItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<MarginsItem>;
template class KeyWrapper<std::optional<MarginsItem>>;
template class KeyWrapper<SizeItem>;
template class KeyWrapper<std::optional<SizeItem>>;
template class KeyWrapper<WindowPositionItem>;

} // namespace vestril::config

// The key wrappers of addresses, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<Url>;
template class KeyWrapper<std::optional<Url>>;

} // namespace vestril::config

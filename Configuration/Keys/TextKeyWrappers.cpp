// The key wrappers of texts, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::string>;
template class KeyWrapper<std::optional<std::string>>;
template class KeyWrapper<std::vector<std::string>>;

} // namespace vestril::config

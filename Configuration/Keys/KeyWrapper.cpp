#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

// The wrappers of the plain value types every item uses, compiled once here rather than in every
// file that includes an item.
template class KeyWrapper<bool>;
template class KeyWrapper<double>;
template class KeyWrapper<std::int64_t>;
template class KeyWrapper<std::string>;
template class KeyWrapper<Url>;
template class KeyWrapper<std::optional<bool>>;
template class KeyWrapper<std::optional<double>>;
template class KeyWrapper<std::optional<std::int64_t>>;
template class KeyWrapper<std::optional<std::string>>;
template class KeyWrapper<std::optional<Url>>;
template class KeyWrapper<std::vector<std::string>>;

} // namespace vestril::config

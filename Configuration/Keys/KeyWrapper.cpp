#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

// The wrappers of the plain value types every item uses, compiled once rather than in every file
// that includes an item: the numbers and flags here, the texts and addresses beside this file.
template class KeyWrapper<bool>;
template class KeyWrapper<double>;
template class KeyWrapper<std::int64_t>;
template class KeyWrapper<std::optional<bool>>;
template class KeyWrapper<std::optional<double>>;
template class KeyWrapper<std::optional<std::int64_t>>;

} // namespace vestril::config

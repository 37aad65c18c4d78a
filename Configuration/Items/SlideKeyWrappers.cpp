// The key wrappers of the slides, compiled once.
#include "Configuration/Items/SlideItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<SlideItem>;
template class KeyWrapper<std::vector<SlideItem>>;

} // namespace vestril::config

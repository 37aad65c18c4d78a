// The key wrapper of the general section's variables, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Sections/GeneralSection.h"

namespace vestril::config {

template class KeyWrapper<VariablesBook>;

} // namespace vestril::config

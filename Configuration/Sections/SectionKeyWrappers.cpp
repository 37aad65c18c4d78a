// The key wrappers of the sections' own value types, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Sections/APIRequestsSection.h"
#include "Configuration/Sections/GeneralSection.h"

namespace vestril::config {

template class KeyWrapper<Book<APIRequestItem>>;
template class KeyWrapper<VariablesBook>;

} // namespace vestril::config

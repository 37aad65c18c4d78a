// The key wrapper of the API requests section's book of request models, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Sections/APIRequestsSection.h"

namespace vestril::config {

template class KeyWrapper<Book<APIRequestItem>>;

} // namespace vestril::config

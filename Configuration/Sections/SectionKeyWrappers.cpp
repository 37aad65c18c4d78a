// The key wrappers of the sections' own value types, compiled once.
#include "Configuration/Books/Book.h"
#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Items/MonitorItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Sections/APIRequestsSection.h"
#include "Configuration/Sections/GeneralSection.h"
#include "Configuration/Sections/InputSection.h"
#include "Configuration/Sections/WindowSection.h"

namespace vestril::config {

template class KeyWrapper<Book<APIRequestItem>>;
template class KeyWrapper<InputFileFormat>;
template class KeyWrapper<MDMApi>;
template class KeyWrapper<VariablesBook>;
template class KeyWrapper<WindowOnScreen>;
template class KeyWrapper<std::vector<MonitorItem>>;

} // namespace vestril::config

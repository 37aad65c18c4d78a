// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
// The chain of headers from a window back to the actions starts at the actions.
#include "Configuration/Actions/ActionItem.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(OpenWindowAction);

} // namespace vestril::config

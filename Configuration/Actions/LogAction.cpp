// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Actions/LogAction.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(LogAction);

} // namespace vestril::config

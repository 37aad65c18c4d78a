// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/AppMonitorComponent.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(AppMonitorComponent);

} // namespace vestril::config

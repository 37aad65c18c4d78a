// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/SpacerComponent.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(SpacerComponent);

} // namespace vestril::config

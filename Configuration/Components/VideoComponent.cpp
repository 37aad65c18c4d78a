// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/VideoComponent.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(VideoComponent);

} // namespace vestril::config

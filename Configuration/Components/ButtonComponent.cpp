// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
// The chain of headers from a button back to the components starts at the components.
#include "Configuration/Components/ComponentItem.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(ButtonComponent);

} // namespace vestril::config

// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/TextInput.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(TextInput);

} // namespace vestril::config

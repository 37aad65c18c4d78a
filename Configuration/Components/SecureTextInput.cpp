// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/SecureTextInput.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(SecureTextInput);

} // namespace vestril::config

// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Actions/DisplayAlertAction.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(DisplayAlertAction);

} // namespace vestril::config

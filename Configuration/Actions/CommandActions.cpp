// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Actions/CommandActions.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(ExecuteCommandAction);

VESTRIL_KIND_MEMBERS_HERE(ExecuteJamfPolicyAction);

VESTRIL_KIND_MEMBERS_HERE(ExecuteScriptAction);

} // namespace vestril::config

// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Actions/ConditionOnlyActions.h"

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(AsleepComputerAction);

VESTRIL_KIND_MEMBERS_HERE(LogoutUserAction);

VESTRIL_KIND_MEMBERS_HERE(RestartComputerAction);

VESTRIL_KIND_MEMBERS_HERE(ShutdownComputerAction);

VESTRIL_KIND_MEMBERS_HERE(CloseOpenedWindowAction);

VESTRIL_KIND_MEMBERS_HERE(SaveInputsAction);

VESTRIL_KIND_MEMBERS_HERE(TerminateAppAction);

} // namespace vestril::config

#include "Helper/SessionDirectory.h"

#include <systemd/sd-login.h>

namespace vestril::helper {

bool LogindSessionDirectory::hasLoggedInSession(uid_t user) const {
    // Any session counts, active or not: the user's screen may be locked or another seat in front.
    return ::sd_uid_get_sessions(user, 0, nullptr) > 0;
}

} // namespace vestril::helper

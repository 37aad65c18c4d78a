/*
 * Clears the process's dumpable flag through prctl, which returns 0 on success.
 */
#include "HelperClient/ProcessProtection.h"

#include <sys/prctl.h>

namespace vestril::commandline {

bool preventAttaching() {
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace vestril::commandline

#pragma once

#include <sys/types.h>

namespace vestril::app {

// The web engine refuses to start sandboxed in a process of the superuser, and ends the process:
// true when the process runs as root, by its real or its effective user.
bool webEngineSandboxMustBeOff(uid_t userId, uid_t effectiveUserId);

// Switches the web engine's sandbox off, before the engine starts, for a process that must run it
// so, and logs it; the first call only does it. A process of any other user keeps the sandbox.
class WebEngineSandboxSwitch {
public:
    WebEngineSandboxSwitch(uid_t userId, uid_t effectiveUserId);

    void beforeEngineStarts();

private:
    bool m_mustBeOff;
    bool m_done = false;
};

// Called before the first web view is made; the process's own users decide.
void prepareWebEngineSandbox();

} // namespace vestril::app

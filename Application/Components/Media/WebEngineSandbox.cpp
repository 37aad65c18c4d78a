#include "Application/Components/Media/WebEngineSandbox.h"

#include "Application/Logging/Log.h"

#include <cstdlib>
#include <unistd.h>

namespace vestril::app {

bool webEngineSandboxMustBeOff(uid_t userId, uid_t effectiveUserId) {
    return userId == 0 || effectiveUserId == 0;
}

WebEngineSandboxSwitch::WebEngineSandboxSwitch(uid_t userId, uid_t effectiveUserId)
    : m_mustBeOff(webEngineSandboxMustBeOff(userId, effectiveUserId)) {}

void WebEngineSandboxSwitch::beforeEngineStarts() {
    if (m_done) {
        return;
    }
    m_done = true;
    if (!m_mustBeOff) {
        return;
    }
    // Read by the engine when it starts, on the first web view.
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    log().warning("Running as root: the web engine's sandbox is switched off, as the engine cannot run "
                  "sandboxed for the superuser.");
}

void prepareWebEngineSandbox() {
    // Only the main thread makes views.
    static WebEngineSandboxSwitch processSwitch(::getuid(), ::geteuid());
    processSwitch.beforeEngineStarts();
}

} // namespace vestril::app

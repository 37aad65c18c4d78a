#pragma once

#include "HelperClient/ClientLog.h"

namespace vestril::commandline {
class HelperRemote;
}

namespace vestril::app {

// The helper client's messages in the application's log: those about the helper under its
// subject, the others without one.
commandline::ClientLogSink helperClientLogSink();

// The application's access to the privileged helper: the standard socket and service status, its
// messages in the application's log.
commandline::HelperRemote& applicationHelperRemote();

} // namespace vestril::app

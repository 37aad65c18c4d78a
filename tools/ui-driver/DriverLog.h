#pragma once

#include "tools/ui-driver/UiDriver.h"

#include <memory>

namespace vestril::uidriver {

// Adds to the application's own log (its console, temporary and permanent destinations) the
// lines the "log" command takes, in the application's line format. Needs the application object,
// for the name in the lines.
std::shared_ptr<LogLines> recordApplicationLog();

} // namespace vestril::uidriver

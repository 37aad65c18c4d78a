#include "tools/ui-driver/Commands.h"

#include "Application/Termination/AppTerminationManager.h"

#include <QCoreApplication>

namespace vestril::uidriver {

std::string runQuit(Driver&, const std::string& arguments) {
    expectNoArguments("quit", arguments);
    // The person's quit request, as the Quit item and Ctrl+C make it: through the quit gate.
    afterAnswer(*QCoreApplication::instance(),
                [] { app::AppTerminationManager::shared().tryToQuitApplication(); });
    return "ok";
}

} // namespace vestril::uidriver

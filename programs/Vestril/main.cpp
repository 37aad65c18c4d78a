// Vestril: the application. Wires the application library to the process.
#include "Application/App/ApplicationStart.h"
#include "Application/Core/ProcessArguments.h"
#include "Application/Manager/ServiceManagementCommands.h"
#include "HelperClient/GroupPrivilege.h"
#include "HelperClient/ProcessProtection.h"

int main(int argc, char* argv[]) {
    vestril::commandline::setGroupPrivilegeAside();
    // Before anything else: no other process of the user may attach and read the memory.
    vestril::commandline::preventAttaching();

    // "-h"/"--helper" and "-a"/"--agent" run from a plain shell, without a window system.
    if (const auto status = vestril::app::handleServiceManagementOptions(vestril::app::processArguments())) {
        return *status;
    }

    vestril::app::chooseX11UnlessToldOtherwise();
    return vestril::app::runApplication(argc, argv);
}

#include "tools/ui-driver/Commands.h"

namespace vestril::uidriver {

std::string runQuit(Driver& driver, const std::string& arguments) {
    expectNoArguments("quit", arguments);
    driver.requestQuit();
    return "ok";
}

} // namespace vestril::uidriver

/*
 * Switches the application's desktop appearance by exact word, so "Dark" or an empty argument ends
 * in a CommandError and changes nothing.
 */
#include "tools/ui-driver/Commands.h"

#include "Application/UI/Appearance.h"

namespace vestril::uidriver {

std::string runAppearance(Driver&, const std::string& arguments) {
    if (arguments == "dark") {
        app::Appearance::desktop().force(true);
    } else if (arguments == "light") {
        app::Appearance::desktop().force(false);
    } else {
        throw CommandError("appearance needs dark or light");
    }
    return "ok";
}

} // namespace vestril::uidriver

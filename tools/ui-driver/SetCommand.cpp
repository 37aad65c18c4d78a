/*
 * Sets an application variable: the first word is the name and the rest, inner blanks included, is
 * the value. Only the name is checked, so "set title" passes on an empty value.
 */
#include "tools/ui-driver/Commands.h"

#include "Application/Variables/ContentManager.h"

namespace vestril::uidriver {

std::string runSet(Driver&, const std::string& arguments) {
    const auto [name, value] = splitFirstWord(arguments);
    expectArgument("set", name, "a NAME and a VALUE");
    app::ContentManager::shared().setVariable(name, value);
    return "ok";
}

} // namespace vestril::uidriver

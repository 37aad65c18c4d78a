/*
 * Answers with the value of one application variable. The whole argument is the name, inner blanks
 * included, and an unknown name is an error rather than an empty answer.
 */
#include "tools/ui-driver/Commands.h"

#include "Application/Variables/ContentManager.h"

namespace vestril::uidriver {

std::string runGet(Driver&, const std::string& arguments) {
    expectArgument("get", arguments, "a NAME");
    const auto variables = app::ContentManager::shared().variables();
    const auto found = variables.find(arguments);
    if (found == variables.end()) {
        throw CommandError("no variable '" + arguments + "'");
    }
    return found->second;
}

} // namespace vestril::uidriver

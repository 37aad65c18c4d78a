/*
 * Supplies the fixed names that need a function: a label prefix and a machine-wide folder.
 */
#include "Application/Core/Domain.h"

namespace vestril::app {

const std::string& Domain::bundleIdentifier() {
    static const std::string identifier = "com.corvane.vestril";
    return identifier;
}

std::filesystem::path Domain::applicationSupportDirectory() {
    return "/Library/Application Support";
}

} // namespace vestril::app

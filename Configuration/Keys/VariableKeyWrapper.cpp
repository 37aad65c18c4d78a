#include "Configuration/Keys/VariableKeyWrapper.h"

#include "Foundation/IcuLibrary.h"

namespace vestril::config {

std::vector<std::string> installationStateVariableName(const std::string& name) {
    // The root locale: the same result whatever the user's language (no Turkish dotted I).
    const std::string upper = icu_library::upperCased(name);
    std::string variable;
    variable.reserve(upper.size() + 19);
    for (const char character : upper) {
        variable += character == ' ' ? '_' : character;
    }
    variable += "_INSTALLATION_STATE";
    return {variable};
}

} // namespace vestril::config

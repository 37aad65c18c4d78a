#include "Configuration/Keys/VariableKeyWrapper.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace vestril::config {

std::vector<std::string> installationStateVariableName(const std::string& name) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    // The root locale: the same result whatever the user's language (no Turkish dotted I).
    text.toUpper(icu::Locale::getRoot());
    std::string upper;
    text.toUTF8String(upper);
    std::string variable;
    variable.reserve(upper.size() + 19);
    for (const char character : upper) {
        variable += character == ' ' ? '_' : character;
    }
    variable += "_INSTALLATION_STATE";
    return {variable};
}

} // namespace vestril::config

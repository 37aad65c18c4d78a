/*
 * Splits a command's arguments into its text and a map of variables for the commands that take
 * both.
 */
#include "tools/confcheck/VariableArguments.h"

namespace vestril::confcheck {

std::optional<TextWithVariables> textWithVariables(const Arguments& arguments) {
    if (arguments.empty())
        return std::nullopt;
    TextWithVariables parsed{arguments.front(), {}};
    for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
        // "A=b=c" gives the name A with the value "b=c", and "A=" gives A an empty value.
        const std::size_t equals = argument->find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        parsed.variables.insert_or_assign(argument->substr(0, equals), argument->substr(equals + 1));
    }
    return parsed;
}

} // namespace vestril::confcheck

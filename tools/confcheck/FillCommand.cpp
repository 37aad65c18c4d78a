/*
 * Fills the placeholders of the first argument from the NAME=VALUE arguments that follow it and
 * maps the two expected exceptions to a failure code.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/VariableArguments.h"

#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Placeholders.h"

#include <ostream>
#include <stdexcept>

namespace vestril::confcheck {

int runFill(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const auto parsed = textWithVariables(arguments);
    if (!parsed)
        return usageError(err, "--fill takes a TEXT and NAME=VALUE arguments");
    try {
        // If the filling throws, no part of the text has been written yet, so the output holds the
        // error text alone.
        out << config::fillPlaceholders(parsed->text, parsed->variables) << "\n";
        return exitSuccess;
    } catch (const config::ExpressionError& error) {
        out << error.message() << "\n";
    } catch (const std::length_error& error) {
        out << error.what() << "\n";
    }
    return exitFailure;
}

} // namespace vestril::confcheck

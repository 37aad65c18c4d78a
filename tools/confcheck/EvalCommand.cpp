/*
 * Evaluates the first argument as a condition over the NAME=VALUE arguments that follow it. A
 * condition that is false still counts as success: the exit code tells whether it could be
 * evaluated, the printed word tells the result.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/VariableArguments.h"

#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/ParsedCondition.h"

#include <ostream>

namespace vestril::confcheck {

int runEval(const Arguments& arguments, std::ostream& out, std::ostream& err) {
    const auto parsed = textWithVariables(arguments);
    if (!parsed)
        return usageError(err, "--eval takes a CONDITION and NAME=VALUE arguments");
    try {
        const bool result = config::ParsedCondition::parse(parsed->text).evaluate(parsed->variables);
        out << (result ? "true" : "false") << "\n";
        return exitSuccess;
    } catch (const config::ConditionError& error) {
        out << error.message() << "\n";
        return exitFailure;
    }
}

} // namespace vestril::confcheck

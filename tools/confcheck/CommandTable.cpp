/*
 * Holds the one table that both the dispatcher and the usage text walk, so that a new entry
 * becomes runnable and documented in one step.
 */
#include "tools/confcheck/Commands.h"
#include "tools/confcheck/ConfCheck.h"

namespace vestril::confcheck {

const std::vector<Command>& commands() {
    // Built on the first call and shared afterwards. The entry with the empty option takes a plain
    // file argument.
    static const std::vector<Command> table{
        {"--url", "TEXT", "print the address that a configuration text becomes", &runUrl},
        {"--eval", "CONDITION [NAME=VALUE ...]", "evaluate a condition with the given variables", &runEval},
        {"--fill", "TEXT [NAME=VALUE ...]", "fill the placeholders of a text with the given variables",
         &runFill},
        {"", "FILE", "decode a configuration file as the application does: OK or its error", &runCheckFile},
        {"--declared", "FILE", "print the variables the file declares, NAME<TAB>PATH, sorted", &runDeclared},
        {"--encode", "FILE", "print the decoded configuration as an XML property list", &runEncode},
    };
    return table;
}

} // namespace vestril::confcheck

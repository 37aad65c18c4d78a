#include "tools/confcheck/Commands.h"
#include "tools/confcheck/ConfCheck.h"

namespace vestril::confcheck {

const std::vector<Command>& commands() {
    static const std::vector<Command> table{
        {"--url", "TEXT", "print the address that a configuration text becomes", &runUrl},
    };
    return table;
}

} // namespace vestril::confcheck

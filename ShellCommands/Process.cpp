/*
 * Builds the display text of a process; arguments are joined unquoted, so {"a b", "c"} and {"a",
 * "b c"} after the same path read alike.
 */
#include "ShellCommands/Process.h"

namespace vestril::commander {

std::string Process::description() const {
    if (executablePath.empty()) {
        return "<process without executable>";
    }
    std::string text = executablePath + ' ';
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (index > 0) {
            text += ' ';
        }
        text += arguments[index];
    }
    return text;
}

} // namespace vestril::commander

#pragma once

#include "ShellCommands/Process.h"

#include <string>
#include <string_view>
#include <vector>

namespace vestril::commander {

// The tokens of a command line, in order, each with every single and double quote removed; none when the
// line cannot be tokenised. A token starts at the beginning of the line or after white space and ends
// before white space or at the end of the line; it is a double-quoted run without inner double quotes, a
// single-quoted run without inner single quotes, or a run of characters that are neither white space nor
// a double quote. Only blanks may stand before a token (a line break there spoils the whole line); what
// follows the last token is not examined.
std::vector<std::string> tokens(std::string_view rawCommand);

// The tokens split at every token "|" into processes, dropping empty groups: the first token of a group
// is the executable, the others its arguments. A quoted bar splits as well, since quotes are gone by then.
ProcessChain processChain(const std::vector<std::string>& tokens);

// Both steps: no process when the line is untokenisable, blank or only bars.
ProcessChain processChain(std::string_view rawCommand);

} // namespace vestril::commander

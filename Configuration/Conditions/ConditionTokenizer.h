#pragma once

#include <string_view>
#include <vector>

namespace vestril::config {

// Cuts a condition text into its tokens, by one scan from left to right: an operator run
// preceded by white space or at the start, a run of brackets, or an operand followed by white
// space or the end (a quoted text, or a word of letters, digits, "_", "." and "-" that does not
// start with "-"), with the closing brackets written against it. Only blanks and tabs may stand
// between tokens; anything else there throws ConditionError (incorrect element). Text after the
// last token is not examined. The tokens view the given text.
std::vector<std::string_view> tokenizeCondition(std::string_view text);

} // namespace vestril::config

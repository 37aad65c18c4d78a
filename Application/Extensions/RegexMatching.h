#pragma once

#include "Foundation/Regex.h"

#include <string_view>

namespace vestril::app {

// Whether the expression's first match covers the whole text. A match that gives up at the time
// limit counts as no match; the first time a pattern gives up, a warning says so (never the text,
// which may be a secret).
bool matchesEntirely(const Regex& expression, std::string_view text);

} // namespace vestril::app

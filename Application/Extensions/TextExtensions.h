#pragma once

#include "Configuration/Variables/Placeholders.h"

#include <string>
#include <string_view>

namespace vestril::app {

// A variable name as the store keeps it: one leading "${" and then one trailing "}" dropped.
inline std::string withoutVariableDelimiters(std::string_view name) {
    return config::stripPlaceholderDelimiters(name);
}

// The text without its last "."-separated piece: "a.b.c" gives "a.b", "a.b." gives "a.b", a text
// without "." gives "".
std::string removingLastDotComponent(std::string_view text);

} // namespace vestril::app

#pragma once

#include "tools/confcheck/ConfCheck.h"

#include <map>
#include <optional>
#include <string>

namespace vestril::confcheck {

// A command's first argument and the variables of the NAME=VALUE arguments after it.
struct TextWithVariables {
    std::string text;
    std::map<std::string, std::string> variables;
};

// Each NAME=VALUE splits at its first "="; a later NAME replaces an earlier one. Nothing when
// there is no first argument or another argument holds no "=" (the caller reports the command
// line).
std::optional<TextWithVariables> textWithVariables(const Arguments& arguments);

} // namespace vestril::confcheck

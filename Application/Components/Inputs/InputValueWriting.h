#pragma once

#include "Application/Variables/VariableLogging.h"

#include <optional>
#include <string>

namespace vestril::config {
class RegularExpression;
}

namespace vestril::app {

class ContentManager;
class InputVariableManager;

namespace ComponentViews::Input {

// Whether the text passes the expression: its first match covers the whole text. No expression:
// every text passes.
bool passes(const config::RegularExpression* expression, const std::string& text);

// A valid value of an input: first into the input-variables manager (unless it holds a secret),
// then into the variables store.
void writeInputValue(InputVariableManager& inputs, ContentManager& store, const std::string& variable,
                     const std::string& value, VariableLogging logging);

} // namespace ComponentViews::Input

} // namespace vestril::app

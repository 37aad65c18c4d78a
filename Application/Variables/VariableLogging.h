#pragma once

namespace vestril::app {

// How a variable write is logged: with its value, not at all, or with six asterisks in place of
// the value (secure inputs).
enum class VariableLogging { value, silent, masked };

} // namespace vestril::app

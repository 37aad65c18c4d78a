#pragma once

#include "Foundation/PlistValue.h"

#include <optional>
#include <string_view>

namespace vestril {

// Reads an XML property list written the plain way property-list editors write them: the usual
// prolog, dictionaries, arrays, keys, strings with the five named entities, canonical integers,
// finite reals and booleans, separated by spaces, tabs and line feeds. Anything else, well formed
// or not, gives nullopt, and the general reader (libplist behind its input guard) reads it with
// its own results and messages. Within the subset the tree is the one the general reader gives.
std::optional<PlistValue> readPlainPlistXml(std::string_view xml);

} // namespace vestril

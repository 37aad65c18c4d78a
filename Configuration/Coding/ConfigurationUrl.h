#pragma once

#include "Foundation/Url.h"

#include <string_view>

namespace vestril::config {

// What the text of an address key may hold unencoded: every byte except the blank, "$", "{" and
// "}". Encoding these keeps "${name}" placeholders, and blanks, inside a web address.
const PercentEncodingSet& urlTextCharacterSet();

// The address of a configuration text: the encoded text when it parses as an address with a
// scheme; otherwise the file address of the unencoded text, taken from the root folder. Never fails.
Url urlFromConfigurationText(std::string_view text);

} // namespace vestril::config

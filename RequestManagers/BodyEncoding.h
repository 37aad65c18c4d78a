#pragma once

#include "RequestManagers/URLSession.h"

#include <optional>
#include <string_view>

namespace vestril::config {
class BodyItem;
}

namespace vestril::api {

// The body as compact JSON, dictionaries in their order; nothing when it cannot be encoded (a
// real that is not finite, a text that is not UTF-8).
std::optional<Data> jsonBody(const config::BodyItem& body);

// The body as the content of one element named `rootName`, without an XML declaration. A
// dictionary gives one element per key; a list under a key repeats that key's element once per
// value; a list anywhere else gives one "item" element per value; a leaf gives the element's
// text. Nothing when a name cannot name an element or a text holds what XML cannot carry.
std::optional<Data> xmlBody(std::string_view rootName, const config::BodyItem& content);

} // namespace vestril::api

#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Foundation/PlistValue.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

class KeyedDecodingContainer;

// The `customStringConvertible` strategy of an array-of-texts key: the key's array is read whole
// as integers, else as reals, else as texts, and each element kept as its text (7 → "7",
// 2 → "2.0" when read as a real, 0.00001 → "1e-05"). So [1, 2.5] reads as "1.0" and "2.5", and an
// array mixing numbers and texts fails as a whole.
//
// Absent: a required key fails with `missingValue` (the key's path); any other gives none. Of no
// readable form: a required key fails with `arrayCodingStrategyFailed` (the key's path); any other
// gives none, as if absent.
std::optional<std::vector<std::string>> decodeTextArrayByStrategy(const KeyedDecodingContainer& container,
                                                                  const ConfigCodingKey& key,
                                                                  bool isRequired);

// The array written back: integers when every text reads as a decimal integer, else reals when
// every text reads as a real, else the texts.
PlistValue encodeTextArrayByStrategy(const std::vector<std::string>& texts);

} // namespace vestril::config

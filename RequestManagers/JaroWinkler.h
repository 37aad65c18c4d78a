#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::api {

// The Jaro-Winkler similarity of two texts, compared by Unicode scalar (a byte that is not UTF-8
// counts as one unit): 1 for equal texts, 0 for nothing in common; a common prefix of at most
// four characters is weighted 0.1.
double jaroWinklerSimilarity(std::string_view lhs, std::string_view rhs);

// The candidate most similar to the text when that similarity is at least 0.5 (the first of
// equals), else none.
std::optional<std::string> bestMatch(std::string_view text, const std::vector<std::string>& candidates);

} // namespace vestril::api

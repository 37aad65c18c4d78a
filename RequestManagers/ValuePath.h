#pragma once

#include "Foundation/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vestril::api {

// One element of a path into an answer, with the text it was written as.
struct PathElement {
    struct Key {
        std::string name;
    };
    // A position; none when the written number is beyond any position.
    struct Index {
        std::optional<std::int64_t> position;
    };
    struct Slice {
        std::optional<std::int64_t> lower;
        std::optional<std::int64_t> upper;
        bool lowerOmitted = false;
        bool upperOmitted = false;
    };
    struct Count {};
    struct KeysList {};
    struct Filter {
        std::string pattern;
    };

    using Kind = std::variant<Key, Index, Slice, Count, KeysList, Filter>;
    Kind kind;
    std::string written;
};

// The elements of a path: at each point the first form that fits, in the order filter "#...#",
// slice "[l:u]", count "[#]", keys list "{#}", index "[n]", key in parentheses "(...)", plain key
// (up to the next "->", "[" or "{"); a "->" after an element is skipped. Fails with the text
// left where no form fits.
Result<std::vector<PathElement>, std::string> parsePath(std::string_view path);

} // namespace vestril::api

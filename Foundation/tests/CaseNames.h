#pragma once

// Names for the cases of a table of rows, made of each row's description, so that a failing case
// says what broke.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vestril::testsupport {

// Letters and digits kept, every run of anything else one "_", none at either end; "empty" when
// nothing is left, and "value_" before a name of digits alone.
inline std::string caseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) {
            name += '_';
        }
        gap = false;
        name += c;
    }
    if (name.empty()) {
        return "empty";
    }
    // A name of digits alone would read as another row's index.
    if (name.find_first_not_of("0123456789") == std::string::npos) {
        return "value_" + name;
    }
    return name;
}

// A printed value without its markup: each <...> tag of an XML form becomes a space.
inline std::string withoutMarkup(std::string_view printed) {
    std::string text;
    bool inTag = false;
    for (const char c : printed) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
            text += ' ';
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

// The name of row `index` of a table, from its description; rows whose descriptions give the same
// name (texts that differ only in punctuation) are told apart by a count: "Type_Text",
// "Type_Text_2". GoogleTest names the rows of one table in order from index 0, once for each test
// of the table, so the count starts again at index 0.
inline std::string tableCaseName(std::string_view description, std::size_t index) {
    static std::set<std::string> used;
    if (index == 0) {
        used.clear();
    }
    const std::string name = caseName(description);
    std::string candidate = name;
    for (std::size_t count = 2; used.contains(candidate); ++count) {
        candidate = name + "_" + std::to_string(count);
    }
    used.insert(candidate);
    return candidate;
}

// Names a parameterised case from its row: the row's `what` when it has one, else the row as
// GoogleTest prints it (the row's PrintTo), without markup.
struct RowName {
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        if constexpr (requires { info.param.what; }) {
            return tableCaseName(info.param.what, info.index);
        } else {
            static_assert(
                std::is_convertible_v<Row, std::string_view> ||
                    requires(std::ostream * out) { PrintTo(std::declval<const Row&>(), out); },
                "a row needs a `what` or a PrintTo to be named by");
            return tableCaseName(withoutMarkup(::testing::PrintToString(info.param)), info.index);
        }
    }
};

inline constexpr RowName rowName{};

} // namespace vestril::testsupport

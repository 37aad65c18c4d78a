/*
 * Converts the enums to their text and back by linear search over two constant tables, so both
 * directions read the same rows and cannot disagree.
 */
#include "RequestManagers/HTTPMethod.h"

#include <array>
#include <utility>

namespace vestril::api {

namespace {

constexpr std::array methods{std::pair{HTTPMethod::get, std::string_view("GET")},
                             std::pair{HTTPMethod::post, std::string_view("POST")},
                             std::pair{HTTPMethod::put, std::string_view("PUT")},
                             std::pair{HTTPMethod::delete_, std::string_view("DELETE")}};

constexpr std::array formats{std::pair{Format::json, std::string_view("json")},
                             std::pair{Format::xml, std::string_view("xml")}};

// A value without a row gives an empty view; otherwise the view points at a string literal and
// stays valid for the whole run.
template <class Table, class Value> std::string_view textOf(const Table& table, Value value) {
    for (const auto& [candidate, text] : table) {
        if (candidate == value) {
            return text;
        }
    }
    return {};
}

// Both returns spell out the optional because auto needs one type for them: "PUT" stops at the
// third row and gives put, while "put" matches no row.
template <class Table> auto valueOf(const Table& table, std::string_view text) {
    using Value = typename Table::value_type::first_type;
    for (const auto& [value, candidate] : table) {
        if (candidate == text) {
            return std::optional<Value>(value);
        }
    }
    return std::optional<Value>();
}

} // namespace

std::string_view wireText(HTTPMethod method) {
    return textOf(methods, method);
}
std::optional<HTTPMethod> httpMethod(std::string_view text) {
    return valueOf(methods, text);
}
std::string_view formatText(Format value) {
    return textOf(formats, value);
}
std::optional<Format> format(std::string_view text) {
    return valueOf(formats, text);
}

} // namespace vestril::api

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace vestril::api {

// Why a value could not be read at a path of an answer.
class PathReadError {
public:
    struct InvalidPath {
        std::string rest;
    };
    struct MissingKey {
        std::string key;
        std::optional<std::string> bestMatch;
    };
    struct NotADictionary {};
    struct NotAnArray {};
    struct IndexOutOfBounds {
        std::string index;
        std::size_t count = 0;
    };
    struct InvalidPattern {
        std::string pattern;
    };
    struct PatternGaveUp {
        std::string pattern;
        std::string key;
    };
    struct SliceOutOfBounds {
        std::string slice;
        std::size_t count = 0;
    };
    struct NotSliceable {};
    struct CountNotLast {};
    struct NotCountable {};
    struct KeysOfNonDictionary {};
    struct NotFilterable {};
    // What the path leads to when it is no single value: "a dictionary", "an element without text"...
    struct NotASingleValue {
        std::string what;
    };

    using Case = std::variant<InvalidPath, MissingKey, NotADictionary, NotAnArray, IndexOutOfBounds,
                              InvalidPattern, PatternGaveUp, SliceOutOfBounds, NotSliceable, CountNotLast,
                              NotCountable, KeysOfNonDictionary, NotFilterable, NotASingleValue>;

    // A failure of the path itself, which has no walked part.
    static PathReadError invalidPath(std::string rest) {
        return PathReadError(InvalidPath{std::move(rest)}, std::nullopt);
    }
    // A failure at one element of the walk, after the path written as `walked`.
    static PathReadError at(std::string walked, Case errorCase) {
        return PathReadError(std::move(errorCase), std::move(walked));
    }

    const Case& errorCase() const { return m_case; }
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // "'" + the walked path + "' ▶︎ " + the case's text; the invalid path's text alone.
    std::string description() const;

private:
    PathReadError(Case errorCase, std::optional<std::string> walked)
        : m_case(std::move(errorCase)), m_walked(std::move(walked)) {}

    Case m_case;
    std::optional<std::string> m_walked;
};

} // namespace vestril::api

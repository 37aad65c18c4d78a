#pragma once

#include "Configuration/Variables/Populatable.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace vestril::config {

// Customisation point for values that refer to variables by name (texts and conditions).
// A specialisation derives from std::true_type and provides:
//   static std::string text(const T&);
//   static std::set<std::string> variables(const T&);
template <class T> struct ExpressionTraits : std::false_type {};
template <class T>
concept ExpressionValue = ExpressionTraits<T>::value;

// A text refers to the variables of its placeholders.
template <> struct ExpressionTraits<std::string> : std::true_type {
    static std::string text(const std::string& value) { return value; }
    static std::size_t hash(const std::string& value) { return std::hash<std::string>()(value); }
    static std::set<std::string> variables(const std::string& value) {
        return PopulatableTraits<std::string>::variables(value);
    }
};

// An optional expression answers with nothing, whatever it holds: it has no text and no
// variables, so every check of it succeeds and it resolves to no names.
template <ExpressionValue T> struct ExpressionTraits<std::optional<T>> : std::true_type {
    static std::string text(const std::optional<T>&) { return {}; }
    static std::set<std::string> variables(const std::optional<T>&) { return {}; }
};

} // namespace vestril::config

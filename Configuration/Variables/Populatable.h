#pragma once

#include "Foundation/Url.h"

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace vestril::config {

// Variable name -> value; a value may itself hold placeholders.
using VariableValues = std::map<std::string, std::string>;

// Customisation point for values that may hold ${name} placeholders.
// A specialisation derives from std::true_type and provides:
//   static std::set<std::string> variables(const T&);                 // never throws
//   static T populated(const T&, const VariableValues&);              // throws ExpressionError
template <class T> struct PopulatableTraits : std::false_type {};
template <class T>
concept Populatable = PopulatableTraits<T>::value;

// The placeholder names the value uses.
template <Populatable T> std::set<std::string> populatableVariables(const T& v) {
    return PopulatableTraits<T>::variables(v);
}

// A copy of the value with every placeholder filled from the values; throws ExpressionError
// (undefined variable) when a name is missing or a value reaches its own name again.
template <Populatable T> T populated(const T& v, const VariableValues& values) {
    return PopulatableTraits<T>::populated(v, values);
}

template <> struct PopulatableTraits<std::string> : std::true_type {
    static std::set<std::string> variables(const std::string& text);
    static std::string populated(const std::string& text, const VariableValues& values);
};

template <> struct PopulatableTraits<Url> : std::true_type {
    static std::set<std::string> variables(const Url& address);
    static Url populated(const Url& address, const VariableValues& values);
};

// Ordered collections: the union of the elements' names; filled element by element in order,
// the first failure ends the filling.
template <Populatable T> struct PopulatableTraits<std::vector<T>> : std::true_type {
    static std::set<std::string> variables(const std::vector<T>& items) {
        std::set<std::string> names;
        for (const T& item : items)
            names.merge(PopulatableTraits<T>::variables(item));
        return names;
    }

    static std::vector<T> populated(const std::vector<T>& items, const VariableValues& values) {
        std::vector<T> filled;
        filled.reserve(items.size());
        for (const T& item : items)
            filled.push_back(PopulatableTraits<T>::populated(item, values));
        return filled;
    }
};

} // namespace vestril::config

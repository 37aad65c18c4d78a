#pragma once

#include "Foundation/OrderedDictionary.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vestril::config {

// The one walk from a value's shape to its elements: an optional holds at most one element, a
// list any number in order, a dictionary (texts to values) its values; every other type is a
// leaf. Whatever looks through a value to its elements (the plugins, the placeholder records,
// equality, the type texts) asks here.
enum class ValueShape { leaf, optional, list, dictionary };

template <class T> struct ShapeOf { static constexpr ValueShape shape = ValueShape::leaf; };
template <class T> struct ShapeOf<std::optional<T>> {
    static constexpr ValueShape shape = ValueShape::optional;
    using Element = T;
};
template <class T> struct ShapeOf<std::vector<T>> {
    static constexpr ValueShape shape = ValueShape::list;
    using Element = T;
};
template <class V> struct ShapeOf<std::map<std::string, V>> {
    static constexpr ValueShape shape = ValueShape::dictionary;
    using Element = V;
};
template <class V> struct ShapeOf<std::unordered_map<std::string, V>> {
    static constexpr ValueShape shape = ValueShape::dictionary;
    using Element = V;
};
template <class V> struct ShapeOf<OrderedDictionary<V>> {
    static constexpr ValueShape shape = ValueShape::dictionary;
    using Element = V;
};

template <class T> inline constexpr ValueShape shapeOf = ShapeOf<T>::shape;
template <class T> inline constexpr bool isOptional = shapeOf<T> == ValueShape::optional;
template <class T> inline constexpr bool isList = shapeOf<T> == ValueShape::list;
template <class T> inline constexpr bool isDictionary = shapeOf<T> == ValueShape::dictionary;
// The type of the elements of an optional, a list or a dictionary.
template <class T> using ElementOf = typename ShapeOf<T>::Element;

// Calls visit(element) on every element the value holds, in order: the value of a present
// optional, each element of a list, each value of a dictionary. Nothing for a leaf.
template <class T, class Visit> void forEachElement(T&& value, Visit&& visit) {
    using Value = std::remove_cvref_t<T>;
    if constexpr (isOptional<Value>) {
        if (value) {
            visit(*value);
        }
    } else if constexpr (isList<Value>) {
        for (auto& element : value) {
            visit(element);
        }
    } else if constexpr (isDictionary<Value>) {
        for (auto& entry : value) {
            visit(entry.second);
        }
    }
}

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Coding/ValueShape.h"
#include "Foundation/OrderedDictionary.h"
#include "Foundation/PlistValue.h"
#include "Foundation/Url.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vestril::config {

// The texts of the value types that arrive with later parts of the model.
inline constexpr std::string_view conditionExpressionTypeDescription = "string";
inline constexpr std::string_view regularExpressionTypeDescription = "String";
inline constexpr std::string_view bodyItemTypeDescription = "any";
inline constexpr std::string_view actionTriggerTypeDescription =
    "string | Possible values: 'Launch', 'Termination', 'NextButtonClick', 'PreviousButtonClick', "
    "'Update(Variable)', 'AppLaunch(BundleID)', 'Every(Seconds)', 'Custom(Name)'";

// The text of a keys-codable item or section: its simple name and " (dictionary)".
std::string keysCodableTypeDescription(std::string_view simpleName);

// The simple name of a generic type: the name, "<", the argument's simple name, ">".
std::string genericSimpleName(std::string_view name, std::string_view argumentSimpleName);

// Explicit specialisation point for a type whose text is fixed:
//   template <> struct PlistType<RegularExpression> {
//       static std::string plistTypeDescription() { return std::string(regularExpressionTypeDescription); }
//   };
// A type may instead declare `static std::string plistTypeDescription()` itself, or, as a
// keys-codable item, `static std::string simpleTypeName()`.
template <class T> struct PlistType {};

template <class T> constexpr bool hasPlistType() {
    if constexpr (
        requires { PlistType<T>::plistTypeDescription(); } || requires { T::plistTypeDescription(); } ||
        requires { T::simpleTypeName(); }) {
        return true;
    } else if constexpr (isOptional<T>) {
        return hasPlistType<ElementOf<T>>();
    } else {
        return ConfigurationEnum<T> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
               std::is_same_v<T, Url> || std::is_same_v<T, PlistDate> || std::is_same_v<T, PlistData> ||
               isList<T> || isDictionary<T>;
    }
}

// The property-list type text of T, shown after "Expected type: "; empty when T has none.
template <class T> std::string plistTypeDescription() {
    if constexpr (requires { PlistType<T>::plistTypeDescription(); }) {
        return PlistType<T>::plistTypeDescription();
    } else if constexpr (requires { T::plistTypeDescription(); }) {
        return T::plistTypeDescription();
    } else if constexpr (requires { T::simpleTypeName(); }) {
        return keysCodableTypeDescription(T::simpleTypeName());
    } else if constexpr (isOptional<T>) {
        // An optional value shows the text of what it holds.
        return plistTypeDescription<ElementOf<T>>();
    } else if constexpr (ConfigurationEnum<T>) {
        return enumTypeDescription<T>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_integral_v<T>) {
        return "integer (number)";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "real (number)";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Url>) {
        return "string";
    } else if constexpr (std::is_same_v<T, PlistDate>) {
        return "date";
    } else if constexpr (std::is_same_v<T, PlistData>) {
        return "data";
    } else if constexpr (isList<T>) {
        return "array";
    } else if constexpr (isDictionary<T>) {
        return "dictionary";
    } else {
        return std::string();
    }
}

// The simple name of a type argument: the type's own simple name, "String" for a text.
template <class T> std::string simpleTypeName() {
    if constexpr (requires { T::simpleTypeName(); }) {
        return std::string(T::simpleTypeName());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else {
        static_assert(
            requires { T::simpleTypeName(); }, "the type declares no simple name");
    }
}

} // namespace vestril::config

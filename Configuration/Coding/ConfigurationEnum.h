#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vestril::config {

// One value of an enumeration of texts and the raw text the configuration file writes for it.
template <class E> struct EnumCase {
    E value;
    std::string_view rawText;
};
// Spelled out for compilers without deduction for aggregates (clang before 17, the fuzz preset).
template <class E> EnumCase(E, std::string_view) -> EnumCase<E>;

// Specialise for an enumeration of texts:
//   template <> struct ConfigurationEnumTraits<ActionSetExecutionType> {
//       static constexpr std::string_view name = "ExecutionType";
//       static constexpr std::array cases{EnumCase{ActionSetExecutionType::parallel, "Parallel"}, ...};
//   };
// The cases are listed in declaration order; that order is the order of the type text.
template <class E> struct ConfigurationEnumTraits {};

template <class E>
concept ConfigurationEnum = std::is_enum_v<E> && requires {
    ConfigurationEnumTraits<E>::name;
    ConfigurationEnumTraits<E>::cases;
};

template <ConfigurationEnum E> constexpr std::string_view rawText(E value) {
    for (const auto& enumCase : ConfigurationEnumTraits<E>::cases) {
        if (enumCase.value == value) {
            return enumCase.rawText;
        }
    }
    return {};
}

// The value whose raw text is exactly the text (case-sensitive), or none.
template <ConfigurationEnum E> constexpr std::optional<E> enumFromRawText(std::string_view text) {
    for (const auto& enumCase : ConfigurationEnumTraits<E>::cases) {
        if (enumCase.rawText == text) {
            return enumCase.value;
        }
    }
    return std::nullopt;
}

template <ConfigurationEnum E> std::vector<E> allEnumValues() {
    std::vector<E> values;
    for (const auto& enumCase : ConfigurationEnumTraits<E>::cases) {
        values.push_back(enumCase.value);
    }
    return values;
}

// "string | Possible values: " and each raw text between apostrophes, joined with ", ".
std::string enumTypeDescription(const std::vector<std::string_view>& rawTexts);

template <ConfigurationEnum E> std::string enumTypeDescription() {
    std::vector<std::string_view> texts;
    for (const auto& enumCase : ConfigurationEnumTraits<E>::cases) {
        texts.push_back(enumCase.rawText);
    }
    return enumTypeDescription(texts);
}

} // namespace vestril::config

#pragma once

// The member bodies of KeyWrapper<T>. Include it only where wrappers of a value type are compiled
// (`template class KeyWrapper<T>;`) or in a test that declares keys of its own value types.

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Decoding/DecodingContext.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Keys/TextArrayStrategy.h"
#include "Configuration/Variables/ExpressionProtocol.h"
#include "Configuration/Variables/Populatable.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

namespace detail {

// Whether a value of type T may hold a populatable value: directly, in a present optional, or in
// the keys of nested items (alone, in an optional, in an array or as dictionary values).
// Dictionaries of texts hold none: placeholders are neither recorded nor filled in them.
template <class T> constexpr bool mayHoldPopulatable() {
    if constexpr (Populatable<T> || KeysCodable<T>) {
        return true;
    } else if constexpr (isOptional<T> || isList<T>) {
        return mayHoldPopulatable<ElementOf<T>>();
    } else if constexpr (isDictionary<T>) {
        return KeysCodable<ElementOf<T>>;
    } else {
        return false;
    }
}

template <class T>
void visitPopulatable(const T& value, const CodableKey& key, const PopulatableVisitor& visitor) {
    if constexpr (Populatable<T>) {
        visitor(key, populatableVariables(value));
    } else if constexpr (KeysCodable<T>) {
        value.forEachPopulatableValue(visitor);
    } else if constexpr (mayHoldPopulatable<T>()) {
        forEachElement(value, [&](const auto& element) { visitPopulatable(element, key, visitor); });
    }
}

} // namespace detail

template <class T> KeyWrapper<T>::~KeyWrapper() = default;

namespace detail {

// A declaration made anew: once per place and thread, off the path that finds a shared one.
template <class T>
[[gnu::cold, gnu::noinline]] std::shared_ptr<const TypedKeyDeclaration<T>>
newKeyDeclaration(const char* name, T&& defaultValue, KeyRequirement&& requirement,
                  const KeySettings& settings) {
    return std::make_shared<TypedKeyDeclaration<T>>(
        ConfigCodingKey(std::string_view(name)), std::move(defaultValue), std::move(requirement), settings);
}

template <class T> [[gnu::hot]] bool sameDefault(const KeyDeclaration& candidate, const void* value) {
    return static_cast<const TypedKeyDeclaration<T>&>(candidate).initialDefaultValue ==
           *static_cast<const T*>(value);
}

// The shared declaration for a site whose last one differs or is not known: found or made, then
// remembered for the site while the shared ones have room. The requirement and settings are made
// here, off the path that finds the site's last one.
template <class T>
[[gnu::cold, gnu::noinline]] std::shared_ptr<const TypedKeyDeclaration<T>>
declarationForSite(const KeySite& site, const T& defaultValue, RequirementArgument given,
                   const KeySettings* givenSettings) {
    using Declaration = TypedKeyDeclaration<T>;
    KeyRequirement requirement = given.made();
    const KeySettings settings = givenSettings ? *givenSettings : KeySettings();
    if constexpr (!isEqualityComparable<T>()) {
        return newKeyDeclaration<T>(site.name, T(defaultValue), std::move(requirement), settings);
    } else {
        const char* name = sharedKeyName(site.name);
        const auto* found =
            findSharedDeclaration(typeid(T), name, requirement, settings, &sameDefault<T>, &defaultValue);
        std::shared_ptr<const Declaration> declaration;
        if (found) {
            declaration = std::static_pointer_cast<const Declaration>(*found);
        } else {
            declaration = newKeyDeclaration<T>(name, T(defaultValue), std::move(requirement), settings);
            found = rememberSharedDeclaration(typeid(T), name, declaration);
        }
        if (found) {
            rememberDeclarationAtSite(site, typeid(T), found);
        }
        return declaration;
    }
}

// The declaration last found at the site when it is the same; null otherwise.
template <class T>
const std::shared_ptr<const KeyDeclaration>* sameAtSite(const KeySite& site, const T& defaultValue,
                                                        RequirementArgument requirement,
                                                        const KeySettings* settings) {
    if constexpr (isEqualityComparable<T>()) {
        return sameDeclarationAtSite(site, typeid(T), requirement, settings, &sameDefault<T>, &defaultValue);
    } else {
        return nullptr;
    }
}

} // namespace detail

template <class T>
std::shared_ptr<const TypedKeyDeclaration<T>>
KeyWrapper<T>::sharedDeclarationAt(const KeySite& site, const T& defaultValue,
                                   RequirementArgument requirement, const KeySettings* settings) {
    if (const auto* known = detail::sameAtSite(site, defaultValue, requirement, settings)) {
        return std::static_pointer_cast<const TypedKeyDeclaration<T>>(*known);
    }
    return detail::declarationForSite<T>(site, defaultValue, requirement, settings);
}

template <class T>
CodableKey* KeyWrapper<T>::declaredKeyAt(const KeySite& site, const T& defaultValue,
                                         RequirementArgument requirement, const KeySettings* settings) {
    // The site's last declaration is taken without the shared lookup's own call.
    if (const auto* known = detail::sameAtSite(site, defaultValue, requirement, settings)) {
        return new KeyWrapper(std::static_pointer_cast<const TypedKeyDeclaration<T>>(*known));
    }
    // Through the shared lookup, so that a file that makes wrappers of T compiles it for a derived
    // wrapper of T declared in a file that does not.
    return new KeyWrapper(sharedDeclarationAt(site, defaultValue, requirement, settings));
}

template <class T> std::unique_ptr<CodableKey> KeyWrapper<T>::clone() const {
    return std::make_unique<KeyWrapper>(*this);
}

template <class T> std::set<std::string> KeyWrapper<T>::expressionVariables() const {
    if constexpr (ExpressionValue<T>) {
        return ExpressionTraits<T>::variables(rawValue());
    } else {
        return {};
    }
}

template <class T> void KeyWrapper<T>::decode(const KeyedDecodingContainer& container) {
    if constexpr (std::is_same_v<T, Url> || std::is_same_v<T, std::optional<Url>>) {
        // Addresses have failure messages of their own.
        setDecodingPath(container.sharedCodingPathText());
        if (requirement().isRequired()) {
            if (!container.contains(name())) {
                failMissingValue();
            }
            setValue(container.decodeWithTypeMessage<T>(name()));
            setWasGivenValueWhileDecoding(true);
        } else if (auto value = container.decodeIfPresentWithTypeMessage<T>(name())) {
            setValue(std::move(*value));
            setWasGivenValueWhileDecoding(true);
        }
    } else {
        if constexpr (detail::isTextArray<T>) {
            if (arrayCodingStrategy()) {
                setDecodingPath(container.sharedCodingPathText());
                auto texts = decodeTextArrayByStrategy(container, name(), requirement().isRequired());
                if (texts) {
                    setValue(std::move(*texts));
                }
                setWasGivenValueWhileDecoding(texts.has_value());
                return;
            }
        }
        std::optional<T> value;
        if (decodeEntry(container, &detail::readInto<T>, &value, &plistTypeDescription<T>)) {
            setValue(std::move(*value));
            setWasGivenValueWhileDecoding(true);
        }
    }
    registerPopulatableVariables();
}

template <class T> void KeyWrapper<T>::encodeIfNeeded(KeyedEncodingContainer& container) const {
    if (requirement().isRequired() || valueWasSet()) {
        encode(container);
    }
}

template <class T> void KeyWrapper<T>::encode(KeyedEncodingContainer& container) const {
    if constexpr (detail::isTextArray<T>) {
        if (arrayCodingStrategy()) {
            container.encodePlistValue(encodeTextArrayByStrategy(rawValue()), name());
            return;
        }
    }
    container.encode(rawValue(), name());
}

template <class T> void KeyWrapper<T>::registerPopulatableVariables() const {
    if constexpr (Populatable<T>) {
        recordPopulatableVariables(populatableVariables(rawValue()));
    } else if constexpr (isOptional<T>) {
        if constexpr (Populatable<typename T::value_type>) {
            if (const T& value = rawValue()) {
                recordPopulatableVariables(populatableVariables(*value));
            }
        }
    }
}

template <class T> void KeyWrapper<T>::checkRange() const {
    if constexpr (std::is_same_v<T, double>) {
        checkRealInRange(rawValue());
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
        if (const T& value = rawValue()) {
            checkRealInRange(*value);
        }
    }
}

template <class T> void KeyWrapper<T>::copy(const CodableKey& other) {
    const auto* source = dynamic_cast<const KeyWrapper<T>*>(&other);
    if (!source) {
        failCopyFrom(other);
    }
    setValue(source->rawValue());
}

template <class T> void KeyWrapper<T>::forEachPopulatableValue(const PopulatableVisitor& visitor) const {
    if constexpr (detail::mayHoldPopulatable<T>()) {
        detail::visitPopulatable(rawValue(), *this, visitor);
    }
}

template <class T> bool KeyWrapper<T>::isEqual(const CodableKey& other) const {
    if constexpr (detail::isEqualityComparable<T>()) {
        const auto* wrapper = dynamic_cast<const KeyWrapper<T>*>(&other);
        return wrapper && *this == *wrapper;
    } else {
        return this == &other;
    }
}

} // namespace vestril::config

#pragma once

#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Keys/KeysCodableItemBase.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace vestril::config {

// A field of an item that holds one key wrapper. Declaring the field creates the wrapper and adds
// it to the item's keys, so the member declarations are the item's key list, in declaration
// order. A copy of the field (and of the item) holds a copy of the wrapper; through a const field
// only the wrapper's const members are reachable.
//
//   Key<std::string> text{this, "Text", "", required};
//   Key<std::optional<double>> percentWidth{this, "PercentWidth", std::nullopt, optional, ClosedRange{0, 1}};
//
// Wrappers of a derived kind take their own construction arguments after the requirement
// (`KeyField<VariableKeyWrapper<std::string>> variable{this, "Variable", "", required, transform};`),
// or come ready-made (`{this, std::make_unique<Wrapper>(...)}`).
// A wrapper made apart from its field (in a source file), held through the key interface: a header
// that declares a key of a value type still incomplete there then never destroys the wrapper's
// own type.
template <class Wrapper> struct MadeKeyWrapper { std::unique_ptr<CodableKey> wrapper; };

template <class Wrapper> class KeyField : public KeyFieldBase {
public:
    using Value = typename Wrapper::Value;

    // A key written in an item's key list: a plain wrapper shares its declaration with the other
    // wrappers of the same declaration, so that items hold little more than their values.
    template <std::size_t N, class Default = Value, class Requirement = KeyRequirement, class... More>
    KeyField(KeysCodableItemBase* owner, const char (&name)[N], Default&& defaultValue,
             Requirement&& requirement, More&&... more)
        : KeyFieldBase(owner, declared(siteOf(this, *owner, name, N), std::forward<Default>(defaultValue),
                                       std::forward<Requirement>(requirement), std::forward<More>(more)...)) {
    }

    KeyField(KeysCodableItemBase* owner, ConfigCodingKey name, Value defaultValue, KeyRequirement requirement)
        : KeyFieldBase(owner, declaredNamed(this, *owner, std::move(name), std::move(defaultValue),
                                            std::move(requirement))) {}

    template <class Setting, class... More>
    KeyField(KeysCodableItemBase* owner, ConfigCodingKey name, Value defaultValue, KeyRequirement requirement,
             Setting&& setting, More&&... more)
        : KeyField(owner,
                   std::make_unique<Wrapper>(std::move(name), std::move(defaultValue), std::move(requirement),
                                             std::forward<Setting>(setting), std::forward<More>(more)...)) {}

    // A key whose wrapper has a default of its own (an address: the root folder).
    KeyField(KeysCodableItemBase* owner, ConfigCodingKey name, KeyRequirement requirement) requires
        std::constructible_from<Wrapper, ConfigCodingKey, KeyRequirement>
        : KeyField(owner, std::make_unique<Wrapper>(std::move(name), std::move(requirement))) {}

    KeyField(KeysCodableItemBase* owner, MadeKeyWrapper<Wrapper> made)
        : KeyFieldBase(owner, std::move(made.wrapper)) {}

    KeyField(KeysCodableItemBase* owner, std::unique_ptr<Wrapper> wrapper)
        : KeyFieldBase(owner, std::move(wrapper)) {}

    const Wrapper* operator->() const { return get(); }
    Wrapper* operator->() { return get(); }
    const Wrapper& operator*() const { return *get(); }
    Wrapper& operator*() { return *get(); }
    const Wrapper* wrapper() const { return get(); }

    // The same key and equal values.
    friend bool operator==(const KeyField& lhs, const KeyField& rhs) { return lhs->isEqual(*rhs); }

private:
    // The site of the key list that declares the field: while the owner's constructor runs, its
    // type is the class whose member initializers run, so with the field's offset it names the
    // member. Static: the field is not constructed yet.
    static KeySite siteOf(const void* field, const KeysCodableItemBase& owner, const char* name,
                          std::size_t capacity) {
        return {&typeid(owner), static_cast<const char*>(field) - reinterpret_cast<const char*>(&owner), name,
                capacity};
    }

    // The argument itself when it already has that type, without a copy.
    template <class Target, class Argument> static decltype(auto) as(Argument&& argument) {
        if constexpr (std::is_same_v<std::remove_cvref_t<Argument>, Target>) {
            return std::forward<Argument>(argument);
        } else {
            return Target(std::forward<Argument>(argument));
        }
    }

    // The requirement's case as it is, a requirement that lists keys made only when not given made.
    template <class Requirement> static decltype(auto) asRequirement(Requirement&& requirement) {
        if constexpr (std::is_same_v<std::remove_cvref_t<Requirement>, RequirementType>) {
            return RequirementType(requirement);
        } else {
            return as<KeyRequirement>(std::forward<Requirement>(requirement));
        }
    }
    static RequirementArgument requirementOf(RequirementType type) { return {type}; }
    static RequirementArgument requirementOf(const KeyRequirement& requirement) {
        return {requirement.type, &requirement};
    }

    static CodableKey* declaredWith(const KeySite& site, const Value& defaultValue,
                                    RequirementArgument requirement) {
        return Wrapper::declaredKeyAt(site, defaultValue, requirement, nullptr);
    }
    template <class Setting>
    static CodableKey* declaredWith(const KeySite& site, const Value& defaultValue,
                                    RequirementArgument requirement, Setting&& setting) {
        const KeySettings settings(std::forward<Setting>(setting));
        return Wrapper::declaredKeyAt(site, defaultValue, requirement, &settings);
    }

    // A plain wrapper of a key given as a key of text alone shares its declaration as one written
    // as text; any other is made with a declaration of its own.
    static CodableKey* declaredNamed(const void* field, const KeysCodableItemBase& owner,
                                     ConfigCodingKey&& name, Value&& defaultValue,
                                     KeyRequirement&& requirement) {
        if constexpr (std::is_same_v<Wrapper, KeyWrapper<Value>>) {
            const std::string& text = name.stringValue();
            if (!name.intValue() && text.find('\0') == std::string::npos) {
                return Wrapper::declaredKeyAt(siteOf(field, owner, text.c_str(), text.size() + 1),
                                              defaultValue, requirementOf(requirement), nullptr);
            }
        }
        return std::make_unique<Wrapper>(std::move(name), std::move(defaultValue), std::move(requirement))
            .release();
    }

    template <class Default, class Requirement, class... More>
    static CodableKey* declared(const KeySite& site, Default&& defaultValue, Requirement&& requirement,
                                More&&... more) {
        if constexpr (std::is_same_v<Wrapper, KeyWrapper<Value>> && sizeof...(More) <= 1) {
            return declaredWith(site, as<Value>(std::forward<Default>(defaultValue)),
                                requirementOf(asRequirement(std::forward<Requirement>(requirement))),
                                std::forward<More>(more)...);
        } else if constexpr (std::is_constructible_v<
                                 Wrapper, std::shared_ptr<const TypedKeyDeclaration<Value>>, More...>) {
            // A derived wrapper (condition, variable, inheritable) shares its declaration too; what
            // it adds stays its own.
            return std::make_unique<Wrapper>(
                       KeyWrapper<Value>::sharedDeclarationAt(
                           site, as<Value>(std::forward<Default>(defaultValue)),
                           requirementOf(asRequirement(std::forward<Requirement>(requirement))), nullptr),
                       std::forward<More>(more)...)
                .release();
        } else {
            return std::make_unique<Wrapper>(ConfigCodingKey(std::string_view(site.name)),
                                             Value(std::forward<Default>(defaultValue)),
                                             KeyRequirement(std::forward<Requirement>(requirement)),
                                             std::forward<More>(more)...)
                .release();
        }
    }

    Wrapper* get() const { return static_cast<Wrapper*>(m_key.get()); }
};

// The field of a plain key wrapper.
template <class T> using Key = KeyField<KeyWrapper<T>>;

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/ValueShape.h"
#include "Configuration/Keys/KeyWrapperBase.h"
#include "Configuration/Keys/KeysCodableItemBase.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vestril::config {

namespace detail {

template <class T> constexpr bool isTextArray = std::is_same_v<T, std::vector<std::string>>;

// Equality that looks through optionals, arrays and dictionaries to the element type.
template <class T> constexpr bool isEqualityComparable() {
    if constexpr (shapeOf<T> != ValueShape::leaf) {
        return isEqualityComparable<ElementOf<T>>();
    } else {
        return std::equality_comparable<T>;
    }
}

} // namespace detail

// A key's declaration with its default value.
template <class T> struct TypedKeyDeclaration : KeyDeclaration {
    T initialDefaultValue;

    TypedKeyDeclaration(ConfigCodingKey keyName, T defaultValue, KeyRequirement keyRequirement,
                        KeySettings settings)
        : KeyDeclaration(std::move(keyName), std::move(keyRequirement), settings),
          initialDefaultValue(std::move(defaultValue)) {}

    std::shared_ptr<KeyDeclaration> copy() const override {
        return std::make_shared<TypedKeyDeclaration>(*this);
    }
};

// One configuration key of an item: its value and default, its presence flags, its key and
// decoding path, its requirement, and the range or array strategy the item sets. Each item holds
// its own wrappers: a copy of an item holds copies of them. What the declaration fixes (key,
// default, requirement, range, strategy) is shared by every wrapper of that declaration.
//
// Two reads of the value, kept apart on purpose:
//  - wrappedValue(fillers): the application's read. The value passes through the fillers the
//    reader gives (the placeholder filler reads the variables of the moment), in order, on every
//    read; nothing is cached and the stored value never changes. Without fillers it is the
//    model's read.
//  - rawValue(): every read inside the configuration model (inheritance copies, placeholder
//    records, declared variables, range and after-decoding checks, equality, encoding). A value
//    stored by the model therefore never carries the variables of the moment it was stored.
//
// The condition, variable and inheritable key wrappers derive from it and override decode,
// encodeIfNeeded, rawValue and clone.
template <class T> class KeyWrapper : public KeyWrapperBase {
public:
    using Value = T;

    KeyWrapper(ConfigCodingKey name, T defaultValue, KeyRequirement requirement, KeySettings settings = {})
        : KeyWrapper(std::make_shared<TypedKeyDeclaration<T>>(std::move(name), std::move(defaultValue),
                                                              std::move(requirement), settings)) {}

    // A wrapper of a declaration other wrappers may share.
    explicit KeyWrapper(std::shared_ptr<const TypedKeyDeclaration<T>> declaration)
        : KeyWrapperBase(std::move(declaration)), m_value(typedDeclaration().initialDefaultValue) {}

    // The declaration of a key declared at that site of an item's key list, shared with every
    // earlier declaration of the same key text, value type, default, requirement and settings made
    // on this thread: the declaration found there last is compared with the arguments alone, and
    // the shared ones searched only when it differs. No settings when null.
    [[gnu::hot]] static std::shared_ptr<const TypedKeyDeclaration<T>>
    sharedDeclarationAt(const KeySite& site, const T& defaultValue, RequirementArgument requirement,
                        const KeySettings* settings);

    // A wrapper of that shared declaration, made where the wrappers of T are compiled: an item's
    // key list then calls it, instead of compiling the making of a wrapper for each of its keys in
    // every file that includes the item. The field that calls it takes the wrapper over.
    [[gnu::hot]] static CodableKey* declaredKeyAt(const KeySite& site, const T& defaultValue,
                                                  RequirementArgument requirement,
                                                  const KeySettings* settings);

    // An address key whose default is the file address of the root folder. A template, so that an
    // explicit instantiation of another value type leaves it out (clang 14 instantiates a
    // constrained non-template member there all the same).
    template <class Address = T>
    requires std::same_as<Address, Url> KeyWrapper(ConfigCodingKey name, KeyRequirement requirement)
        : KeyWrapper(std::move(name), Url::fileUrl("/"), std::move(requirement)) {}

    std::unique_ptr<CodableKey> clone() const override;

    // Defined after the class, so that declaring a key of a vector of items that are still
    // incomplete there (an action set's actions) does not make clang instantiate the vector's
    // destructor.
    ~KeyWrapper() override;

    // The application's read: the model's read passed through the reader's fillers, in order.
    T wrappedValue(const PluginList& fillers = {}) const {
        return processThroughPlugins(T(rawValue()), fillers);
    }
    T wrappedValue(const Plugin& filler) const {
        if constexpr (reachesPlugins<T>()) {
            return filler.process(T(rawValue()));
        } else {
            return rawValue();
        }
    }

    // The stored value passed through the fillers, without what a derived wrapper adds on read.
    T valueThroughPlugins(const PluginList& fillers) const {
        return processThroughPlugins(T(m_value), fillers);
    }

    // The model's read: no plugins.
    virtual const T& rawValue() const { return m_value; }

    // Stores the value and marks it set.
    virtual void setValue(T value) {
        setValueWasSet(true);
        m_value = std::move(value);
    }

    // In-place change of the model's value; a derived kind of wrapper stores it back through setValue.
    template <class Change> void changeValue(Change&& change) {
        if (typeid(*this) == typeid(KeyWrapper)) {
            // A plain wrapper reads and stores its value as it is: changed in place, not copied.
            std::forward<Change>(change)(m_value);
            setValueWasSet(true);
            return;
        }
        T value = rawValue();
        std::forward<Change>(change)(value);
        setValue(std::move(value));
    }

    const T& initialDefaultValue() const { return typedDeclaration().initialDefaultValue; }
    void setInitialDefaultValue(T value) {
        static_cast<TypedKeyDeclaration<T>&>(ownDeclaration()).initialDefaultValue = std::move(value);
    }

    std::set<std::string> expressionVariables() const override;

    void resetToDefault() override {
        m_value = initialDefaultValue();
        setValueWasSet(false);
    }

    [[gnu::hot]] void decode(const KeyedDecodingContainer& container) override;

    void encodeIfNeeded(KeyedEncodingContainer& container) const override;

    // Writes the key with the model's value; an absent value writes nothing.
    virtual void encode(KeyedEncodingContainer& container) const;

    // Records the placeholder names of a populatable value (also none), with the decoding path,
    // in the decoding's context. An absent optional records nothing.
    [[gnu::hot]] virtual void registerPopulatableVariables() const;

    [[gnu::hot]] void checkRange() const override;

    // Only from a wrapper of the same value type (a derived kind of wrapper included).
    void copy(const CodableKey& other) override;

    void forEachPopulatableValue(const PopulatableVisitor& visitor) const override;

    bool isEqual(const CodableKey& other) const override;

    // Equal keys (text and integer) and equal values; requirements and flags are not compared.
    friend bool operator==(const KeyWrapper& lhs,
                           const KeyWrapper& rhs) requires(detail::isEqualityComparable<T>()) {
        return lhs.name() == rhs.name() && lhs.rawValue() == rhs.rawValue();
    }

private:
    const TypedKeyDeclaration<T>& typedDeclaration() const {
        return static_cast<const TypedKeyDeclaration<T>&>(keyDeclaration());
    }

    T m_value;
};

// The bodies of the members are in KeyWrapperDefinitions.h, so that a file that declares or reads
// keys does not compile their decoding, encoding and walks. Every value type in use is compiled
// once: the plain types below in KeyWrapper.cpp and beside it, those of items in the model's
// *KeyWrappers.cpp files, declared next to the item. A file that compiles one of them sees no
// other body to compile.
extern template class KeyWrapper<bool>;
extern template class KeyWrapper<double>;
extern template class KeyWrapper<std::int64_t>;
extern template class KeyWrapper<std::string>;
extern template class KeyWrapper<Url>;
extern template class KeyWrapper<std::optional<bool>>;
extern template class KeyWrapper<std::optional<double>>;
extern template class KeyWrapper<std::optional<std::int64_t>>;
extern template class KeyWrapper<std::optional<std::string>>;
extern template class KeyWrapper<std::optional<Url>>;
extern template class KeyWrapper<std::vector<std::string>>;
// The configuration's enumerations, compiled in the key-wrapper files of the items that use them.
extern template class KeyWrapper<APIRequestMethod>;
extern template class KeyWrapper<ActionSetExecutionType>;
extern template class KeyWrapper<BorderEdge>;
extern template class KeyWrapper<ButtonStyle>;
extern template class KeyWrapper<DisplayAlertStyle>;
extern template class KeyWrapper<EdgeItem>;
extern template class KeyWrapper<FontTextAlignment>;
extern template class KeyWrapper<InputDistribution>;
extern template class KeyWrapper<InputFileFormat>;
extern template class KeyWrapper<MDMApi>;
extern template class KeyWrapper<MonitorAppInstaller>;
extern template class KeyWrapper<WindowOnScreen>;
extern template class KeyWrapper<WindowPositionHorizontal>;
extern template class KeyWrapper<WindowPositionVertical>;
extern template class KeyWrapper<std::optional<FontSystemFontWeight>>;
extern template class KeyWrapper<std::optional<FontTextAlignment>>;
extern template class KeyWrapper<std::optional<InputDistribution>>;
extern template class KeyWrapper<std::optional<MDMApi>>;

} // namespace vestril::config

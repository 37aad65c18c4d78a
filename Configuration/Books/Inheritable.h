#pragma once

// Models that a book holds by name and that may name a parent model of the same book, whose keys
// they take when they did not give them themselves (colour styles, font styles, request models).
//
// A model type derives from Inheritable<Item> instead of KeysCodableItem<Item> and names its
// parent key; the parent key is then the item's first key, ahead of the keys it declares:
//
//   struct ColorItem : Inheritable<ColorItem> {
//       static std::string simpleTypeName() { return "ColorItem"; }
//       static ConfigCodingKey parentModelNameKey() { return "Style"; }
//
//       Key<Specification> darkMode{this, "DarkMode", {}, requiredIfNotSpecified({"Style"})};
//       ...
//   };
//
// What it gets: the parent-name key (`parentModelNameField`, read with parentModelName()),
// modelName() (the name a book stored it under; never coded), isParentStyleApplied() (never
// coded), applyParent(book), equality over its keys, its name and its applied flag, and
// hashValue() (the model name alone). A type that compares otherwise (requests: by their
// identifier) declares its own operator==.
//
// An absent-able value of such a type (std::optional<ColorItem>) is inheritable too: see
// InheritableValueTraits below; InheritableKeyWrapper holds either form.

#include "Configuration/Books/BookProtocol.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vestril::config {

// What a book lookup gives of a model, whatever its type.
class InheritableBase {
public:
    InheritableBase() = default;
    InheritableBase(const InheritableBase&) = default;
    InheritableBase(InheritableBase&&) = default;
    InheritableBase& operator=(const InheritableBase&) = default;
    InheritableBase& operator=(InheritableBase&&) = default;
    virtual ~InheritableBase() = default;

    // The name under which a book holds the model; absent outside a book.
    const std::optional<std::string>& modelName() const { return m_modelName; }
    void setModelName(std::optional<std::string> name) { m_modelName = std::move(name); }

    // True once the model has taken its parent's keys, or found there was nothing to take.
    bool isParentStyleApplied() const { return m_isParentStyleApplied; }
    void setParentStyleApplied(bool applied) { m_isParentStyleApplied = applied; }

    // The parent's name, held by the parent key (the stored value, no plugins).
    virtual const std::optional<std::string>& parentModelName() const = 0;
    // Stores the parent's name through the parent key's setter.
    virtual void setParentModelName(std::optional<std::string> name) = 0;

    // Takes from the parent model that the book holds under parentModelName() every key this
    // model was not given in its dictionary, each whole; the parent key itself is never taken.
    // Without a book, a parent name or such a model of the same type, it only marks the model
    // applied. Never fails; a copy that fails leaves the model unapplied.
    virtual void applyParent(const BookProtocol* book) = 0;

private:
    std::optional<std::string> m_modelName;
    bool m_isParentStyleApplied = false;
};

// The base of a model type; Item declares `static ConfigCodingKey parentModelNameKey()` and
// `static std::string simpleTypeName()`.
template <class Item> class Inheritable : public KeysCodableItem<Item>, public InheritableBase {
public:
    // The parent's name, under the type's parent key.
    Key<std::optional<std::string>> parentModelNameField{this, Item::parentModelNameKey(), std::nullopt,
                                                         RequirementType::optional};

    const std::optional<std::string>& parentModelName() const override {
        return parentModelNameField->rawValue();
    }
    void setParentModelName(std::optional<std::string> name) override {
        parentModelNameField->setValue(std::move(name));
    }

    void applyParent(const BookProtocol* book) override {
        const std::optional<std::string>& parentName = parentModelName();
        const auto* parent =
            book && parentName ? dynamic_cast<const Item*>(book->model(*parentName)) : nullptr;
        if (!parent) {
            setParentStyleApplied(true);
            return;
        }
        setParentStyleApplied(this->copyKeysNotGiven(*parent, Item::parentModelNameKey()));
    }

    // Colour and font models hash their name alone, consistent with their equality.
    std::size_t hashValue() const { return std::hash<std::optional<std::string>>()(modelName()); }

    // Equal keys, name and applied flag.
    friend bool operator==(const Inheritable& lhs, const Inheritable& rhs) {
        return static_cast<const KeysCodableItemBase&>(lhs) == static_cast<const KeysCodableItemBase&>(rhs) &&
               lhs.modelName() == rhs.modelName() && lhs.isParentStyleApplied() == rhs.isParentStyleApplied();
    }
};

// The two forms of an inheritable value: a model item, or an absent-able one. An absent value
// has no parent and nothing to apply; a present one is its item.
template <class T> struct InheritableValueTraits {};

template <class Item>
requires std::derived_from<Item, InheritableBase>
struct InheritableValueTraits<Item> {
    using ItemType = Item;
    static const Item* item(const Item& value) { return &value; }
    static Item* item(Item& value) { return &value; }
    // A default item naming that parent.
    static Item named(std::string parentName) {
        Item item;
        item.setParentModelName(std::move(parentName));
        return item;
    }
};

template <class Item>
requires std::derived_from<Item, InheritableBase>
struct InheritableValueTraits<std::optional<Item>> {
    using ItemType = Item;
    static const Item* item(const std::optional<Item>& value) { return value ? &*value : nullptr; }
    static Item* item(std::optional<Item>& value) { return value ? &*value : nullptr; }
    // A present default item naming that parent.
    static std::optional<Item> named(std::string parentName) {
        return InheritableValueTraits<Item>::named(std::move(parentName));
    }
};

template <class T>
concept InheritableValue = requires {
    typename InheritableValueTraits<T>::ItemType;
};

} // namespace vestril::config

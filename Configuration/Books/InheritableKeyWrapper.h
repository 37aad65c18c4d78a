#pragma once

// A key whose value is an inheritable model (a colour, a font, a request), given either as a
// whole dictionary or as the name of a model of its book:
//
//   InheritableKey<std::optional<ColorItem>> color{this, "Color", std::nullopt, optional,
//   Library::colorStyles}; InheritableKey<std::optional<FontItem>> font{this, "Font", std::nullopt, optional,
//   Library::fontStyles}; InheritableKey<APIRequestItem> request{this, "Request", APIRequestItem(), optional,
//   Library::apiRequests};
//
// The book is the running decoding's book at the moment the wrapper is created (when its item is
// created, at the start of the item's decoding), so the root decoding stores the books before the
// sections that use them. Outside a decoding it is an empty book.
//
// The value is completed when it is stored: a stored item that names a parent takes the keys it
// was not given from that model of the book at once (decoding, assignment and copies all store).
// A decoded configuration is therefore complete and reads never write: read from any thread.
// A key given as a model name counts as given, like a dictionary: the parent of the item holding
// it never replaces it, and requirements see it as specified.

#include "Configuration/Books/Book.h"
#include "Configuration/Books/Inheritable.h"
#include "Configuration/Books/Library.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Keys/KeyField.h"
#include "Configuration/Keys/KeyWrapper.h"

#include <memory>
#include <string>
#include <utility>

namespace vestril::config {

template <InheritableValue T> class InheritableKeyWrapper : public KeyWrapper<T> {
public:
    using Traits = InheritableValueTraits<T>;
    using Model = typename Traits::ItemType;

    InheritableKeyWrapper(ConfigCodingKey name, T defaultValue, KeyRequirement requirement, LibraryBook book)
        : InheritableKeyWrapper(
              std::make_shared<TypedKeyDeclaration<T>>(std::move(name), std::move(defaultValue),
                                                       std::move(requirement), KeySettings()),
              book) {}

    InheritableKeyWrapper(std::shared_ptr<const TypedKeyDeclaration<T>> declaration, LibraryBook book)
        : KeyWrapper<T>(std::move(declaration)), m_book(Library::current().book<Model>(book)) {}

    std::unique_ptr<CodableKey> clone() const override {
        return std::make_unique<InheritableKeyWrapper>(*this);
    }

    // The book a model name is looked up in.
    const std::shared_ptr<const Book<Model>>& book() const { return m_book; }

    // Stores the value completed from its parent.
    void setValue(T value) override {
        complete(value);
        KeyWrapper<T>::setValue(std::move(value));
    }

    // A text is the name of a model: a default item naming it as parent, completed at once. Any
    // other value is read as a whole item by the plain decoding.
    void decode(const KeyedDecodingContainer& container) override {
        const PlistValue* entry = container.dictionary().find(this->name().stringValue());
        const std::string* modelName = entry ? entry->asString() : nullptr;
        if (!modelName) {
            KeyWrapper<T>::decode(container);
            return;
        }
        this->setDecodingPath(container.sharedCodingPathText());
        setValue(Traits::named(*modelName));
        this->setWasGivenValueWhileDecoding(true);
    }

    // A value whose only set key is its parent's name is written as that name alone; any other
    // value is written whole (an absent one writes nothing).
    void encodeIfNeeded(KeyedEncodingContainer& container) const override {
        const Model* item = Traits::item(this->rawValue());
        if (item) {
            const KeyMap keys = item->codableKeys();
            const CodableKey* parentKey = keys.find(Model::parentModelNameKey());
            bool onlyParentIsSet = parentKey && parentKey->valueWasSet();
            for (const auto& key : keys) {
                onlyParentIsSet = onlyParentIsSet && (key.get() == parentKey || !key->valueWasSet());
            }
            if (onlyParentIsSet) {
                if (const auto& parentName = item->parentModelName()) {
                    container.encode(*parentName, this->name());
                }
                return;
            }
        }
        this->encode(container);
    }

private:
    void complete(T& value) const {
        Model* item = Traits::item(value);
        if (item && !item->isParentStyleApplied()) {
            item->applyParent(m_book.get());
        }
    }

    std::shared_ptr<const Book<Model>> m_book;
};

// The field of an inheritable key.
template <class T> using InheritableKey = KeyField<InheritableKeyWrapper<T>>;

} // namespace vestril::config

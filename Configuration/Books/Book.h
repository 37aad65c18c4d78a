#pragma once

// A book of named models of one inheritable type: the root's "ColorStyles" and "FontStyles" and
// the "Models" of the API requests section. Decoded from a dictionary of name to model, it
// names each model after its key, refuses parents that loop or name no model, and gives every
// model its parent's keys, ancestors first. After decoding it never changes; lookups only read.
//
//   Book<ColorItem> styles = container.decodeWithTypeMessage<Book<ColorItem>>("ColorStyles");
//   if (const ColorItem* border = styles.model("DefaultBorder")) { ... }
//
// A BookError reaches the administrator through the typed decoding as `decodingError` at the
// book's key path, followed by "Expected type: Book<ColorItem> (dictionary).".

#include "Configuration/Books/BookError.h"
#include "Configuration/Books/BookProtocol.h"
#include "Configuration/Books/Inheritable.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

template <class Model> class Book : public KeysCodableItem<Book<Model>>, public BookProtocol {
public:
    // The models by name, in ascending name order: every walk over a book takes this order, so
    // the model an error names is always the same.
    using ModelStorage = std::map<std::string, Model>;

    // "Book<ColorItem>", whose type text is "Book<ColorItem> (dictionary)".
    static std::string simpleTypeName() { return genericSimpleName("Book", config::simpleTypeName<Model>()); }

    // An empty book, not resolved.
    Book() = default;

    // A resolved book of these models, each named after its key; a BookError when a parent loops
    // or names no model.
    explicit Book(ModelStorage models) : m_models(std::move(models)) { resolve(); }

    // The book of a dictionary of name to model. A model's own decoding failure passes on
    // unchanged; then the failures of the resolution, as BookError.
    static Book decode(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.keyedContainer();
        ModelStorage models;
        for (const auto& key : container.allKeys()) {
            models.insert_or_assign(key.stringValue(), container.decode<Model>(key));
        }
        return Book(std::move(models));
    }

    // The stored model of that name, or null. Applies nothing.
    const Model* model(const std::string& name) const override {
        const auto entry = m_models.find(name);
        return entry == m_models.end() ? nullptr : &entry->second;
    }

    const ModelStorage& models() const { return m_models; }
    bool empty() const { return m_models.empty(); }

    // True once every parent name was found among the models.
    bool areModelsResolved() const { return m_areModelsResolved; }

    friend bool operator==(const Book& lhs, const Book& rhs) {
        return lhs.m_models == rhs.m_models && lhs.m_areModelsResolved == rhs.m_areModelsResolved;
    }

private:
    Model* find(const std::optional<std::string>& name) {
        const auto entry = name ? m_models.find(*name) : m_models.end();
        return entry == m_models.end() ? nullptr : &entry->second;
    }

    void resolve() {
        for (auto& [name, model] : m_models) {
            model.setModelName(name);
        }
        checkOwnDefinitions();
        checkChains();
        checkParentsAreDefined();
        applyParents();
    }

    void checkOwnDefinitions() const {
        for (const auto& [name, model] : m_models) {
            if (model.parentModelName() == name) {
                throw BookError::ownDefinition(model);
            }
        }
    }

    // Follows the parents from every model, the first name first; a model met twice on one walk
    // closes a loop. Walks stop at a model an earlier walk already cleared.
    void checkChains() {
        std::set<std::string> cleared;
        for (const auto& [name, model] : m_models) {
            std::set<std::string> chain;
            for (const Model* current = &model; current && !cleared.contains(*current->modelName());
                 current = find(current->parentModelName())) {
                if (!chain.insert(*current->modelName()).second) {
                    throw BookError::circularReference(*current);
                }
            }
            cleared.merge(chain);
        }
    }

    void checkParentsAreDefined() {
        for (const auto& [name, model] : m_models) {
            if (model.parentModelName() && !find(model.parentModelName())) {
                throw BookError::undefinedParentModel(model);
            }
        }
        m_areModelsResolved = true;
    }

    // Ancestors first, so that a model copies from a parent that already holds what its own
    // parent gave it.
    void applyParents() {
        for (auto& [name, model] : m_models) {
            std::vector<Model*> unapplied;
            for (Model* current = &model; current && !current->isParentStyleApplied();
                 current = find(current->parentModelName())) {
                unapplied.push_back(current);
            }
            for (auto ancestor = unapplied.rbegin(); ancestor != unapplied.rend(); ++ancestor) {
                (*ancestor)->applyParent(this);
                if (!(*ancestor)->isParentStyleApplied()) {
                    throw BookError::parentModelNotApplied<Model>();
                }
            }
        }
    }

    ModelStorage m_models;
    bool m_areModelsResolved = false;
};

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/PlistType.h"

#include <exception>
#include <optional>
#include <string>

namespace vestril::config {

// The failure of a book's decoding. The payload is what the message needs of the model: its
// type's simple name, its name and its parent's name (only the type for parentModelNotApplied).
class BookError : public std::exception {
public:
    enum class Case { ownDefinition, circularReference, undefinedParentModel, parentModelNotApplied };

    // A model whose parent is its own name.
    template <class Model> static BookError ownDefinition(const Model& model) {
        return BookError(Case::ownDefinition, simpleTypeName<Model>(), model.modelName(),
                         model.parentModelName());
    }
    // A chain of parents that comes back to this model.
    template <class Model> static BookError circularReference(const Model& model) {
        return BookError(Case::circularReference, simpleTypeName<Model>(), model.modelName(),
                         model.parentModelName());
    }
    // A model whose parent is no model of the book.
    template <class Model> static BookError undefinedParentModel(const Model& model) {
        return BookError(Case::undefinedParentModel, simpleTypeName<Model>(), model.modelName(),
                         model.parentModelName());
    }
    // A model that applying its parent left unapplied.
    template <class Model> static BookError parentModelNotApplied() {
        return BookError(Case::parentModelNotApplied, simpleTypeName<Model>(), std::nullopt, std::nullopt);
    }

    Case errorCase() const { return m_case; }
    const std::string& modelTypeName() const { return m_modelTypeName; }
    const std::optional<std::string>& modelName() const { return m_modelName; }
    const std::optional<std::string>& parentModelName() const { return m_parentModelName; }

    // The text shown to the administrator.
    const std::string& description() const { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

private:
    BookError(Case errorCase, std::string modelTypeName, std::optional<std::string> modelName,
              std::optional<std::string> parentModelName);

    Case m_case;
    std::string m_modelTypeName;
    std::optional<std::string> m_modelName;
    std::optional<std::string> m_parentModelName;
    std::string m_description;
};

} // namespace vestril::config

/*
 * Composes the text of a book failure once, at construction, so that what() only hands out a
 * pointer into the stored description.
 */
#include "Configuration/Books/BookError.h"

#include <utility>

namespace vestril::config {

namespace {

std::string describe(BookError::Case errorCase, const std::string& typeName,
                     const std::optional<std::string>& name, const std::optional<std::string>& parent) {
    const std::string shownName = name.value_or("Undefined");
    switch (errorCase) {
    case BookError::Case::ownDefinition:
        // The text has always closed with a parenthesis, not a quotation mark; kept as it is.
        return "Variable '" + shownName + ") used within its own initial value";
    case BookError::Case::circularReference:
        return "Circular reference for " + typeName + "s involving " + shownName;
    case BookError::Case::undefinedParentModel:
        // A ColorItem "Border" with parent "Base" gives "ColorItem Border has an undefined parent
        // Base".
        return typeName + " " + shownName + " has an undefined parent " + parent.value_or("");
    case BookError::Case::parentModelNotApplied:
        return typeName +
               " model doesn't change its isParentModelApplied property when applying parent model";
    }
    return {};
}

} // namespace

// The description is built from the members because the parameters have been moved from by then;
// this needs m_description to stay declared after the other members in the class.
BookError::BookError(Case errorCase, std::string modelTypeName, std::optional<std::string> modelName,
                     std::optional<std::string> parentModelName)
    : m_case(errorCase), m_modelTypeName(std::move(modelTypeName)), m_modelName(std::move(modelName)),
      m_parentModelName(std::move(parentModelName)),
      m_description(describe(m_case, m_modelTypeName, m_modelName, m_parentModelName)) {}

} // namespace vestril::config

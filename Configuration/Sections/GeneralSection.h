#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <string>
#include <vector>

namespace vestril::config {

// The root's "General": the named variables, texts that every text of the configuration may use
// as ${name} and that may use each other. Decoding refuses a variable that uses itself and a
// cycle of variables; the names they use that are no named variables are checked once the whole
// file has decoded (validateAfterDecoding).
//
// Once the whole file has decoded, the root stores the variables that items declared (gathered by
// ExpressionRegistries) as the records of its "Variables" book, and the check adds the built-in
// placeholders to them.
struct GeneralSection : KeysCodableItem<GeneralSection> {
    // The 26 names the application fills by itself, in their fixed order.
    using Placeholders = GeneralSectionPlaceholders;

    static std::string simpleTypeName() { return "GeneralSection"; }
    static ConfigCodingKey sectionKey() { return "General"; }

    Key<VariablesBook> variables{this, "Variables", VariablesBook(), required};

    // The raw names of the built-in placeholders, in their fixed order.
    static std::vector<std::string> placeholderNames();

    // The check run by the root once every key has decoded, with the section's path and the
    // named conditions: registers each built-in placeholder as declared at that path followed by
    // its name (General.USER_NAME), then checks the names every named variable and every declared
    // variable uses, at the path followed by "Variables". Throws ExpressionError
    // `undefinedVariableAtPath`. Returns the books it checked with (expressionBooks()).
    using KeysCodableItemBase::validateAfterDecoding;
    RegisteredExpressionBooks validateAfterDecoding(const CodingPath& codingPath,
                                                    const ExpressionModels& namedConditions);

    // The books the checks read: the given named conditions, the named variables and the declared
    // variables of this section.
    RegisteredExpressionBooks expressionBooks(ExpressionModels namedConditions) const;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<VariablesBook>;

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Variables/ExpressionsBook.h"

#include <string>
#include <vector>

namespace vestril::config {

// The root's "General": the named variables, texts that every text of the configuration may use
// as ${name} and that may use each other. Decoding refuses a variable that uses itself and a
// cycle of variables; the names they use that are no named variables are checked once the whole
// file has decoded (validateAfterDecoding).
//
// The "Variables" key wrapper of the decoded section is the very wrapper the decoding registers
// declared variables in (ExpressionRegistries::variablesKeyWrapper), so its book's records are
// the declared variables of the whole file, and, after the check, the built-in placeholders.
struct GeneralSection : KeysCodableItem<GeneralSection> {
    // The 26 names the application fills by itself, in their fixed order.
    using Placeholders = GeneralSectionPlaceholders;

    static std::string simpleTypeName() { return "GeneralSection"; }
    static ConfigCodingKey sectionKey() { return "General"; }

    Key<VariablesBook> variables{this, "Variables", VariablesBook(), required};

    // The raw names of the built-in placeholders, in their fixed order.
    static std::vector<std::string> placeholderNames();

    // The check run by the root once every key has decoded, with the section's path: registers
    // each built-in placeholder as declared at that path followed by its name (General.USER_NAME),
    // then checks the names every named variable and every declared variable uses, at the path
    // followed by "Variables". Throws ExpressionError `undefinedVariableAtPath`.
    using KeysCodableItemBase::validateAfterDecoding;
    void validateAfterDecoding(const CodingPath& codingPath) const;
};

} // namespace vestril::config

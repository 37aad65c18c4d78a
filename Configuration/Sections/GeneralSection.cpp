/*
 * Adds the built-in placeholders to the section's variables book, checks the variables against the
 * books built from it, and returns those books for the root's remaining checks.
 */
#include "Configuration/Sections/GeneralSection.h"

namespace vestril::config {

std::vector<std::string> GeneralSection::placeholderNames() {
    std::vector<std::string> names;
    for (const Placeholders placeholder : allEnumValues<Placeholders>()) {
        names.emplace_back(rawText(placeholder));
    }
    return names;
}

RegisteredExpressionBooks GeneralSection::validateAfterDecoding(const CodingPath& codingPath,
                                                                const ExpressionModels& namedConditions) {
    const std::string sectionPath = codingPathDescription(codingPath);
    variables->changeValue([&](VariablesBook& book) {
        for (const std::string& name : placeholderNames()) {
            book.registeredExpressions().insert(
                {name, codingPathDescription(ConfigCodingKey(name), sectionPath)});
        }
    });
    // Built only after the placeholders are registered; otherwise a variable using ${USER_NAME}
    // would be refused as undefined.
    RegisteredExpressionBooks books = expressionBooks(namedConditions);
    // Throws before the return, so the caller gets books only when the variables passed.
    variables->rawValue().validate(appendingKey(codingPath, variables->name()), books);
    return books;
}

RegisteredExpressionBooks GeneralSection::expressionBooks(ExpressionModels namedConditions) const {
    return RegisteredExpressionBooks(std::move(namedConditions), variables->rawValue());
}

} // namespace vestril::config

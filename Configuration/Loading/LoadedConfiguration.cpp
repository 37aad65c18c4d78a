/*
 * Gives read access to a decoded configuration and to the context its decoding gathered. Most
 * accessors return references into that context, which are valid only as long as this object or
 * another owner keeps it alive. The set of declared names and the expression books are instead
 * built on first use, each behind its own once-flag, so that const calls from several threads
 * build them once.
 */
#include "Configuration/Loading/LoadedConfiguration.h"

#include "Configuration/Books/Book.h"
#include "Configuration/Books/Library.h"
#include "Configuration/Decoding/DecodingContext.h"
#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Sections/Configuration.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <mutex>
#include <utility>

namespace vestril::config {

// Held through a pointer, which lets const methods fill it: the constness of the owner does not
// extend to what a unique_ptr points to.
struct LoadedConfiguration::MadeOnRequest {
    std::once_flag namesMade;
    std::set<std::string> names;
    std::once_flag booksMade;
    std::unique_ptr<const RegisteredExpressionBooks> books;
};

namespace {

// Gives a copy, so the result does not depend on the life of the book.
template <class Model> std::optional<Model> modelNamed(const Book<Model>& book, const std::string& name) {
    if (const Model* model = book.model(name)) {
        return *model;
    }
    return std::nullopt;
}

} // namespace

LoadedConfiguration::LoadedConfiguration(Configuration configuration,
                                         std::shared_ptr<const DecodingContext> context)
    : m_configuration(std::make_unique<const Configuration>(std::move(configuration))),
      m_context(std::move(context)), m_madeOnRequest(std::make_unique<MadeOnRequest>()) {}

// Defaulted here and not in the header, where Configuration and MadeOnRequest are incomplete and
// their unique_ptr members could not be destroyed.
LoadedConfiguration::~LoadedConfiguration() = default;

const std::set<std::string>& LoadedConfiguration::declaredVariableNames() const {
    // Other threads wait here until the set is complete. If filling it throws, the flag stays
    // unset and the next call starts again; names already inserted do no harm, as a set ignores
    // duplicates, which also covers a name declared at several paths.
    std::call_once(m_madeOnRequest->namesMade, [&] {
        for (const auto& record : variables().registeredExpressions()) {
            m_madeOnRequest->names.insert(record.expression);
        }
    });
    return m_madeOnRequest->names;
}

const RegisteredExpressionBooks& LoadedConfiguration::expressionBooks() const {
    // Uses a flag separate from that of the names, so asking for one does not build the other.
    std::call_once(m_madeOnRequest->booksMade, [&] {
        m_madeOnRequest->books =
            std::make_unique<const RegisteredExpressionBooks>(conditions().protocolModels(), variables());
    });
    return *m_madeOnRequest->books;
}

const ConditionsBook& LoadedConfiguration::conditions() const {
    // Dereferenced unchecked, as in variables() below: the context must come with both books set.
    return *m_context->conditions;
}

const VariablesBook& LoadedConfiguration::variables() const {
    return *m_context->variables;
}

std::vector<NamedCondition> LoadedConfiguration::namedConditions() const {
    std::vector<NamedCondition> named;
    for (const auto& [name, condition] : conditions().models()) {
        named.push_back({name, condition.condition()});
    }
    return named;
}

std::set<std::string> LoadedConfiguration::resolvedVariables(const ConditionExpression& condition) const {
    // The first call also builds the expression books, so it costs more than later ones.
    return condition.resolvedVariables(expressionBooks().namedConditions());
}

const Book<ColorItem>& LoadedConfiguration::colorStyles() const {
    // The Library lives only for this statement, so the book must belong to the context's
    // modelBooks for the returned reference to stay valid. The same holds for the two accessors
    // that follow.
    return *Library(&m_context->modelBooks).book<ColorItem>(Library::colorStyles);
}

const Book<FontItem>& LoadedConfiguration::fontStyles() const {
    return *Library(&m_context->modelBooks).book<FontItem>(Library::fontStyles);
}

const Book<APIRequestItem>& LoadedConfiguration::requestModels() const {
    return *Library(&m_context->modelBooks).book<APIRequestItem>(Library::apiRequests);
}

std::optional<ColorItem> LoadedConfiguration::defaultBorderColor() const {
    // The style is looked up by its exact name; a configuration without it gives nullopt, and the
    // choice of a substitute is left to the caller.
    return modelNamed(colorStyles(), "DefaultBorder");
}

std::optional<FontItem> LoadedConfiguration::defaultPrimaryFont() const {
    return modelNamed(fontStyles(), "DefaultPrimary");
}

std::optional<FontItem> LoadedConfiguration::defaultSecondaryFont() const {
    return modelNamed(fontStyles(), "DefaultSecondary");
}

std::size_t LoadedConfiguration::slidesCount() const {
    return m_context->slidesCount;
}

const VariablesRecords& LoadedConfiguration::populatableRecords() const {
    return m_context->populatableRecords;
}

} // namespace vestril::config

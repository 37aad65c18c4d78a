#pragma once

#include "Configuration/Conditions/ConditionSources.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vestril::config {

struct Configuration;
class DecodingContext;
class ConditionExpression;
class RegisteredExpressionBooks;
struct ColorItem;
struct FontItem;
struct APIRequestItem;
struct VariablesRecords;
template <class Model> class Book;
template <class T> class ExpressionsBook;
using ConditionsBook = ExpressionsBook<ConditionExpression>;
using VariablesBook = ExpressionsBook<std::string>;

// One loaded configuration: the decoded file and everything its decoding gathered, as one value
// that its holder owns and that never changes. The application keeps the
// std::shared_ptr<const LoadedConfiguration> that loadConfiguration gave and reads it from any
// thread; a reload gives a new value and leaves this one as it is. Two loads never share
// anything.
//
// Light on purpose: include the section or item header of what you read
// (Configuration/Sections/Configuration.h for the root, Configuration/Books/Book.h and the item
// for a book).
class LoadedConfiguration final : public NamedConditionSource {
public:
    LoadedConfiguration(Configuration configuration, std::shared_ptr<const DecodingContext> context);
    ~LoadedConfiguration() override;
    LoadedConfiguration(const LoadedConfiguration&) = delete;
    LoadedConfiguration& operator=(const LoadedConfiguration&) = delete;

    // The root configuration, section by section.
    const Configuration& configuration() const { return *m_configuration; }

    // The conditions book: the root's named conditions, and as records every condition an item
    // holds with the path of its item.
    const ConditionsBook& conditions() const;
    // The general variables book: the named variables, and as records every declared variable
    // (the built-in placeholders among them) with the path where it is declared.
    const VariablesBook& variables() const;
    // The names of the declared variables (not those of the named variables).
    const std::set<std::string>& declaredVariableNames() const;

    // The named conditions for evaluation, in ascending order of names.
    std::vector<NamedCondition> namedConditions() const override;
    // The names a condition depends on, each named condition replaced by the names it depends on.
    std::set<std::string> resolvedVariables(const ConditionExpression& condition) const;
    // The books the expression checks read.
    const RegisteredExpressionBooks& expressionBooks() const;

    // The books of named models, already completed from their parents.
    const Book<ColorItem>& colorStyles() const;
    const Book<FontItem>& fontStyles() const;
    const Book<APIRequestItem>& requestModels() const;
    // "DefaultBorder" among the colour styles, "DefaultPrimary" and "DefaultSecondary" among the
    // font styles; absent when there is no such style.
    std::optional<ColorItem> defaultBorderColor() const;
    std::optional<FontItem> defaultPrimaryFont() const;
    std::optional<FontItem> defaultSecondaryFont() const;

    // The number of entries of the root "Slides" array.
    std::size_t slidesCount() const;
    // The placeholder names of every decoded value, with the path of its dictionary.
    const VariablesRecords& populatableRecords() const;

private:
    std::unique_ptr<const Configuration> m_configuration;
    std::shared_ptr<const DecodingContext> m_context;
    // The set of declared names and the expression books, each made on first request: a file may
    // declare very many names, which the checks find in the books without the set, and most
    // loads never ask for the books.
    struct MadeOnRequest;
    std::unique_ptr<MadeOnRequest> m_madeOnRequest;
};

} // namespace vestril::config

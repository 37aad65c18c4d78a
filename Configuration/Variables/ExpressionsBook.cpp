/*
 * Decodes, encodes and checks books of named expressions. Decoding turns the references into a
 * table and walks it depth first, throwing on a self-reference or a loop before the book is
 * returned. validate() is a separate, later pass that needs the registered books: it runs the
 * named expressions and then the declared records through one shared checker and adds the path of
 * the failing entry to the error. Both passes remember the named expressions they have finished,
 * so shared references are not walked again.
 */
#include "Configuration/Variables/ExpressionsBook.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vestril::config {

namespace {

// Each named expression with the names it uses, in ascending order of names.
using ReferenceTable = std::map<std::string, std::vector<std::string>>;

template <class T> ReferenceTable referenceTable(const std::map<std::string, T>& models) {
    ReferenceTable table;
    for (const auto& [name, expression] : models) {
        const std::set<std::string> references = ExpressionTraits<T>::variables(expression);
        // The source map is already sorted, so the end is the right hint and spares a search per
        // insertion.
        table.emplace_hint(table.end(), name, std::vector<std::string>(references.begin(), references.end()));
    }
    return table;
}

// One named expression being followed, with the names it uses and the next one to follow.
struct Step {
    // Pointers into the table, which must stay unchanged while a walk runs.
    const std::string* name;
    const std::vector<std::string>* references;
    std::size_t next = 0;
};

// The walk from one named expression. `chain` holds the names being followed on the current path;
// `originPath` the names followed from the starting expression (which it leaves out) to the one
// on top. Every reference goes on from the same chain, so two references that meet again at one
// named expression are no loop.
void walkFrom(const ReferenceTable& table, ReferenceTable::const_iterator first,
              std::set<std::string>& walked) {
    std::vector<Step> stack{Step{&first->first, &first->second}};
    std::set<std::string> chain{first->first};
    std::vector<std::string> originPath;
    while (!stack.empty()) {
        Step& step = stack.back();
        if (step.next == step.references->size()) {
            chain.erase(*step.name);
            walked.insert(*step.name);
            stack.pop_back();
            // originPath has no entry for the starting name, so it is already empty when that last
            // step ends.
            if (!originPath.empty()) {
                originPath.pop_back();
            }
            continue;
        }
        // Advancing before a push makes this step go on with its next reference once the pushed
        // one is done.
        const std::string& reference = (*step.references)[step.next++];
        // Tested before the chain, which also holds this name and would report it as a circular
        // reference.
        if (reference == *step.name) {
            throw ExpressionError::ownDefinition(reference);
        }
        const auto model = table.find(reference);
        if (model == table.end()) {
            // A plain variable: the check after decoding looks at it.
            continue;
        }
        if (chain.contains(reference)) {
            // With A using B, B using C and C using A, the walk from A has originPath B, C here;
            // adding A and then the front gives B, C, A, B.
            std::vector<std::string> loop = originPath;
            loop.push_back(reference);
            loop.push_back(loop.front());
            throw ExpressionError::circularReference(reference, std::move(loop));
        }
        if (walked.contains(reference)) {
            continue;
        }
        chain.insert(reference);
        originPath.push_back(reference);
        // push_back may move the stack's storage, so step must not be used after this.
        stack.push_back(Step{&model->first, &model->second});
    }
}

void walkReferences(const ReferenceTable& table) {
    // Shared by the walks: a later start skips names an earlier one finished, so the work grows
    // with the number of references, not of paths.
    std::set<std::string> walked;
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (!walked.contains(entry->first)) {
            walkFrom(table, entry, walked);
        }
    }
}

void checkRecord(detail::ExpressionChecker& checker, const AnyExpression& expression,
                 const std::string& codingPath) {
    try {
        checker.check(expression);
    } catch (const ExpressionError& failure) {
        // The path is that of the entry being checked, even if the bad name sits in a model it
        // refers to; the inner message then quotes that model's text.
        throw ExpressionError::undefinedVariableAtPath(codingPath, failure.message());
    }
}

} // namespace

template <class T> ExpressionModels ExpressionsBook<T>::protocolModels() const {
    return expressionModels(models());
}

template <class T> std::string ExpressionsBook<T>::simpleTypeName() {
    if constexpr (std::is_same_v<T, ConditionExpression>) {
        return genericSimpleName("ExpressionsBook", "ConditionExpression");
    } else {
        return genericSimpleName("ExpressionsBook", config::simpleTypeName<T>());
    }
}

template <class T> ExpressionsBook<T> ExpressionsBook<T>::decode(const Decoder& decoder) {
    ExpressionsBook book(decoder.decode<Models>());
    book.resolveAll();
    return book;
}

template <class T>
PlistValue ExpressionsBook<T>::encode(const ExpressionsBook& book, const Encoder& encoder) {
    KeyedEncodingContainer container(encoder.codingPath());
    for (const auto& [name, expression] : book.models()) {
        container.encode(expression, ConfigCodingKey(name));
    }
    return container.value();
}

template <class T>
void ExpressionsBook<T>::validate(const CodingPath& codingPath,
                                  const RegisteredExpressionBooks& books) const {
    const std::string bookPath = codingPathDescription(codingPath);
    // The checker has a reference member and cannot be assigned later, so the lambda constructs it
    // in place for either book type. Conditions follow named conditions, texts follow named
    // variables.
    detail::ExpressionChecker checker = [&] {
        if constexpr (std::is_same_v<T, ConditionExpression>) {
            return detail::ExpressionChecker(books.namedConditions(), books.conditionOperandNames());
        } else {
            return detail::ExpressionChecker(books.namedVariables(), books.declaredVariables());
        }
    }();
    for (const auto& [name, expression] : models()) {
        checkRecord(checker, AnyExpression(expression),
                    codingPathDescription(ConfigCodingKey(name), bookPath));
    }
    for (const RecordView& record : registeredExpressions()) {
        checkRecord(checker, AnyExpression(record.expression), record.codingPath);
    }
}

template <class T> void ExpressionsBook<T>::resolveAll() const {
    walkReferences(referenceTable(models()));
}

// The member templates are defined in this source file, so a book of another expression type needs
// its own line here to link.
template class ExpressionsBook<ConditionExpression>;
template class ExpressionsBook<std::string>;

} // namespace vestril::config

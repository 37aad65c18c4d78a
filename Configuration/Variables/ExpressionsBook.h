#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Variables/ConditionExpression.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Expressions.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

class RegisteredExpressionBooks;

namespace detail {

// The simple name of a book's expression type.
template <class T> std::string expressionSimpleName() {
    if constexpr (std::is_same_v<T, ConditionExpression>) {
        return "ConditionExpression";
    } else {
        return simpleTypeName<T>();
    }
}

} // namespace detail

// Named expressions (the root "Conditions", the general "Variables") together with the
// expressions that items declared elsewhere in the configuration, each with the path where it was
// declared.
//
// Decoding walks the references among the named expressions and refuses one that uses its own
// name (`ownDefinition`) and a chain that comes back to a name still being followed
// (`circularReference`), so that every later check and expansion may follow named expressions
// without a guard. validate() is the check after the whole configuration decoded: every name each
// named and declared expression uses must be defined.
//
// Names are walked and checked in ascending order.
template <class T> class ExpressionsBook {
    static_assert(ExpressionValue<T>, "a book holds expressions");

public:
    using Expression = T;
    using Models = std::map<std::string, T>;

    // A declared expression and the path of the dictionary that declared it.
    struct ExpressionRecord {
        T expression;
        std::string codingPath;

        friend bool operator==(const ExpressionRecord&, const ExpressionRecord&) = default;
    };

    // The declared expressions in the order they were declared, each equal record once. Records
    // with one path and different expressions are all kept. Looking a record up costs the
    // logarithm of their number, so a file that declares many variables stays linear.
    class RecordSet {
    public:
        // False when an equal record was already held.
        bool insert(ExpressionRecord record) {
            auto& sameText = m_index[keyOf(record)];
            for (const std::size_t position : sameText) {
                if (m_records[position] == record) {
                    return false;
                }
            }
            sameText.push_back(m_records.size());
            m_records.push_back(std::move(record));
            return true;
        }
        bool contains(const ExpressionRecord& record) const {
            const auto entry = m_index.find(keyOf(record));
            return entry != m_index.end() &&
                   std::any_of(entry->second.begin(), entry->second.end(),
                               [&](std::size_t position) { return m_records[position] == record; });
        }
        std::size_t size() const { return m_records.size(); }
        bool empty() const { return m_records.empty(); }
        auto begin() const { return m_records.begin(); }
        auto end() const { return m_records.end(); }

        // The same records, whatever their order.
        friend bool operator==(const RecordSet& lhs, const RecordSet& rhs) {
            return lhs.size() == rhs.size() &&
                   std::all_of(lhs.begin(), lhs.end(),
                               [&](const ExpressionRecord& record) { return rhs.contains(record); });
        }

    private:
        // Equal records have equal texts and paths.
        using Key = std::pair<std::string, std::string>;
        static Key keyOf(const ExpressionRecord& record) {
            return {ExpressionTraits<T>::text(record.expression), record.codingPath};
        }

        std::vector<ExpressionRecord> m_records;
        std::map<Key, std::vector<std::size_t>> m_index;
    };

    ExpressionsBook() = default;
    // The models as given: no walk.
    explicit ExpressionsBook(Models models) : m_models(std::move(models)) {}

    const Models& models() const { return m_models; }
    // The models seen as expressions of any type.
    ExpressionModels protocolModels() const { return expressionModels(m_models); }

    const RecordSet& registeredExpressions() const { return m_registeredExpressions; }
    RecordSet& registeredExpressions() { return m_registeredExpressions; }

    static std::string simpleTypeName() {
        return genericSimpleName("ExpressionsBook", detail::expressionSimpleName<T>());
    }

    // A dictionary of name to expression, then the reference walk. The decoder's failure and the
    // walk's ExpressionError pass through unchanged.
    static ExpressionsBook decode(const Decoder& decoder) {
        ExpressionsBook book(decoder.decode<Models>());
        book.resolveAll();
        return book;
    }

    // The named expressions as a dictionary; the records are not written.
    static PlistValue encode(const ExpressionsBook& book, const Encoder& encoder) {
        KeyedEncodingContainer container(encoder.codingPath());
        for (const auto& [name, expression] : book.m_models) {
            container.encode(expression, ConfigCodingKey(name));
        }
        return container.value();
    }

    // The check after decoding, with the path of the book in the configuration: first every named
    // expression (at the book's path followed by its name: Conditions.HasVPN), then every record
    // (at its own path), against the registered books. The first failure ends the check as
    // `undefinedVariableAtPath`, with the failing record's path and the inner error's message.
    void validate(const CodingPath& codingPath, const RegisteredExpressionBooks& books) const {
        const std::string bookPath = codingPathDescription(codingPath);
        detail::ExpressionChecker checker = checkerFor(books);
        for (const auto& [name, expression] : m_models) {
            checkRecord(checker, expression, codingPathDescription(ConfigCodingKey(name), bookPath));
        }
        for (const ExpressionRecord& record : m_registeredExpressions) {
            checkRecord(checker, record.expression, record.codingPath);
        }
    }

    // The reference walk over every named expression, in ascending order of names: each starting
    // expression is the first name not yet reached from an earlier one. A name whose walk ended
    // without failure is not walked again: nothing reachable from it can lead back to a name being
    // followed (that would be a loop through it, found on its first walk). The walk keeps its own
    // stack, so a chain of references of any length never deepens the call stack.
    void resolveAll() const {
        std::set<std::string> walked;
        for (const auto& entry : m_models) {
            if (!walked.contains(entry.first)) {
                walkFrom(entry.first, entry.second, walked);
            }
        }
    }

    friend bool operator==(const ExpressionsBook& lhs, const ExpressionsBook& rhs) {
        return lhs.m_models == rhs.m_models && lhs.m_registeredExpressions == rhs.m_registeredExpressions;
    }

private:
    // One named expression being followed, with the names it uses and the next one to follow.
    struct Step {
        std::string name;
        std::vector<std::string> references;
        std::size_t next = 0;
    };

    static Step stepOf(std::string name, const T& value) {
        const std::set<std::string> references = ExpressionTraits<T>::variables(value);
        return Step{std::move(name), std::vector<std::string>(references.begin(), references.end())};
    }

    // `chain` holds the names being followed on the current path; `originPath` the names followed
    // from the starting expression (which it leaves out) to the one on top. Every reference goes
    // on from the same chain, so two references that meet again at one named expression are no
    // loop.
    void walkFrom(const std::string& first, const T& value, std::set<std::string>& walked) const {
        std::vector<Step> stack{stepOf(first, value)};
        std::set<std::string> chain{first};
        std::vector<std::string> originPath;
        while (!stack.empty()) {
            Step& step = stack.back();
            if (step.next == step.references.size()) {
                chain.erase(step.name);
                walked.insert(std::move(step.name));
                stack.pop_back();
                if (!originPath.empty()) {
                    originPath.pop_back();
                }
                continue;
            }
            const std::string& reference = step.references[step.next++];
            if (reference == step.name) {
                throw ExpressionError::ownDefinition(reference);
            }
            const auto model = m_models.find(reference);
            if (model == m_models.end()) {
                // A plain variable: the check after decoding looks at it.
                continue;
            }
            if (chain.contains(reference)) {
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
            stack.push_back(stepOf(reference, model->second));
        }
    }

    static detail::ExpressionChecker checkerFor(const RegisteredExpressionBooks& books) {
        if constexpr (std::is_same_v<T, ConditionExpression>) {
            return detail::ExpressionChecker(books.namedConditions(), books.conditionOperandNames());
        } else {
            return detail::ExpressionChecker(books.namedVariables(), books.declaredVariables());
        }
    }

    static void checkRecord(detail::ExpressionChecker& checker, const T& expression,
                            const std::string& codingPath) {
        try {
            checker.check(AnyExpression(expression));
        } catch (const ExpressionError& failure) {
            throw ExpressionError::undefinedVariableAtPath(codingPath, failure.message());
        }
    }

    Models m_models;
    RecordSet m_registeredExpressions;
};

// The two books of the configuration.
using ConditionsBook = ExpressionsBook<ConditionExpression>;
using VariablesBook = ExpressionsBook<std::string>;

} // namespace vestril::config

#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Variables/ConditionExpression.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Expressions.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

namespace detail {

// The simple name of a book's expression type.
template <class T> std::string expressionSimpleName() {
    if constexpr (std::is_same_v<T, ConditionExpression>) {
        return "ConditionExpression";
    } else {
        return simpleTypeName<T>();
    }
}

// One set of names in ascending order, so that the reference walk always starts and goes on from
// the same expression and reports the same failure.
using NameSet = std::set<std::string>;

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
    // with one path and different expressions are all kept.
    class RecordSet {
    public:
        // False when an equal record was already held.
        bool insert(ExpressionRecord record) {
            if (contains(record)) {
                return false;
            }
            m_records.push_back(std::move(record));
            return true;
        }
        bool contains(const ExpressionRecord& record) const {
            return std::find(m_records.begin(), m_records.end(), record) != m_records.end();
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
        std::vector<ExpressionRecord> m_records;
    };

    // A position of the reference walk: the named expression being followed and the names followed
    // from the starting expression to reach it (empty for the starting expression, this name last).
    struct TracebackExpression {
        std::string name;
        T value;
        std::vector<std::string> originPath;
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
    void validate(const CodingPath& codingPath) const {
        const std::string bookPath = codingPathDescription(codingPath);
        for (const auto& [name, expression] : m_models) {
            checkRecord(expression, codingPathDescription(ConfigCodingKey(name), bookPath));
        }
        for (const ExpressionRecord& record : m_registeredExpressions) {
            checkRecord(record.expression, record.codingPath);
        }
    }

    // The reference walk over every named expression: each starting expression is the first name
    // not yet reached from an earlier one.
    void resolveAll() const {
        detail::NameSet pending;
        for (const auto& entry : m_models) {
            pending.insert(entry.first);
        }
        Walked walked;
        while (!pending.empty()) {
            const std::string first = *pending.begin();
            for (const std::string& name :
                 resolve(TracebackExpression{first, m_models.at(first), {}}, {}, walked)) {
                pending.erase(name);
            }
        }
    }

    friend bool operator==(const ExpressionsBook& lhs, const ExpressionsBook& rhs) {
        return lhs.m_models == rhs.m_models && lhs.m_registeredExpressions == rhs.m_registeredExpressions;
    }

private:
    // Names whose walk ended without failure, with every name reached below them (themselves
    // included). Such a name is not walked again: nothing reachable from it can lead back to a name
    // being followed (that would be a loop through it, found on its first walk), so the outcome is
    // that of walking it again, without the walks of every path below it.
    using Walked = std::map<std::string, detail::NameSet>;

    // Follows every reference of the traceback's expression; `chain` holds the names being followed
    // on the current path. Gives the names reached: the traceback's and every named expression
    // below it.
    detail::NameSet resolve(const TracebackExpression& traceback, const detail::NameSet& chain,
                            Walked& walked) const {
        if (chain.contains(traceback.name)) {
            std::vector<std::string> originPath = traceback.originPath;
            if (!originPath.empty()) {
                originPath.push_back(originPath.front());
            }
            throw ExpressionError::circularReference(traceback.name, std::move(originPath));
        }
        if (const auto known = walked.find(traceback.name); known != walked.end()) {
            return known->second;
        }
        detail::NameSet extended = chain;
        extended.insert(traceback.name);
        detail::NameSet reached{traceback.name};
        for (const std::string& reference : ExpressionTraits<T>::variables(traceback.value)) {
            detail::NameSet below = follow(reference, traceback, extended, walked);
            reached.insert(below.begin(), below.end());
        }
        walked.emplace(traceback.name, reached);
        return reached;
    }

    // Every reference goes on from the same chain, so two references that meet again at one named
    // expression are no loop.
    detail::NameSet follow(const std::string& reference, const TracebackExpression& from,
                           const detail::NameSet& chain, Walked& walked) const {
        if (reference == from.name) {
            throw ExpressionError::ownDefinition(reference);
        }
        const auto model = m_models.find(reference);
        if (model == m_models.end()) {
            // A plain variable: the check after decoding looks at it.
            return {};
        }
        std::vector<std::string> originPath = from.originPath;
        originPath.push_back(reference);
        return resolve(TracebackExpression{reference, model->second, std::move(originPath)}, chain, walked);
    }

    static void checkRecord(const T& expression, const std::string& codingPath) {
        try {
            checkVariables(expression);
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

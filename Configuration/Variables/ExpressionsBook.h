#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Variables/ConditionExpression.h"
#include "Configuration/Variables/Expressions.h"
#include "Foundation/PlistValue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config {

class Decoder;
class Encoder;
class RegisteredExpressionBooks;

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
    // with one path and different expressions are all kept. A record is found through its hash:
    // among the first few by reading the hashes in order, past them through a table of positions,
    // so a file that declares many variables stays linear. The records are kept in blocks of a
    // few (a deque): growing never moves them nor asks the allocator for one large block.
    class RecordSet {
    public:
        // False when an equal record was already held.
        bool insert(ExpressionRecord record) {
            const std::size_t hash = hashOf(record);
            if (positionOf(record, hash) != absent) {
                return false;
            }
            m_records.push_back(std::move(record));
            m_hashes.push_back(hash);
            index();
            return true;
        }
        bool contains(const ExpressionRecord& record) const {
            return positionOf(record, hashOf(record)) != absent;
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
        static constexpr std::size_t absent = static_cast<std::size_t>(-1);

        // Equal records have equal expressions and paths, hence equal hashes.
        static std::size_t hashOf(const ExpressionRecord& record) {
            const std::size_t text = ExpressionTraits<T>::hash(record.expression);
            const std::size_t path = std::hash<std::string>()(record.codingPath);
            return text ^ (path + 0x9e3779b97f4a7c15ULL + (text << 6) + (text >> 2));
        }

        std::size_t positionOf(const ExpressionRecord& record, std::size_t hash) const {
            if (m_slots.empty()) {
                for (std::size_t position = 0; position < m_records.size(); ++position) {
                    if (m_hashes[position] == hash && m_records[position] == record) {
                        return position;
                    }
                }
                return absent;
            }
            const std::size_t mask = m_slots.size() - 1;
            const auto fragment = static_cast<std::uint32_t>(hash);
            for (std::size_t slot = fragment & mask; m_slots[slot].position != 0; slot = (slot + 1) & mask) {
                // The slot's part of the hash rules out most other records without reading them.
                if (m_slots[slot].hash != fragment) {
                    continue;
                }
                const std::size_t position = m_slots[slot].position - 1;
                if (m_hashes[position] == hash && m_records[position] == record) {
                    return position;
                }
            }
            return absent;
        }

        // Up to this many records a look-up reads their hashes in order.
        static constexpr std::size_t inOrderLimit = 64;

        // Enters the last record in the table, once the set needs one; the table is kept at most
        // half full.
        void index() {
            if (m_records.size() <= inOrderLimit) {
                return;
            }
            if (m_records.size() * 2 > m_slots.size()) {
                std::size_t capacity = 16;
                while (capacity < m_records.size() * 4) {
                    capacity *= 2;
                }
                m_slots.assign(capacity, Slot{});
                for (std::size_t position = 0; position < m_records.size(); ++position) {
                    place(position);
                }
                return;
            }
            place(m_records.size() - 1);
        }

        void place(std::size_t position) {
            const std::size_t mask = m_slots.size() - 1;
            const auto fragment = static_cast<std::uint32_t>(m_hashes[position]);
            std::size_t slot = fragment & mask;
            while (m_slots[slot].position != 0) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = Slot{static_cast<std::uint32_t>(position + 1), fragment};
        }

        // Position + 1 of a record (0 for an empty slot) and the low half of its hash: a probe
        // reads one small slot, not the hashes and records of the others met on the way.
        struct Slot {
            std::uint32_t position = 0;
            std::uint32_t hash = 0;
        };

        std::deque<ExpressionRecord> m_records;
        std::vector<std::size_t> m_hashes;
        std::vector<Slot> m_slots;
    };

    ExpressionsBook() = default;
    // The models as given: no walk.
    explicit ExpressionsBook(Models models) : m_models(std::make_shared<const Models>(std::move(models))) {}

    const Models& models() const { return m_models ? *m_models : none().models; }
    // The models seen as expressions of any type.
    ExpressionModels protocolModels() const;

    const RecordSet& registeredExpressions() const { return m_records ? *m_records : none().records; }
    RecordSet& registeredExpressions() {
        // Copies of a book share its models and records until one of them adds a record.
        if (!m_records) {
            m_records = std::make_shared<RecordSet>();
        } else if (m_records.use_count() > 1) {
            m_records = std::make_shared<RecordSet>(*m_records);
        }
        return *m_records;
    }

    static std::string simpleTypeName();

    // A dictionary of name to expression, then the reference walk. The decoder's failure and the
    // walk's ExpressionError pass through unchanged.
    static ExpressionsBook decode(const Decoder& decoder);

    // The named expressions as a dictionary; the records are not written.
    static PlistValue encode(const ExpressionsBook& book, const Encoder& encoder);

    // The check after decoding, with the path of the book in the configuration: first every named
    // expression (at the book's path followed by its name: Conditions.HasVPN), then every record
    // (at its own path), against the registered books. The first failure ends the check as
    // `undefinedVariableAtPath`, with the failing record's path and the inner error's message.
    void validate(const CodingPath& codingPath, const RegisteredExpressionBooks& books) const;

    // The reference walk over every named expression, in ascending order of names: each starting
    // expression is the first name not yet reached from an earlier one. A name whose walk ended
    // without failure is not walked again: nothing reachable from it can lead back to a name being
    // followed (that would be a loop through it, found on its first walk). The walk keeps its own
    // stack, so a chain of references of any length never deepens the call stack.
    void resolveAll() const;

    friend bool operator==(const ExpressionsBook& lhs, const ExpressionsBook& rhs) {
        return lhs.models() == rhs.models() && lhs.registeredExpressions() == rhs.registeredExpressions();
    }

private:
    struct Empty {
        Models models;
        RecordSet records;
    };
    static const Empty& none() {
        static const Empty empty;
        return empty;
    }

    // Never changed once shared: a loaded configuration's books are read from many threads.
    std::shared_ptr<const Models> m_models;
    std::shared_ptr<RecordSet> m_records;
};

// The two books of the configuration.
using ConditionsBook = ExpressionsBook<ConditionExpression>;
using VariablesBook = ExpressionsBook<std::string>;

// Both books are compiled once, in ExpressionsBook.cpp.
extern template class ExpressionsBook<ConditionExpression>;
extern template class ExpressionsBook<std::string>;

} // namespace vestril::config

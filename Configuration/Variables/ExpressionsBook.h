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
    // with one path and different expressions are all kept. Records are found by their path
    // first, then among that path's records through the expression's hash: the records of one
    // path (a checkbox input declares one variable per item) are declared together, so a look-up
    // stays within a small table that is still in the cache, and a file that declares many
    // variables stays linear. The records are kept in blocks of a few (a deque): growing never
    // moves them nor asks the allocator for one large block.
    class RecordSet {
    public:
        RecordSet() = default;
        // The copy indexes its own records.
        RecordSet(const RecordSet& other) : m_records(other.m_records) { reindex(); }
        RecordSet& operator=(const RecordSet& other) {
            if (this != &other) {
                m_records = other.m_records;
                reindex();
            }
            return *this;
        }
        RecordSet(RecordSet&&) = default;
        RecordSet& operator=(RecordSet&&) = default;

        // False when an equal record was already held.
        bool insert(ExpressionRecord record) {
            const std::size_t hash = ExpressionTraits<T>::hash(record.expression);
            std::size_t group = groupOf(record.codingPath);
            if (group != absent && positionIn(m_groups[group], record.expression, hash) != absent) {
                return false;
            }
            if (group == absent) {
                group = addGroup(record.codingPath);
            }
            m_records.push_back(std::move(record));
            addTo(m_groups[group], m_records.size() - 1, hash);
            return true;
        }
        bool contains(const ExpressionRecord& record) const {
            const std::size_t group = groupOf(record.codingPath);
            return group != absent && positionIn(m_groups[group], record.expression,
                                                 ExpressionTraits<T>::hash(record.expression)) != absent;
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
        // Up to this many records of one path a look-up reads their hashes in order.
        static constexpr std::size_t inOrderLimit = 16;

        // Position + 1 of a record or group (0 for an empty slot) and the low half of its hash:
        // a probe reads one small slot, not the hashes and records of the others met on the way.
        struct Slot {
            std::uint32_t position = 0;
            std::uint32_t hash = 0;
        };

        // The records of one path: their positions in declaration order, and past a few a table
        // of them by the expression's hash.
        struct Group {
            std::vector<std::uint32_t> positions;
            std::vector<Slot> table;
        };

        static std::size_t pathHash(const std::string& path) { return std::hash<std::string>()(path); }

        // Probes a table for the entry of `hash` that `matches`; the position found, or absent.
        template <class Matches>
        static std::size_t probe(const std::vector<Slot>& table, std::size_t hash, Matches&& matches) {
            const std::size_t mask = table.size() - 1;
            const auto fragment = static_cast<std::uint32_t>(hash);
            for (std::size_t slot = fragment & mask; table[slot].position != 0; slot = (slot + 1) & mask) {
                if (table[slot].hash == fragment && matches(table[slot].position - 1)) {
                    return table[slot].position - 1;
                }
            }
            return absent;
        }

        static void place(std::vector<Slot>& table, std::size_t position, std::size_t hash) {
            const std::size_t mask = table.size() - 1;
            const auto fragment = static_cast<std::uint32_t>(hash);
            std::size_t slot = fragment & mask;
            while (table[slot].position != 0) {
                slot = (slot + 1) & mask;
            }
            table[slot] = Slot{static_cast<std::uint32_t>(position + 1), fragment};
        }

        // Makes the table hold `count` entries at most three quarters full (a probe reads small
        // slots of a table that is in the cache); true when it was remade empty.
        static bool fit(std::vector<Slot>& table, std::size_t count) {
            if (count * 4 <= table.size() * 3) {
                return false;
            }
            std::size_t capacity = 16;
            while (capacity < count * 2) {
                capacity *= 2;
            }
            table.assign(capacity, Slot{});
            return true;
        }

        std::size_t groupOf(const std::string& path) const {
            // Records of one path come one after the other: the last group first.
            if (!m_groups.empty() && m_records[m_groups.back().positions.front()].codingPath == path) {
                return m_groups.size() - 1;
            }
            if (m_groupSlots.empty()) {
                return absent;
            }
            return probe(m_groupSlots, pathHash(path), [&](std::size_t group) {
                return m_records[m_groups[group].positions.front()].codingPath == path;
            });
        }

        // A new group for `path`, whose first record is about to be added.
        std::size_t addGroup(const std::string& path) {
            m_groups.emplace_back();
            const std::size_t group = m_groups.size() - 1;
            if (fit(m_groupSlots, m_groups.size())) {
                for (std::size_t each = 0; each < group; ++each) {
                    place(m_groupSlots, each,
                          pathHash(m_records[m_groups[each].positions.front()].codingPath));
                }
            }
            place(m_groupSlots, group, pathHash(path));
            return group;
        }

        std::size_t positionIn(const Group& group, const T& expression, std::size_t hash) const {
            const auto matches = [&](std::size_t position) {
                return m_records[position].expression == expression;
            };
            if (group.table.empty()) {
                for (const std::uint32_t position : group.positions) {
                    if (matches(position)) {
                        return position;
                    }
                }
                return absent;
            }
            return probe(group.table, hash, matches);
        }

        void addTo(Group& group, std::size_t position, std::size_t hash) {
            group.positions.push_back(static_cast<std::uint32_t>(position));
            if (group.positions.size() <= inOrderLimit) {
                return;
            }
            if (fit(group.table, group.positions.size())) {
                for (const std::uint32_t each : group.positions) {
                    place(group.table, each, ExpressionTraits<T>::hash(m_records[each].expression));
                }
                return;
            }
            place(group.table, position, hash);
        }

        void reindex() {
            m_groups.clear();
            m_groupSlots.clear();
            std::deque<ExpressionRecord> records = std::move(m_records);
            m_records.clear();
            for (ExpressionRecord& record : records) {
                insert(std::move(record));
            }
        }

        std::deque<ExpressionRecord> m_records;
        std::vector<Group> m_groups;
        // The groups by the hash of their path.
        std::vector<Slot> m_groupSlots;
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

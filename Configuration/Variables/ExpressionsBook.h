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
#include <iterator>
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

    // A record as the set holds it: its expression, and its path as the records of that path
    // share it.
    struct RecordView {
        const T& expression;
        const std::string& codingPath;
    };

    // The declared expressions in the order they were declared, each equal record once. Records
    // with one path and different expressions are all kept. Records are found by their path
    // first, then among that path's records through the expression's hash: the records of one
    // path (a checkbox input declares one variable per item) are declared together, so a look-up
    // stays within a small table that is still in the cache, and a file that declares many
    // variables stays linear. A path's text is held once, by its group of records. The records
    // are kept in blocks of a few (a deque): growing never moves them nor asks the allocator for
    // one large block.
    class RecordSet {
        struct Stored;

    public:
        // Visits the records in declaration order, each seen as a RecordView.
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = RecordView;
            using difference_type = std::ptrdiff_t;
            using reference = RecordView;
            using pointer = void;

            const_iterator() = default;
            const_iterator(const RecordSet* set, typename std::deque<Stored>::const_iterator at)
                : m_set(set), m_at(at) {}
            RecordView operator*() const { return {m_at->expression, m_set->m_groups[m_at->group].path}; }
            const_iterator& operator++() {
                ++m_at;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator before = *this;
                ++m_at;
                return before;
            }
            friend bool operator==(const const_iterator& lhs, const const_iterator& rhs) {
                return lhs.m_at == rhs.m_at;
            }

        private:
            const RecordSet* m_set = nullptr;
            typename std::deque<Stored>::const_iterator m_at;
        };

        // False when an equal record was already held.
        bool insert(ExpressionRecord record) {
            return insert(std::move(record.expression), std::move(record.codingPath));
        }
        // The path is copied only for the first record of a path.
        template <class Path> bool insert(T expression, Path&& codingPath) {
            const std::size_t hash = ExpressionTraits<T>::hash(expression);
            std::size_t group = groupOf(codingPath);
            if (group != absent && positionIn(m_groups[group], expression, hash) != absent) {
                return false;
            }
            if (group == absent) {
                group = addGroup(std::string(std::forward<Path>(codingPath)));
            }
            m_records.push_back(Stored{std::move(expression), static_cast<std::uint32_t>(group)});
            addTo(m_groups[group], m_records.size() - 1, hash);
            return true;
        }
        bool contains(const ExpressionRecord& record) const {
            return contains(record.expression, record.codingPath);
        }
        bool contains(const T& expression, const std::string& codingPath) const {
            const std::size_t group = groupOf(codingPath);
            return group != absent &&
                   positionIn(m_groups[group], expression, ExpressionTraits<T>::hash(expression)) != absent;
        }
        std::size_t size() const { return m_records.size(); }
        bool empty() const { return m_records.empty(); }
        const_iterator begin() const { return {this, m_records.begin()}; }
        const_iterator end() const { return {this, m_records.end()}; }

        // The same records, whatever their order.
        friend bool operator==(const RecordSet& lhs, const RecordSet& rhs) {
            return lhs.size() == rhs.size() &&
                   std::all_of(lhs.begin(), lhs.end(), [&](const RecordView& record) {
                       return rhs.contains(record.expression, record.codingPath);
                   });
        }

    private:
        static constexpr std::size_t absent = static_cast<std::size_t>(-1);
        // Up to this many records of one path a look-up reads their hashes in order.
        static constexpr std::size_t inOrderLimit = 16;

        struct Stored {
            T expression;
            std::uint32_t group;
        };

        // Position + 1 of a record or group (0 for an empty slot) and the low half of its hash:
        // a probe reads one small slot, not the hashes and records of the others met on the way.
        struct Slot {
            std::uint32_t position = 0;
            std::uint32_t hash = 0;
        };

        // The records of one path: the path, their positions in declaration order, and past a few
        // a table of them by the expression's hash.
        struct Group {
            std::string path;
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
            if (!m_groups.empty() && m_groups.back().path == path) {
                return m_groups.size() - 1;
            }
            if (m_groupSlots.empty()) {
                return absent;
            }
            return probe(m_groupSlots, pathHash(path),
                         [&](std::size_t group) { return m_groups[group].path == path; });
        }

        // A new group for `path`, whose first record is about to be added.
        std::size_t addGroup(std::string path) {
            const std::size_t hash = pathHash(path);
            m_groups.push_back(Group{std::move(path), {}, {}});
            const std::size_t group = m_groups.size() - 1;
            if (fit(m_groupSlots, m_groups.size())) {
                for (std::size_t each = 0; each < group; ++each) {
                    place(m_groupSlots, each, pathHash(m_groups[each].path));
                }
            }
            place(m_groupSlots, group, hash);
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

        // Groups and tables refer to records and groups by position: a copy holds valid ones.
        std::deque<Stored> m_records;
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

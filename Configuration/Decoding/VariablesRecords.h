#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vestril::config {

// The placeholder names found in the decoded values, each set with the path where it stands.
struct VariablesRecords {
    // The placeholder names of one key's value, and the coding path of the dictionary that holds
    // the key (without the key).
    struct Record {
        std::set<std::string> variables;
        std::string codingPath;

        friend bool operator==(const Record&, const Record&) = default;
        friend auto operator<=>(const Record&, const Record&) = default;
    };

    // The records, each once and in their order, as a set of them would hold them. A decoding adds
    // a record per populatable value: they are appended as they come and put in order, their
    // repetitions dropped, at the first read after an addition, rather than each placed in a tree
    // node of its own. A session puts them in order when it finishes, before the loaded
    // configuration is shared between threads, so that later reads change nothing.
    class RecordList {
    public:
        using value_type = Record;
        using const_iterator = std::vector<Record>::const_iterator;
        using iterator = const_iterator;

        const_iterator begin() const { return settled().begin(); }
        const_iterator end() const { return settled().end(); }
        bool empty() const { return m_records.empty(); }
        std::size_t size() const { return settled().size(); }
        bool contains(const Record& record) const;

        void insert(Record record) { m_records.push_back(std::move(record)); }
        // Puts the records added since the last read in order.
        void settle() const { (void)settled(); }

        operator std::set<Record>() const { return {begin(), end()}; }
        friend bool operator==(const RecordList& list, const std::set<Record>& set);

    private:
        const std::vector<Record>& settled() const;

        mutable std::vector<Record> m_records;
        // How many records were there at the last read: those are in order and each once.
        mutable std::size_t m_settled = 0;
    };

    // Equal records are kept once.
    RecordList records;

    void insert(Record record) { records.insert(std::move(record)); }

    // The record of a value at a path that the keys of its item share. Most values hold no
    // placeholder: once one such is recorded at a path, the others at that same shared path add
    // nothing and are not recorded again.
    void insert(std::set<std::string> variables, const std::shared_ptr<const std::string>& path) {
        const bool none = variables.empty();
        if (none && path == m_lastPathWithoutNames) {
            return;
        }
        records.insert({std::move(variables), *path});
        if (none) {
            m_lastPathWithoutNames = path;
        }
    }

private:
    // Held, so that its text cannot be released and another path made at its address.
    std::shared_ptr<const std::string> m_lastPathWithoutNames;
};

} // namespace vestril::config

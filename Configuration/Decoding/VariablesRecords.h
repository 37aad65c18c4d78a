#pragma once

#include <compare>
#include <memory>
#include <set>
#include <string>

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

    // Equal records are kept once.
    std::set<Record> records;

    void insert(Record record) { records.insert(std::move(record)); }

    // The record of a value at a path that the keys of its item share. Most values hold no
    // placeholder: once one such is recorded at a path, the others at that same shared path add
    // nothing and are not looked up in the set again.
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

#pragma once

#include <compare>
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
};

} // namespace vestril::config

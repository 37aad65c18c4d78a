#include "Configuration/Decoding/VariablesRecords.h"

#include <algorithm>

namespace vestril::config {

bool VariablesRecords::RecordList::contains(const Record& record) const {
    const std::vector<Record>& records = settled();
    return std::binary_search(records.begin(), records.end(), record);
}

bool operator==(const VariablesRecords::RecordList& list, const std::set<VariablesRecords::Record>& set) {
    return std::equal(list.begin(), list.end(), set.begin(), set.end());
}

const std::vector<VariablesRecords::Record>& VariablesRecords::RecordList::settled() const {
    if (m_settled < m_records.size()) {
        // The records' addresses are put in order rather than the records: a record moves a set
        // and a text, several times over in a sort.
        std::vector<Record*> order;
        order.reserve(m_records.size());
        for (Record& record : m_records) {
            order.push_back(&record);
        }
        std::sort(order.begin(), order.end(),
                  [](const Record* left, const Record* right) { return *left < *right; });
        std::vector<Record> ordered;
        ordered.reserve(order.size());
        for (Record* record : order) {
            if (ordered.empty() || ordered.back() != *record) {
                ordered.push_back(std::move(*record));
            }
        }
        m_records = std::move(ordered);
        m_settled = m_records.size();
    }
    return m_records;
}

} // namespace vestril::config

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
        // The records' addresses are put in order rather than the records, which would each move
        // a set and a text several times over in a sort; then each record moves once, along the
        // cycles of the order, without a second list of them.
        Record* const first = m_records.data();
        std::vector<Record*> order(m_records.size());
        for (std::size_t index = 0; index < order.size(); ++index) {
            order[index] = first + index;
        }
        std::sort(order.begin(), order.end(),
                  [](const Record* left, const Record* right) { return *left < *right; });
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (order[start] == first + start) {
                continue;
            }
            Record moved = std::move(first[start]);
            std::size_t place = start;
            while (order[place] != first + start) {
                const std::size_t from = static_cast<std::size_t>(order[place] - first);
                first[place] = std::move(first[from]);
                order[place] = first + place;
                place = from;
            }
            first[place] = std::move(moved);
            order[place] = first + place;
        }
        m_records.erase(std::unique(m_records.begin(), m_records.end()), m_records.end());
        m_settled = m_records.size();
    }
    return m_records;
}

} // namespace vestril::config

#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril::tools {

// The command rows of a tool's help: each command with its arguments, then its summary, the
// summaries aligned in one column.
inline std::string usageRows(const std::vector<std::pair<std::string, std::string_view>>& rows) {
    std::size_t width = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.first.size());
    }
    std::string text;
    for (const auto& [left, summary] : rows) {
        text += "  " + left + std::string(width - left.size() + 3, ' ') + std::string(summary) + "\n";
    }
    return text;
}

} // namespace vestril::tools

#include "Configuration/Variables/Placeholders.h"

#include "Configuration/Coding/RegularExpression.h"
#include "Configuration/Variables/ExpressionError.h"

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace vestril::config {

std::vector<PlaceholderRange> findPlaceholders(std::string_view text) {
    std::vector<PlaceholderRange> ranges;
    std::size_t position = 0;
    while (true) {
        const std::size_t opening = text.find("${", position);
        if (opening == std::string_view::npos)
            break;
        const std::size_t closing = text.find('}', opening + 2);
        // No "}" after this "${" means none after any later "${" either.
        if (closing == std::string_view::npos)
            break;
        ranges.push_back({opening, closing + 1});
        position = closing + 1;
    }
    return ranges;
}

std::set<std::string> placeholderNames(std::string_view text) {
    std::set<std::string> names;
    for (const PlaceholderRange& range : findPlaceholders(text))
        names.insert(stripPlaceholderDelimiters(text.substr(range.begin, range.end - range.begin)));
    return names;
}

std::string stripPlaceholderDelimiters(std::string_view placeholder) {
    if (placeholder.starts_with("${"))
        placeholder.remove_prefix(2);
    if (placeholder.ends_with('}'))
        placeholder.remove_suffix(1);
    return std::string(placeholder);
}

const RegularExpression& placeholderPattern() {
    // A fixed pattern that always compiles.
    static const RegularExpression pattern = *RegularExpression::compile(R"(\$\{[^\}]*\})");
    return pattern;
}

namespace {

// One text being filled: the value of `name` (none for the text the caller gave), its
// placeholders and the output so far.
struct FillFrame {
    const std::string* name;
    const std::string* text;
    std::vector<PlaceholderRange> ranges;
    std::size_t next = 0;
    std::string output;
};

// Filling runs on an explicit stack so that long chains of values cannot exhaust the thread's
// stack. Every name's filled value is kept for the rest of the filling: a value reached many
// times is filled once, so the time stays proportional to the output.
class PlaceholderFiller {
public:
    explicit PlaceholderFiller(const VariableValues& values) : m_values(values) {}

    std::string fill(const std::string& text, std::vector<PlaceholderRange> ranges) {
        m_budget = maximumFilledLength + text.size();
        push(nullptr, text, std::move(ranges));
        while (true) {
            FillFrame& frame = m_frames.back();
            if (frame.next == frame.ranges.size()) {
                if (m_frames.size() == 1)
                    return std::move(frame.output);
                finishInnerFrame();
                continue;
            }
            const PlaceholderRange range = frame.ranges[frame.next];
            const std::string_view placeholder =
                std::string_view(*frame.text).substr(range.begin, range.end - range.begin);
            const std::string name = stripPlaceholderDelimiters(placeholder);
            const auto entry = m_values.find(name);
            if (entry == m_values.end() || m_chain.contains(name))
                throw ExpressionError::undefinedVariable(name, *frame.text);
            if (const auto known = m_filled.find(name); known != m_filled.end()) {
                insertValue(frame, known->second);
                continue;
            }
            std::vector<PlaceholderRange> valueRanges = findPlaceholders(entry->second);
            if (valueRanges.empty()) {
                insertValue(frame, entry->second);
                continue;
            }
            push(&entry->first, entry->second, std::move(valueRanges));
        }
    }

private:
    void push(const std::string* name, const std::string& text, std::vector<PlaceholderRange> ranges) {
        FillFrame frame{name, &text, std::move(ranges), 0, {}};
        append(frame.output, std::string_view(text).substr(0, frame.ranges.front().begin));
        if (name)
            m_chain.insert(*name);
        m_frames.push_back(std::move(frame));
    }

    // A value is filled: keep it, and put it in place of its placeholder one level up.
    void finishInnerFrame() {
        FillFrame finished = std::move(m_frames.back());
        m_frames.pop_back();
        m_chain.erase(*finished.name);
        const std::string& value = m_filled.emplace(*finished.name, std::move(finished.output)).first->second;
        insertValue(m_frames.back(), value);
    }

    // The value of the frame's current placeholder, then the text up to the next one.
    void insertValue(FillFrame& frame, std::string_view value) {
        append(frame.output, value);
        const std::string_view text = *frame.text;
        const std::size_t from = frame.ranges[frame.next].end;
        ++frame.next;
        const std::size_t to =
            frame.next < frame.ranges.size() ? frame.ranges[frame.next].begin : text.size();
        append(frame.output, text.substr(from, to - from));
    }

    void append(std::string& output, std::string_view piece) {
        if (piece.size() > m_budget)
            throw std::length_error("The filled text would exceed the longest text a filling may build.");
        m_budget -= piece.size();
        output.append(piece);
    }

    const VariableValues& m_values;
    std::vector<FillFrame> m_frames;
    std::unordered_set<std::string> m_chain;
    std::unordered_map<std::string, std::string> m_filled;
    std::size_t m_budget = 0;
};

} // namespace

std::string fillPlaceholders(const std::string& text, const VariableValues& values) {
    std::vector<PlaceholderRange> ranges = findPlaceholders(text);
    if (ranges.empty())
        return text;
    return PlaceholderFiller(values).fill(text, std::move(ranges));
}

std::set<std::string> PopulatableTraits<std::string>::variables(const std::string& text) {
    return placeholderNames(text);
}

std::string PopulatableTraits<std::string>::populated(const std::string& text, const VariableValues& values) {
    return fillPlaceholders(text, values);
}

} // namespace vestril::config

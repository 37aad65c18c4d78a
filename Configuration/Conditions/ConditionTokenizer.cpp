#include "Configuration/Conditions/ConditionTokenizer.h"

#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/UnicodeText.h"

#include <array>
#include <string>

namespace vestril::config {

namespace {

constexpr std::array<std::u32string_view, 5> keywordOperators{U"isIn", U"contains", U"matches", U"hasPrefix",
                                                              U"hasSuffix"};

bool isOperatorCharacter(char32_t c) {
    return c == U'=' || c == U'!' || c == U'>' || c == U'<' || c == U':' || c == U'~' || c == U'&' ||
           c == U'|';
}

bool isBracket(char32_t c) {
    return c == U'(' || c == U')';
}

bool isWordCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' ||
           c == U'.' || c == U'-';
}

// Every start position is tried at most once and each failure says where the next try can
// begin, so the scan stays linear whatever the text.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text), m_points(unicode::decode(text)), m_size(m_points.size()) {
        // closingRunEnd[i]: the first position at or after i that is no ")".
        m_closingRunEnd.resize(m_size + 1, m_size);
        for (std::size_t i = m_size; i-- > 0;) {
            m_closingRunEnd[i] = m_points[i].value == U')' ? m_closingRunEnd[i + 1] : i;
        }
        // A quoted text ends at the first quote of its kind that, with the closing brackets
        // after it, is followed by white space or the end. Quotes before that one stay inside
        // the text, where the element rules report them.
        for (auto& next : m_nextClosingQuote) {
            next.resize(m_size + 1, none);
        }
        for (std::size_t i = m_size; i-- > 0;) {
            for (std::size_t q = 0; q < quotes.size(); ++q) {
                const bool closes = m_points[i].value == quotes[q] && isBoundary(m_closingRunEnd[i + 1]);
                m_nextClosingQuote[q][i] = closes ? i : m_nextClosingQuote[q][i + 1];
            }
        }
    }

    std::vector<std::string_view> tokens() const {
        std::vector<std::string_view> result;
        std::size_t previousEnd = 0;
        std::size_t start = 0;
        while (start < m_size) {
            const Attempt attempt = matchAt(start);
            if (!attempt.matched) {
                start = attempt.end;
                continue;
            }
            checkGap(previousEnd, start);
            result.push_back(slice(start, attempt.end));
            previousEnd = start = attempt.end;
        }
        return result;
    }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr std::array<char32_t, 2> quotes{U'\'', U'"'};

    // The end of the token when matched, otherwise the next start worth trying.
    struct Attempt {
        std::size_t end;
        bool matched;
    };

    Attempt matchAt(std::size_t start) const {
        const char32_t c = m_points[start].value;
        if (start == 0 || unicode::isWhiteSpace(m_points[start - 1].value)) {
            if (isOperatorCharacter(c)) {
                return {runEnd(start, isOperatorCharacter), true};
            }
            // Keywords only as whole words, so that a name such as "isInstalled" stays a name.
            const std::size_t end = keywordRunEnd(start);
            if (end > start && (end == m_size || !isWordCharacter(m_points[end].value))) {
                return {end, true};
            }
        }
        if (isBracket(c)) {
            return {runEnd(start, isBracket), true};
        }
        for (std::size_t q = 0; q < quotes.size(); ++q) {
            if (c == quotes[q]) {
                const std::size_t closing = m_nextClosingQuote[q][start + 1];
                if (closing == none) {
                    return {start + 1, false};
                }
                return {m_closingRunEnd[closing + 1], true};
            }
        }
        // A leading "-" is no part of a word: "-5" is no number literal.
        if (isWordCharacter(c) && c != U'-') {
            const std::size_t wordEnd = runEnd(start, isWordCharacter);
            const std::size_t end = m_closingRunEnd[wordEnd];
            if (isBoundary(end)) {
                return {end, true};
            }
            // Every later start inside the word ends at the same place and fails the same way.
            return {wordEnd, false};
        }
        return {start + 1, false};
    }

    template <typename Predicate> std::size_t runEnd(std::size_t start, Predicate belongs) const {
        std::size_t end = start;
        while (end < m_size && belongs(m_points[end].value)) {
            ++end;
        }
        return end;
    }

    std::size_t keywordRunEnd(std::size_t start) const {
        std::size_t end = start;
        bool advanced = true;
        while (advanced) {
            advanced = false;
            for (const auto keyword : keywordOperators) {
                if (startsWith(end, keyword)) {
                    end += keyword.size();
                    advanced = true;
                    break;
                }
            }
        }
        return end;
    }

    bool startsWith(std::size_t start, std::u32string_view word) const {
        if (m_size - start < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (m_points[start + i].value != word[i]) {
                return false;
            }
        }
        return true;
    }

    bool isBoundary(std::size_t position) const {
        return position == m_size || unicode::isWhiteSpace(m_points[position].value);
    }

    std::size_t byteOffset(std::size_t position) const {
        return position < m_size ? m_points[position].offset : m_text.size();
    }

    std::string_view slice(std::size_t start, std::size_t end) const {
        const std::size_t begin = byteOffset(start);
        return m_text.substr(begin, byteOffset(end) - begin);
    }

    void checkGap(std::size_t start, std::size_t end) const {
        const std::string_view gap = unicode::trimBlanks(slice(start, end));
        if (!gap.empty()) {
            throw ConditionError(ConditionErrorKind::incorrectElement, std::string(gap));
        }
    }

    std::string_view m_text;
    std::vector<CodePoint> m_points;
    std::size_t m_size;
    std::vector<std::size_t> m_closingRunEnd;
    std::array<std::vector<std::size_t>, 2> m_nextClosingQuote;
};

} // namespace

std::vector<std::string_view> tokenizeCondition(std::string_view text) {
    return Scanner(text).tokens();
}

} // namespace vestril::config

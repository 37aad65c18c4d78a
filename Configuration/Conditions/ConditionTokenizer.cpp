#include "Configuration/Conditions/ConditionTokenizer.h"

#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/UnicodeText.h"
#include "Foundation/IcuLibrary.h"

#include <array>
#include <cstdint>
#include <limits>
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

// The scalars of a text in ASCII are its bytes: read in place, without a decoded copy.
class AsciiScalars {
public:
    explicit AsciiScalars(std::string_view text) : m_text(text) {}
    std::size_t size() const { return m_text.size(); }
    char32_t operator[](std::size_t position) const { return static_cast<unsigned char>(m_text[position]); }
    std::size_t offset(std::size_t position) const { return position; }
    static bool isWhiteSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }
    static bool isBlank(char32_t c) { return c == U'\t' || c == U' '; }

private:
    std::string_view m_text;
};

class DecodedScalars {
public:
    explicit DecodedScalars(std::string_view text) : m_points(unicode::decode(text)) {}
    std::size_t size() const { return m_points.size(); }
    char32_t operator[](std::size_t position) const { return m_points[position].value; }
    std::size_t offset(std::size_t position) const { return m_points[position].offset; }
    static bool isWhiteSpace(char32_t c) { return unicode::isWhiteSpace(c); }
    static bool isBlank(char32_t c) { return unicode::isBlank(c); }

private:
    std::vector<CodePoint> m_points;
};

// Every start position is tried at most once and each failure says where the next try can
// begin, so the scan stays linear whatever the text.
template <class Scalars> class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text), m_points(text), m_size(m_points.size()) {
        if (m_size + 1 <= inlineTableSize) {
            m_tables = m_inlineTables.data();
        } else {
            m_heapTables.resize(3 * (m_size + 1));
            m_tables = m_heapTables.data();
        }
        // closingRunEnd[i]: the first position at or after i that is no ")".
        std::size_t* const closingRunEnd = m_tables;
        closingRunEnd[m_size] = m_size;
        for (std::size_t i = m_size; i-- > 0;) {
            closingRunEnd[i] = m_points[i] == U')' ? closingRunEnd[i + 1] : i;
        }
        // A quoted text ends at the first quote of its kind that, with the closing brackets
        // after it, is followed by white space or the end. Quotes before that one stay inside
        // the text, where the element rules report them.
        std::size_t* const nextSingle = nextClosingQuote(0);
        std::size_t* const nextDouble = nextClosingQuote(1);
        nextSingle[m_size] = nextDouble[m_size] = none;
        for (std::size_t i = m_size; i-- > 0;) {
            const char32_t c = m_points[i];
            const bool closes = (c == quotes[0] || c == quotes[1]) && isBoundary(closingRunEnd[i + 1]);
            nextSingle[i] = closes && c == quotes[0] ? i : nextSingle[i + 1];
            nextDouble[i] = closes && c == quotes[1] ? i : nextDouble[i + 1];
        }
    }
    // The tables may lie inside the scanner.
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    std::vector<std::string_view> tokens() const {
        std::vector<std::string_view> result;
        // A condition is a few comparisons: room for them at once rather than a growth per token.
        constexpr std::size_t usualTokenCount = 16;
        result.reserve(usualTokenCount);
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

    std::size_t closingRunEnd(std::size_t position) const { return m_tables[position]; }

    // The first quote of kind q at or after a position that closes a quoted text, or none.
    std::size_t* nextClosingQuote(std::size_t q) { return m_tables + (q + 1) * (m_size + 1); }
    const std::size_t* nextClosingQuote(std::size_t q) const { return m_tables + (q + 1) * (m_size + 1); }

    Attempt matchAt(std::size_t start) const {
        const char32_t c = m_points[start];
        if (start == 0 || Scalars::isWhiteSpace(m_points[start - 1])) {
            if (isOperatorCharacter(c)) {
                return {runEnd(start, isOperatorCharacter), true};
            }
            // Keywords only as whole words, so that a name such as "isInstalled" stays a name.
            const std::size_t end = keywordRunEnd(start);
            if (end > start && (end == m_size || !isWordCharacter(m_points[end]))) {
                return {end, true};
            }
        }
        if (isBracket(c)) {
            return {runEnd(start, isBracket), true};
        }
        for (std::size_t q = 0; q < quotes.size(); ++q) {
            if (c == quotes[q]) {
                const std::size_t closing = nextClosingQuote(q)[start + 1];
                if (closing == none) {
                    return {start + 1, false};
                }
                return {closingRunEnd(closing + 1), true};
            }
        }
        // A leading "-" is no part of a word: "-5" is no number literal.
        if (isWordCharacter(c) && c != U'-') {
            const std::size_t wordEnd = runEnd(start, isWordCharacter);
            const std::size_t end = closingRunEnd(wordEnd);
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
        while (end < m_size && belongs(m_points[end])) {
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
            if (m_points[start + i] != word[i]) {
                return false;
            }
        }
        return true;
    }

    bool isBoundary(std::size_t position) const {
        return position == m_size || Scalars::isWhiteSpace(m_points[position]);
    }

    std::size_t byteOffset(std::size_t position) const {
        return position < m_size ? m_points.offset(position) : m_text.size();
    }

    std::string_view slice(std::size_t start, std::size_t end) const {
        const std::size_t begin = byteOffset(start);
        return m_text.substr(begin, byteOffset(end) - begin);
    }

    // Only blanks may stand between two tokens; the gap is cut out for the message alone.
    void checkGap(std::size_t start, std::size_t end) const {
        for (std::size_t position = start; position < end; ++position) {
            if (!Scalars::isBlank(m_points[position])) {
                throw ConditionError(ConditionErrorKind::incorrectElement,
                                     std::string(unicode::trimBlanks(slice(start, end))));
            }
        }
    }

    std::string_view m_text;
    Scalars m_points;
    std::size_t m_size;
    // Three tables of m_size + 1 positions in one block: closingRunEnd, then nextClosingQuote
    // for each kind of quote. A usual condition's lie on the stack; a long one's on the heap.
    static constexpr std::size_t inlineTableSize = 160;
    std::array<std::size_t, 3 * inlineTableSize> m_inlineTables;
    std::vector<std::size_t> m_heapTables;
    std::size_t* m_tables = nullptr;
};

} // namespace

std::vector<std::string_view> tokenizeCondition(std::string_view text) {
    if (icu_library::isAsciiText(text) && text.size() <= std::numeric_limits<std::uint32_t>::max()) {
        return Scanner<AsciiScalars>(text).tokens();
    }
    return Scanner<DecodedScalars>(text).tokens();
}

} // namespace vestril::config

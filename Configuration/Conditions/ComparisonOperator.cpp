/*
 * Applies one comparison operator to two condition values. Both evaluate() overloads lead to
 * evaluateWithin(), which requires operands of the same type and hands them to the number, text or
 * boolean path. An operator that the chosen path does not support throws a mismatchingType error
 * instead of yielding false. One table of spellings serves parsing, printing and listing, and the
 * optional deadline affects only regular expression matching.
 */
#include "Configuration/Conditions/ComparisonOperator.h"

#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/UnicodeText.h"
#include "Foundation/Regex.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril::config {

namespace {

using OperatorKind = ComparisonOperator::Kind;

struct OperatorSpelling {
    OperatorKind kind;
    std::string_view text;
    bool keyword;
};

// A symbol and its word, such as "<:" and "contains", are separate kinds that evaluate alike, so
// text() gives back the spelling that fromText() was given. A new kind needs its entry at the
// position of its enumerator.
constexpr std::array<OperatorSpelling, 14> spellings{{
    {OperatorKind::equal, "==", false},
    {OperatorKind::notEqual, "!=", false},
    {OperatorKind::greater, ">", false},
    {OperatorKind::greaterOrEqual, ">=", false},
    {OperatorKind::less, "<", false},
    {OperatorKind::lessOrEqual, "<=", false},
    {OperatorKind::isIn, "isIn", true},
    {OperatorKind::containsSymbol, "<:", false},
    {OperatorKind::contains, "contains", true},
    {OperatorKind::matches, "matches", true},
    {OperatorKind::hasPrefixSymbol, "~=", false},
    {OperatorKind::hasPrefix, "hasPrefix", true},
    {OperatorKind::hasSuffixSymbol, "=~", false},
    {OperatorKind::hasSuffix, "hasSuffix", true},
}};

// spellingOf() indexes the table by kind.
static_assert([] {
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        if (spellings[i].kind != static_cast<OperatorKind>(i)) {
            return false;
        }
    }
    return true;
}());

const OperatorSpelling& spellingOf(OperatorKind kind) {
    return spellings[static_cast<std::size_t>(kind)];
}

// Being noreturn, it lets functions with a result end in this call without a return statement.
[[noreturn]] void throwMismatchingType() {
    throw ConditionError(ConditionErrorKind::mismatchingType);
}

// The six comparisons that numbers and texts share; nothing for the other operators.
template <typename T> std::optional<bool> compareOrdered(OperatorKind kind, const T& left, const T& right) {
    switch (kind) {
    case OperatorKind::equal:
        return left == right;
    case OperatorKind::notEqual:
        return left != right;
    case OperatorKind::greater:
        return left > right;
    case OperatorKind::greaterOrEqual:
        return left >= right;
    case OperatorKind::less:
        return left < right;
    case OperatorKind::lessOrEqual:
        return left <= right;
    // Empty rather than false, so that callers can tell an operator not handled here from a
    // comparison that does not hold.
    default:
        return std::nullopt;
    }
}

// The items of an "isIn" list: the non-empty pieces between commas, a piece ending with "\"
// joined to the next with the comma kept, each item trimmed.
std::vector<std::string> listItems(std::string_view list) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? list.size() : comma;
        // Empty pieces are dropped before any joining, so each stored piece has a last character
        // and back() below is valid. An empty list gives no items.
        if (end > start) {
            pieces.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }

    std::vector<std::string> items;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string item(pieces[i]);
        // For "a\,b,c" the pieces are "a\", "b" and "c", and the items become "a\,b" and "c"; the
        // backslash stays in the item. The inner ++i consumes the joined piece so that it is not
        // listed again, and a backslash ending the last piece has nothing to join.
        while (item.back() == '\\' && i + 1 < pieces.size()) {
            item += ',';
            item += pieces[++i];
        }
        // Trimming comes after joining, so a space between the backslash and the comma prevents
        // the join.
        items.emplace_back(unicode::trimWhiteSpace(item));
    }
    return items;
}

bool isInList(const std::string& left, const std::string& list) {
    // The left text is normalised once but not trimmed, while the items are both trimmed and
    // normalised.
    const std::string canonicalLeft = unicode::canonicalForm(left);
    for (const std::string& item : listItems(list)) {
        if (unicode::canonicalForm(item) == canonicalLeft) {
            return true;
        }
    }
    return false;
}

bool matchesEntirely(const std::string& text, const std::string& pattern,
                     std::optional<std::chrono::steady_clock::time_point> deadline) {
    const auto regex = Regex::compile(pattern);
    if (!regex) {
        throw ConditionError(ConditionErrorKind::invalidOperand,
                             "The regular expression '" + pattern + "' is invalid");
    }
    const auto matched = deadline ? regex->matchesEntirely(text, *deadline) : regex->matchesEntirely(text);
    // An empty result means that matching gave no answer, which differs from false. The deadline
    // is tested first so that a spent budget surfaces as MatchBudgetExhausted; with time left, or
    // without a deadline, the pattern itself is reported as too slow.
    if (!matched && deadline && std::chrono::steady_clock::now() >= *deadline) {
        throw MatchBudgetExhausted{};
    }
    if (!matched) {
        throw ConditionError(ConditionErrorKind::invalidOperand,
                             "The regular expression '" + pattern + "' takes too long to evaluate");
    }
    return *matched;
}

} // namespace

const std::array<ComparisonOperator, 14>& ComparisonOperator::all() {
    // Expands the table indexes 0 to 13 into one initializer each, so the operators come out in
    // table order. The array is built on the first call and shared afterwards.
    static const auto operators = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<ComparisonOperator, 14>{ComparisonOperator(spellings[I].kind)...};
    }
    (std::make_index_sequence<spellings.size()>{});
    return operators;
}

std::optional<ComparisonOperator> ComparisonOperator::fromText(std::string_view text) {
    // Whole texts are compared, case included, so ">" cannot be taken for ">=" and "isin" gives
    // nothing.
    for (const auto& spelling : spellings) {
        if (spelling.text == text) {
            return ComparisonOperator(spelling.kind);
        }
    }
    return std::nullopt;
}

std::string_view ComparisonOperator::text() const {
    return spellingOf(m_kind).text;
}

bool ComparisonOperator::isKeyword() const {
    return spellingOf(m_kind).keyword;
}

bool ComparisonOperator::evaluate(const ConditionValue& left, const ConditionValue& right) const {
    return evaluateWithin(left, right, std::nullopt);
}

bool ComparisonOperator::evaluate(const ConditionValue& left, const ConditionValue& right,
                                  std::chrono::steady_clock::time_point matchDeadline) const {
    return evaluateWithin(left, right, matchDeadline);
}

bool ComparisonOperator::evaluateWithin(
    const ConditionValue& left, const ConditionValue& right,
    std::optional<std::chrono::steady_clock::time_point> matchDeadline) const {
    // Nothing is converted: the number 1 against the text "1" throws, even for "!=". Equal indexes
    // also guarantee that each std::get on the right operand below finds the type held by the
    // left.
    if (left.index() != right.index()) {
        throwMismatchingType();
    }
    if (const auto* number = std::get_if<double>(&left)) {
        return evaluateNumbers(*number, std::get<double>(right));
    }
    if (const auto* text = std::get_if<std::string>(&left)) {
        return evaluateTexts(*text, std::get<std::string>(right), matchDeadline);
    }
    return evaluateBooleans(std::get<bool>(left), std::get<bool>(right));
}

bool ComparisonOperator::evaluateNumbers(double left, double right) const {
    if (const auto result = compareOrdered(m_kind, left, right)) {
        return *result;
    }
    throwMismatchingType();
}

bool ComparisonOperator::evaluateTexts(
    const std::string& left, const std::string& right,
    std::optional<std::chrono::steady_clock::time_point> matchDeadline) const {
    // These two take the texts as given: a list must be split before its items are normalised, and
    // a pattern is compiled as written.
    switch (m_kind) {
    case OperatorKind::isIn:
        return isInList(left, right);
    case OperatorKind::matches:
        return matchesEntirely(left, right, matchDeadline);
    default:
        break;
    }
    // Canonically equivalent texts are equal; UTF-8 bytes of the composed forms order as scalars.
    const std::string l = unicode::canonicalForm(left);
    const std::string r = unicode::canonicalForm(right);
    if (const auto result = compareOrdered(m_kind, l, r)) {
        return *result;
    }
    // An empty right text is contained in, begins and ends every text, so these operators then
    // yield true. As composed forms are searched, "e" is not a prefix of "é", even when that was
    // written as a letter plus a combining accent.
    switch (m_kind) {
    case OperatorKind::containsSymbol:
    case OperatorKind::contains:
        return l.find(r) != std::string::npos;
    case OperatorKind::hasPrefixSymbol:
    case OperatorKind::hasPrefix:
        return l.starts_with(r);
    case OperatorKind::hasSuffixSymbol:
    case OperatorKind::hasSuffix:
        return l.ends_with(r);
    default:
        throwMismatchingType();
    }
}

bool ComparisonOperator::evaluateBooleans(bool left, bool right) const {
    // Booleans have equality but no order here, so true > false throws.
    switch (m_kind) {
    case OperatorKind::equal:
        return left == right;
    case OperatorKind::notEqual:
        return left != right;
    default:
        throwMismatchingType();
    }
}

} // namespace vestril::config

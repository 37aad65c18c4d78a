/*
 * Turns a condition text into a flat list of elements and evaluates that list against a table of
 * variables. Parsing only classifies tokens, so a text that parses can still fail in evaluate,
 * where a ConditionPlan splits the list into terms and later combines their results. Each term
 * looks its variables up as texts and brings both sides of a comparison to one kind first. The
 * overload that takes named conditions stores each of their results as a "true" or "false"
 * variable in a local table, then runs the plain evaluation on it.
 */
#include "Configuration/Conditions/ParsedCondition.h"

#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/ConditionNumber.h"
#include "Configuration/Conditions/ConditionPlan.h"
#include "Configuration/Conditions/ConditionSources.h"
#include "Configuration/Conditions/ConditionTokenizer.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vestril::config {

namespace {

using ElementKind = ConditionElement::Kind;

// What the "matches" terms of one evaluation may take in all: under a second, so that even a
// whole check run of such a condition ends within one.
constexpr std::chrono::milliseconds matchBudget{900};

// ---- Reading -------------------------------------------------------------------------------

ConditionElement operandElement(std::string_view text, const VariableNamePattern& pattern) {
    // Without the size test a lone quote would count as its own closing quote and read as an empty
    // text.
    const char quote = text.empty() ? '\0' : text.front();
    if ((quote == '"' || quote == '\'') && text.size() >= 2 && text.back() == quote) {
        const std::string_view inner = text.substr(1, text.size() - 2);
        // There is no escape, but the other kind of quote may stand inside: "it's" is a text,
        // while 'it's' throws.
        if (inner.find(quote) != std::string_view::npos) {
            throw ConditionError(ConditionErrorKind::invalidStringQuotation, std::string(text));
        }
        return ConditionElement::text(std::string(inner));
    }
    // Literals are tried before the pattern, because a word such as true also matches the standard
    // pattern and would otherwise become a variable.
    if (const auto number = readConditionNumber(text)) {
        return ConditionElement::number(*number);
    }
    if (text == "true" || text == "false") {
        return ConditionElement::boolean(text == "true");
    }
    if (pattern.matchesEntirely(text)) {
        return ConditionElement::variable(std::string(text));
    }
    throw ConditionError(ConditionErrorKind::invalidVariableName, std::string(text));
}

// Whole tokens are compared, and whatever is no operator or bracket goes on as an operand, so an
// unknown operator is reported as an invalid variable name unless the pattern accepts it.
ConditionElement element(std::string_view text, const VariableNamePattern& pattern) {
    if (const auto op = ComparisonOperator::fromText(text)) {
        return ConditionElement::comparison(*op);
    }
    if (text == "!") {
        return ConditionElement::notOperator();
    }
    if (text == "&&") {
        return ConditionElement::andOperator();
    }
    if (text == "||") {
        return ConditionElement::orOperator();
    }
    if (text == "(") {
        return ConditionElement::openingBracket();
    }
    if (text == ")") {
        return ConditionElement::closingBracket();
    }
    return operandElement(text, pattern);
}

// One bracket may be written against each side of a token; what remains is one element.
void appendElements(std::string_view token, const VariableNamePattern& pattern,
                    std::vector<ConditionElement>& out) {
    // A lone bracket must stay whole for element to classify; stripped here, it would leave an
    // empty rest. At most one bracket comes off each side: "(count)" gives an opening bracket, the
    // variable and a closing bracket, and "((" gives two opening brackets.
    const bool opening = token.size() > 1 && token.front() == '(';
    const bool closing = token.size() > 1 && token.back() == ')';
    std::string_view rest = token;
    if (opening) {
        out.push_back(ConditionElement::openingBracket());
        rest.remove_prefix(1);
    }
    if (closing) {
        rest.remove_suffix(1);
    }
    out.push_back(element(rest, pattern));
    if (closing) {
        out.push_back(ConditionElement::closingBracket());
    }
}

// ---- Evaluating ----------------------------------------------------------------------------

[[noreturn]] void throwMismatchingLiteralType() {
    throw ConditionError(ConditionErrorKind::mismatchingType);
}

// The reference points into the table, so the table must stay alive and unchanged while the result
// is in use; evaluateComparison keeps its address.
const std::string& valueOf(const VariableTable& variables, const std::string& name) {
    const auto found = variables.find(name);
    if (found == variables.end()) {
        throw ConditionError(ConditionErrorKind::undefinedVariable, name);
    }
    return found->second;
}

// The match is exact, so "True" or " true" is no Boolean. Results of named conditions are stored
// in exactly these two spellings.
std::optional<bool> readBoolean(const std::string& value) {
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return std::nullopt;
}

// Called only for an operand that is not a variable, which leaves quoted texts for the default
// case.
ConditionValue literalValue(const ConditionElement& literal) {
    switch (literal.kind()) {
    case ElementKind::number:
        return literal.numberValue();
    case ElementKind::boolean:
        return literal.booleanValue();
    default:
        return literal.textValue();
    }
}

// A variable's text read as the kind of the literal it is compared with.
ConditionValue coerced(const std::string& value, const ConditionElement& literal) {
    switch (literal.kind()) {
    case ElementKind::number:
        if (const auto number = readConditionNumber(value)) {
            return *number;
        }
        // This call never returns, so the number case cannot run on into the Boolean one.
        throwMismatchingLiteralType();
    case ElementKind::boolean:
        if (const auto boolean = readBoolean(value)) {
            return *boolean;
        }
        throwMismatchingLiteralType();
    default:
        return value;
    }
}

// Two variables compare as numbers when both read as numbers, else as Booleans when both are
// Booleans, else as texts.
std::pair<ConditionValue, ConditionValue> coercedPair(const std::string& left, const std::string& right) {
    // Unlike a comparison with a literal, a mismatch between two variables does not throw: "true"
    // and "5" are compared as texts.
    const auto leftNumber = readConditionNumber(left);
    const auto rightNumber = readConditionNumber(right);
    if (leftNumber && rightNumber) {
        return {*leftNumber, *rightNumber};
    }
    const auto leftBoolean = readBoolean(left);
    const auto rightBoolean = readBoolean(right);
    if (leftBoolean && rightBoolean) {
        return {*leftBoolean, *rightBoolean};
    }
    return {left, right};
}

// Expects an operand, a comparison operator and an operand from index first on; the bounds are not
// checked here, so first must come from the plan.
bool evaluateComparison(const std::vector<ConditionElement>& elements, std::size_t first,
                        const VariableTable& variables, std::chrono::steady_clock::time_point matchDeadline) {
    const ConditionElement& left = elements[first];
    const ConditionElement& op = elements[first + 1];
    const ConditionElement& right = elements[first + 2];
    // A null pointer marks a literal. Both look-ups come before any conversion, so an undefined
    // variable is reported ahead of a mismatching type.
    const std::string* leftValue =
        left.kind() == ElementKind::variable ? &valueOf(variables, left.variableName()) : nullptr;
    const std::string* rightValue =
        right.kind() == ElementKind::variable ? &valueOf(variables, right.variableName()) : nullptr;

    std::pair<ConditionValue, ConditionValue> values;
    if (leftValue && rightValue) {
        values = coercedPair(*leftValue, *rightValue);
    } else if (leftValue) {
        values = {coerced(*leftValue, right), literalValue(right)};
    } else if (rightValue) {
        // The sides keep their written order, since an ordering such as 5 < count would turn round
        // if the variable were put first.
        values = {literalValue(left), coerced(*rightValue, left)};
    } else {
        throw std::logic_error("A comparison without a variable passed the grammar check");
    }
    return op.comparisonOperator().evaluate(values.first, values.second, matchDeadline);
}

bool evaluateTerm(const std::vector<ConditionElement>& elements, const ConditionTerm& term,
                  const VariableTable& variables, std::chrono::steady_clock::time_point matchDeadline) {
    if (term.isComparison) {
        const bool result = evaluateComparison(elements, term.firstElement, variables, matchDeadline);
        return term.negated ? !result : result;
    }
    const std::string& name = elements[term.firstElement].variableName();
    // Any other value throws instead of counting as false, so a variable holding "yes" fails the
    // condition.
    if (const auto boolean = readBoolean(valueOf(variables, name))) {
        return *boolean;
    }
    throw ConditionError(ConditionErrorKind::invalidGrammar,
                         "Trying to evaluate a single variable which has not a boolean value: " + name);
}

} // namespace

// Private, so outside code obtains new conditions through parse, which refuses an empty list.
ParsedCondition::ParsedCondition(std::vector<ConditionElement> elements,
                                 VariableNamePattern variableNamePattern)
    : m_elements(std::move(elements)), m_variableNamePattern(std::move(variableNamePattern)) {}

ParsedCondition ParsedCondition::parse(std::string_view text,
                                       const VariableNamePattern& variableNamePattern) {
    const std::vector<std::string_view> tokens = tokenizeCondition(text);
    // Mostly one element per token: room for them at once rather than a growth per few tokens.
    std::vector<ConditionElement> elements;
    elements.reserve(tokens.size());
    for (const std::string_view token : tokens) {
        appendElements(token, variableNamePattern, elements);
    }
    // Each token adds at least one element or throws, so the list is empty only when the text held
    // no token.
    if (elements.empty()) {
        throw ConditionError(ConditionErrorKind::emptyExpression);
    }
    return {std::move(elements), variableNamePattern};
}

// A name used several times appears once, and the set is a copy independent of the condition.
std::set<std::string> ParsedCondition::variables() const {
    std::set<std::string> names;
    for (const auto& element : m_elements) {
        if (element.kind() == ElementKind::variable) {
            names.insert(element.variableName());
        }
    }
    return names;
}

std::string ParsedCondition::text() const {
    std::string result;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        // The test for i comes first because it also guards the index i - 1.
        if (i > 0 && m_elements[i - 1].kind() != ElementKind::openingBracket &&
            m_elements[i].kind() != ElementKind::closingBracket) {
            result += ' ';
        }
        result += m_elements[i].description();
    }
    return result;
}

// Numbers, Booleans and operators add only their kind, and the pattern adds nothing, so "count ==
// 1" and "count > 2" share a hash and must be told apart by operator==. Anything added here must
// also take part in that equality.
std::size_t ParsedCondition::hash() const {
    std::size_t hash = m_elements.size();
    for (const ConditionElement& element : m_elements) {
        std::size_t value = static_cast<std::size_t>(element.kind());
        if (element.kind() == ElementKind::variable || element.kind() == ElementKind::text) {
            value ^= std::hash<std::string_view>()(element.textValue()) << 4;
        }
        hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return hash;
}

bool ParsedCondition::evaluate(const VariableTable& variables) const {
    // Built before any variable is read, and again on every call, since the condition keeps no
    // plan.
    const ConditionPlan plan = ConditionPlan::of(m_elements);
    // Every term is evaluated, so a failing one fails the condition even where the result
    // would not depend on it.
    std::vector<bool> values;
    values.reserve(plan.terms().size());
    // All "matches" terms share one budget, so many slow patterns cannot add up to a stall.
    const auto matchDeadline = std::chrono::steady_clock::now() + matchBudget;
    // The deadline belongs to this call, so each named condition evaluated through the other
    // overload gets a budget of its own. Running out is turned into a ConditionError, the type
    // callers are told to expect.
    try {
        for (const auto& term : plan.terms()) {
            values.push_back(evaluateTerm(m_elements, term, variables, matchDeadline));
        }
    } catch (const MatchBudgetExhausted&) {
        throw ConditionError(ConditionErrorKind::invalidExpression,
                             "The regular expressions of the condition \"" + text() +
                                 "\" take more than 0.9 seconds in all to evaluate");
    }
    return plan.combine(values);
}

bool ParsedCondition::evaluate(const VariableSource& variables,
                               const NamedConditionSource& namedConditions) const {
    // The map below points into this vector, so it must neither change nor go away before the last
    // resolve.
    const std::vector<NamedCondition> named = namedConditions.namedConditions();
    std::map<std::string_view, const ParsedCondition*> byName;
    for (const auto& condition : named) {
        // With duplicate names the first entry wins; a later one is never evaluated, as its name
        // then already counts as evaluated.
        byName.emplace(condition.name, &condition.condition);
    }
    // Named conditions may use each other: each is evaluated once its named operands hold their
    // values, in the table that every later evaluation reads. Books refuse cycles when decoded;
    // a cycle from another source fails instead of recursing without end.
    VariableTable table = variables.variables();
    // Two sets are needed to tell a condition shared by several others, which is simply done, from
    // one that is still waiting for its own operands.
    std::set<std::string_view> evaluated;
    std::set<std::string_view> inProgress;
    std::function<void(std::string_view)> resolve = [&](std::string_view name) {
        if (evaluated.contains(name)) {
            return;
        }
        // If first uses second and second uses first, the nested call for first finds its name
        // already in progress and throws.
        if (!inProgress.insert(name).second) {
            throw ConditionError(ConditionErrorKind::invalidGrammar,
                                 "Circular reference involving " + std::string(name));
        }
        const ParsedCondition& condition = *byName.at(name);
        for (const auto& operand : condition.variables()) {
            // The name kept is the book's own: the operand's text goes with its temporary set.
            if (const auto found = byName.find(operand); found != byName.end()) {
                resolve(found->first);
            }
        }
        const bool value = condition.evaluate(table);
        // The result replaces a variable of the same name from the source, so a named condition
        // takes precedence over it.
        table.insert_or_assign(std::string(name), value ? "true" : "false");
        // Skipped when an evaluation throws, which does no harm because the exception ends the
        // whole call and the sets are local to it.
        inProgress.erase(name);
        evaluated.insert(name);
    };
    // Every named condition is evaluated, used here or not, so an unevaluable one fails them all.
    for (const auto& condition : named) {
        resolve(condition.name);
    }
    return evaluate(table);
}

} // namespace vestril::config

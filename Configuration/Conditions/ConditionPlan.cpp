/*
 * Checks that a list of elements forms a condition, flattens it into a plan, and works out the
 * result of a plan from the truth values of its terms. ConditionPlan::of() hands the elements to a
 * builder, a small state machine that records two lists: the terms to evaluate and the steps that
 * join them. combine() later replays the steps with a stack of frames. It relies on the balanced
 * brackets and the alternation of terms and logic operators that the builder has enforced, and
 * does not check them again.
 */
#include "Configuration/Conditions/ConditionPlan.h"

#include "Configuration/Conditions/ConditionError.h"

#include <string>
#include <utility>

namespace vestril::config {

namespace {

using ElementKind = ConditionElement::Kind;

// Being noreturn, it lets a switch case end in this call without a return and without falling
// through to the next case.
[[noreturn]] void throwGrammar(std::string message) {
    throw ConditionError(ConditionErrorKind::invalidGrammar, std::move(message));
}

[[noreturn]] void throwExpression(std::string message) {
    throw ConditionError(ConditionErrorKind::invalidExpression, std::move(message));
}

void checkBracketsBalance(const std::vector<ConditionElement>& elements) {
    std::size_t depth = 0;
    for (const auto& element : elements) {
        if (element.kind() == ElementKind::openingBracket) {
            ++depth;
        } else if (element.kind() == ElementKind::closingBracket) {
            // Tested before the decrement, since the unsigned depth would wrap around. This also
            // rejects ")(", whose counts match but whose order does not.
            if (depth == 0) {
                throw ConditionError(ConditionErrorKind::unbalancedBrackets);
            }
            --depth;
        }
    }
    if (depth != 0) {
        throw ConditionError(ConditionErrorKind::unbalancedBrackets);
    }
}

bool belongsToTerm(const ConditionElement& element) {
    return element.isOperand() || element.kind() == ElementKind::comparisonOperator;
}

std::string textForm(const std::vector<ConditionElement>& elements, std::size_t begin, std::size_t end) {
    std::string text;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) {
            text += ' ';
        }
        text += elements[i].description();
    }
    return text;
}

void checkComparison(const std::vector<ConditionElement>& elements, std::size_t begin, std::size_t end) {
    const std::string prefix = "Trying to evaluate a comparison which ";
    // Must come first: the three reads below stay inside the run only when it has exactly three
    // elements. A chain such as a < b < c has five and ends here.
    if (end - begin != 3) {
        throwExpression(prefix + "has not exactly three elements");
    }
    const auto& left = elements[begin];
    const auto& op = elements[begin + 1];
    const auto& right = elements[begin + 2];
    if (op.kind() != ElementKind::comparisonOperator) {
        throwExpression(prefix + "doesn't have a comparison operator");
    }
    if (!left.isOperand()) {
        throwExpression(prefix + "doesn't have a left operand");
    }
    if (!right.isOperand()) {
        throwExpression(prefix + "doesn't have a right operand");
    }
    // One variable on either side is enough; a comparison of two literals, such as 5 > 3, is
    // refused.
    if (left.kind() != ElementKind::variable && right.kind() != ElementKind::variable) {
        throwExpression(prefix + "doesn't have at least one variable for operand: " + left.description() +
                        " " + op.description() + ", " + right.description());
    }
}

} // namespace

// Reads the elements once from left to right, remembering what came last.
class ConditionPlanBuilder {
public:
    explicit ConditionPlanBuilder(const std::vector<ConditionElement>& elements) : m_elements(elements) {}

    // May be called once per builder, as it moves the plan out. For (a == 5 || b) && c the steps
    // become bracket, term, or, term, bracket, and, term, with the terms starting at elements 1, 5
    // and 8.
    ConditionPlan build() {
        checkBracketsBalance(m_elements);
        std::size_t i = 0;
        while (i < m_elements.size()) {
            i = step(i);
        }
        // Elements that stop after an operator leave it without its right side. Stopping after an
        // opening bracket needs no test here, because the balance check has already refused it.
        if (m_previous == Previous::logicOperator) {
            throwGrammar(
                "Logic operator should be followed by a comparison expression, a boolean variable or an "
                "opening bracket");
        }
        if (m_previous == Previous::notOperator) {
            throwGrammar(onlyComparisonAfterNot);
        }
        return std::move(m_plan);
    }

private:
    enum class Previous { start, openingBracket, logicOperator, notOperator, term, closingBracket };

    static constexpr const char* onlyComparisonAfterNot = "Only a comparison expression can follow \"!\"";

    // Handles the element at index and returns the index of the next one to read.
    std::size_t step(std::size_t index) {
        const ConditionElement& element = m_elements[index];
        // The previous element decides what may come next: a comparison after "!", a joining
        // element after a finished term or closing bracket, and the start of a term otherwise.
        switch (m_previous) {
        case Previous::notOperator:
            return term(index, true);
        case Previous::term:
        case Previous::closingBracket:
            afterTerm(element);
            return index + 1;
        default:
            return expectingTerm(index);
        }
    }

    std::size_t expectingTerm(std::size_t index) {
        const ConditionElement& element = m_elements[index];
        switch (element.kind()) {
        case ElementKind::openingBracket:
            m_plan.m_steps.push_back(ConditionPlan::Step::openingBracket);
            m_previous = Previous::openingBracket;
            return index + 1;
        case ElementKind::notOperator:
            // No step is recorded for "!"; the negation is stored in the term that follows.
            m_previous = Previous::notOperator;
            return index + 1;
        case ElementKind::andOperator:
        case ElementKind::orOperator:
            throwGrammar("Logic operator should follow a closing bracket or a comparison expression");
        case ElementKind::closingBracket:
            // Only two states are possible here: a closing bracket at the very start has already
            // failed the balance check.
            throwGrammar(
                std::string("Chaining ") +
                (m_previous == Previous::openingBracket ? "an opening bracket" : "a logic operator") +
                " with ) is invalid");
        default:
            return term(index, false);
        }
    }

    // A term is the longest run of operands and comparison operators; after a "!" it may be
    // empty, which is reported.
    std::size_t term(std::size_t begin, bool negated) {
        const std::size_t end = termEnd(begin);
        bool isComparison = false;
        for (std::size_t i = begin; i < end; ++i) {
            isComparison = isComparison || m_elements[i].kind() == ElementKind::comparisonOperator;
        }
        // Refuses a negated lone variable such as !a, and also the empty run left by "!(". It has
        // to precede the read of m_elements[begin] below, which an empty run could take past the
        // end.
        if (negated && !isComparison) {
            throwGrammar(onlyComparisonAfterNot);
        }
        if (isComparison) {
            checkComparison(m_elements, begin, end);
        } else if (end - begin > 1) {
            throwGrammar("Single boolean expression with more than 1 element: " +
                         textForm(m_elements, begin, end));
        } else if (m_elements[begin].kind() != ElementKind::variable) {
            throwGrammar("Trying to evaluate a single element which is not a variable: " +
                         textForm(m_elements, begin, end));
        }
        // The begin index is that of the left operand or lone variable, never of the "!". Each
        // entry is paired with one term step, so the nth term step in combine() belongs to the nth
        // term.
        m_plan.m_terms.push_back({begin, isComparison, negated});
        m_plan.m_steps.push_back(ConditionPlan::Step::term);
        m_previous = Previous::term;
        return end;
    }

    std::size_t termEnd(std::size_t begin) const {
        std::size_t end = begin;
        while (end < m_elements.size() && belongsToTerm(m_elements[end])) {
            ++end;
        }
        return end;
    }

    void afterTerm(const ConditionElement& element) {
        switch (element.kind()) {
        case ElementKind::andOperator:
            m_plan.m_steps.push_back(ConditionPlan::Step::andOperator);
            m_previous = Previous::logicOperator;
            return;
        case ElementKind::orOperator:
            m_plan.m_steps.push_back(ConditionPlan::Step::orOperator);
            m_previous = Previous::logicOperator;
            return;
        case ElementKind::closingBracket:
            m_plan.m_steps.push_back(ConditionPlan::Step::closingBracket);
            m_previous = Previous::closingBracket;
            return;
        default:
            // After a term, only "(" or "!" can get here, because the term has already taken every
            // operand and comparison operator that followed it. After a closing bracket, those can
            // arrive too.
            if (m_previous == Previous::closingBracket) {
                throwGrammar("Chaining a closing bracket with " + element.description() + " is invalid");
            }
            throwExpression("Chaining a boolean with " + element.description() + " is invalid");
        }
    }

    const std::vector<ConditionElement>& m_elements;
    ConditionPlan m_plan;
    Previous m_previous = Previous::start;
};

ConditionPlan ConditionPlan::of(const std::vector<ConditionElement>& elements) {
    return ConditionPlanBuilder(elements).build();
}

// The negated flag is not consulted, so the values must already include it. With true, false, true
// for a || b && c, the "||" stores true in anyGroup, the second group becomes false, and the
// result is true.
bool ConditionPlan::combine(const std::vector<bool>& termValues) const {
    // One frame per open bracket: the "||" of the finished "&&" groups and the running "&&".
    struct Frame {
        bool anyGroup = false;
        bool group = true;
    };
    // The first frame stands for the whole condition. Balanced brackets mean it is never popped,
    // so frames.back() stays valid.
    std::vector<Frame> frames(1);
    std::size_t nextTerm = 0;
    for (const Step step : m_steps) {
        switch (step) {
        case Step::term: {
            // Taken before the "&&": a false group must still move past this term's value.
            const bool value = termValues.at(nextTerm++);
            frames.back().group = frames.back().group && value;
            break;
        }
        // Nothing to do: each term and each closed bracket is already joined to the running group
        // by "&&".
        case Step::andOperator:
            break;
        case Step::orOperator:
            // Closes the current "&&" group and starts a new one at true, the neutral value for
            // "&&". This is what makes "&&" bind tighter than "||".
            frames.back().anyGroup = frames.back().anyGroup || frames.back().group;
            frames.back().group = true;
            break;
        case Step::openingBracket:
            frames.emplace_back();
            break;
        case Step::closingBracket: {
            // Copied before the pop destroys it; the result of the bracket then counts as a single
            // value in the group around it.
            const Frame inner = frames.back();
            frames.pop_back();
            frames.back().group = frames.back().group && (inner.anyGroup || inner.group);
            break;
        }
        }
    }
    return frames.back().anyGroup || frames.back().group;
}

} // namespace vestril::config

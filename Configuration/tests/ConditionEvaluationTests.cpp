/*
 * Parses condition texts, evaluates them and checks either the Boolean result or the exact failure
 * message. Two tables run conditions against a plain VariableTable. The fixture tests go through a
 * variable source and a source of named conditions, both fakes that a test edits between
 * evaluations to show that they are read afresh. The last test checks that the regular expressions
 * of one evaluation share a time budget.
 */
#include "Configuration/Conditions/BoundCondition.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Conditions/ConditionSources.h"
#include "Configuration/Conditions/ParsedCondition.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

// Decomposed forms: "e" followed by the combining acute accent.
const std::string decomposedE = "e\xCC\x81";

// "true", "false" or the failure's message.
template <typename Evaluation> std::string outcomeOf(Evaluation evaluation) {
    // Turns a result or a failure into one text, so a test can compare either with a single
    // EXPECT_EQ. Exceptions other than ConditionError pass through and fail the test.
    try {
        return evaluation() ? "true" : "false";
    } catch (const ConditionError& error) {
        return error.message();
    }
}

// Variable values are texts. Whether one counts as a number, a Boolean or a text is decided by the
// operand it is compared with.
struct ResultCase {
    std::string condition;
    VariableTable variables;
    bool expected;
};

// "&&" binds tighter than "||": with FLAG true, ROLE "y" and AGE "1", "FLAG || ROLE == 'x' && AGE
// > 40" is true || (false && false), hence true, while the bracketed form is (true || false) &&
// false, hence false. "!" covers the whole comparison after it, so "! AGE > 40" with 42 is the
// negation of 42 > 40. In isIn the list's items are trimmed but the variable is not, so " staff"
// is not found.
TEST(ConditionEvaluation, EvaluatesComparisonsWithTheirCoercions) {
    // AGE "42" equals 42.0 as a number but not '42.0' as a text, and 0x2A is 42, so "<=" holds.
    // For X1 "10" and X2 "9a" the second is no number, so texts are compared and "1" sorts before
    // "9", which makes ">" false. Composed é is U+00E9, above z at U+007A, so "café" is not below
    // "cafz"; the decomposed form, starting with a plain e, would be. U+1F600 begins with the unit
    // D83D in UTF-16, below FF5E, so comparing by unit would reverse that row.
    const std::vector<ResultCase> cases{
        // A variable against a number literal compares as numbers, against a text as texts.
        {"AGE > 40", {{"AGE", "42"}}, true},
        {"AGE == 42", {{"AGE", "42"}}, true},
        {"AGE == 42.0", {{"AGE", "42"}}, true},
        {"AGE == '42'", {{"AGE", "42"}}, true},
        {"AGE == '42.0'", {{"AGE", "42"}}, false},
        {"40 < AGE", {{"AGE", "42"}}, true},
        {"AGE <= 0x2A", {{"AGE", "42"}}, true},
        {"AGE >= 42 && AGE < 42.5 && AGE != 41", {{"AGE", "42"}}, true},
        {"AGE > 40", {{"AGE", "-5"}}, false},
        {"AGE == inf", {{"AGE", "INFINITY"}}, true},
        {"AGE == nan", {{"AGE", "nan"}}, false},
        // Two variables: numbers when both read as numbers, else Booleans, else texts.
        {"X1 > X2", {{"X1", "10"}, {"X2", "9"}}, true},
        {"X1 > X2", {{"X1", "b"}, {"X2", "a"}}, true},
        {"X1 > X2", {{"X1", "10"}, {"X2", "9a"}}, false},
        {"X1 == X2", {{"X1", "1e1"}, {"X2", "10"}}, true},
        {"X1 != X2", {{"X1", "true"}, {"X2", "false"}}, true},
        {"X1 == X2", {{"X1", "true"}, {"X2", "TRUE"}}, false},
        // Booleans.
        {"FLAG == true", {{"FLAG", "true"}}, true},
        {"FLAG != false", {{"FLAG", "false"}}, false},
        {"FLAG", {{"FLAG", "true"}}, true},
        {"FLAG", {{"FLAG", "false"}}, false},
        // Texts.
        {"NAME contains 'ell'", {{"NAME", "hello"}}, true},
        {"NAME <: 'xyz'", {{"NAME", "hello"}}, false},
        {"NAME contains ''", {{"NAME", "hello"}}, true},
        {"NAME hasPrefix 'he'", {{"NAME", "hello"}}, true},
        {"NAME ~= 'lo'", {{"NAME", "hello"}}, false},
        {"NAME hasSuffix 'lo'", {{"NAME", "hello"}}, true},
        {"NAME =~ 'he'", {{"NAME", "hello"}}, false},
        {"NAME >= 'hello' && NAME <= 'hello' && NAME < 'help'", {{"NAME", "hello"}}, true},
        {"\"it's\" == NAME", {{"NAME", "it's"}}, true},
        // isIn: items split at commas, "\" keeps a comma inside an item, items trimmed.
        {"ROLE isIn 'admin, staff'", {{"ROLE", "staff"}}, true},
        {"ROLE isIn 'admin, staff'", {{"ROLE", "sta"}}, false},
        {"ROLE isIn 'admin, staff'", {{"ROLE", " staff"}}, false},
        {"ROLE isIn 'admin,\n\tstaff ,,'", {{"ROLE", "staff"}}, true},
        {"ROLE isIn 'a\\,b, c'", {{"ROLE", "a\\,b"}}, true},
        {"ROLE isIn 'a\\,b, c'", {{"ROLE", "a"}}, false},
        {"ROLE isIn 'a\\,b, c'", {{"ROLE", "c"}}, true},
        {"ROLE isIn 'a\\,,b'", {{"ROLE", "a\\,b"}}, true},
        {"ROLE isIn LIST", {{"ROLE", "x"}, {"LIST", "w,x"}}, true},
        // matches: the first leftmost match must cover the whole text.
        {"NAME matches 'a|ab'", {{"NAME", "ab"}}, false},
        {"NAME matches 'ab|a'", {{"NAME", "ab"}}, true},
        {"NAME matches 'a.*'", {{"NAME", "abc"}}, true},
        {"NAME matches 'b'", {{"NAME", "abc"}}, false},
        {"NAME matches 'x*'", {{"NAME", ""}}, true},
        {"NAME matches 'x*'", {{"NAME", "y"}}, false},
        {"NAME matches '\\d+'", {{"NAME", "123"}}, true},
        // Canonically equivalent texts are equal; order follows the composed scalars.
        {"NAME == 'café'", {{"NAME", "caf" + decomposedE}}, true},
        {"NAME != 'café'", {{"NAME", "caf" + decomposedE}}, false},
        {"NAME isIn 'tea, café'", {{"NAME", "caf" + decomposedE}}, true},
        {"NAME hasSuffix 'é'", {{"NAME", "caf" + decomposedE}}, true},
        {"NAME > 'cafe'", {{"NAME", "caf" + decomposedE}}, true},
        {"NAME < 'cafz'", {{"NAME", "caf" + decomposedE}}, false},
        // By scalar, not by UTF-16 unit: U+FF5E before U+1F600.
        {"NAME < '\xF0\x9F\x98\x80'", {{"NAME", "\xEF\xBD\x9E"}}, true},
        // Negation, brackets, && before ||.
        {"! AGE > 40", {{"AGE", "42"}}, false},
        {"FLAG || ROLE == 'x' && AGE > 40", {{"FLAG", "true"}, {"ROLE", "y"}, {"AGE", "1"}}, true},
        {"FLAG || ROLE == 'x' && AGE > 40", {{"FLAG", "false"}, {"ROLE", "x"}, {"AGE", "41"}}, true},
        {"FLAG || ROLE == 'x' && AGE > 40", {{"FLAG", "false"}, {"ROLE", "x"}, {"AGE", "1"}}, false},
        {"(FLAG || ROLE == 'x') && AGE > 40", {{"FLAG", "true"}, {"ROLE", "y"}, {"AGE", "1"}}, false},
        {"T1 && T2 || T3 && T4", {{"T1", "true"}, {"T2", "true"}, {"T3", "true"}, {"T4", "false"}}, true},
        {"T1 && T2 || T3 && T4", {{"T1", "true"}, {"T2", "false"}, {"T3", "false"}, {"T4", "true"}}, false},
        {"T1 || T2 && (T3 || T4) && ! XY == 'y'",
         {{"T1", "false"}, {"T2", "true"}, {"T3", "false"}, {"T4", "true"}, {"XY", "z"}},
         true},
        {"((T1) )", {{"T1", "true"}}, true},
        // A term after a false "&&" group still takes its own value, not the next term's.
        {"T1 && T2 || T3", {{"T1", "false"}, {"T2", "true"}, {"T3", "false"}}, false},
        {"((T1 || T2 && T4) && (T4 || T2) ) && T1", {{"T1", "true"}, {"T2", "false"}, {"T4", "true"}}, true},
    };
    for (const auto& c : cases) {
        // Adds the condition's text to a failure in this round, since the rows share the same
        // assertion line.
        SCOPED_TRACE(c.condition);
        try {
            EXPECT_EQ(ParsedCondition::parse(c.condition).evaluate(c.variables), c.expected);
        } catch (const ConditionError& error) {
            // Records the failure and lets the loop go on. Without the catch, the first row that
            // throws would end the test and hide the rows after it.
            ADD_FAILURE() << error.message();
        }
    }
}

// Several rows leave the variables empty on purpose: their message is about the shape of the
// condition, so that fault must be found before a missing variable is.
struct ErrorCase {
    std::string condition;
    VariableTable variables;
    std::string message;
};

// The messages are compared whole, so a change of wording in the parser or the evaluator shows up
// here.
TEST(ConditionEvaluation, FailuresGiveTheExactMessage) {
    const std::string mismatch = "The types of the two operands mistmatch.";
    const std::string comparison = "Trying to evaluate a comparison which ";
    // Type rules to keep: a number with a leading space is no number, "TRUE" is no Boolean,
    // Booleans have no order, and text operators refuse operands that read as numbers, as in "X1
    // matches X2" with "1" and "1". For '(a+)+b' the 64 letters without a b can be split into
    // groups in 2^63 ways, so the match must be cut off by a limit. ") FLAG (" has as many opening
    // as closing brackets, so counting them is not enough; their order matters too.
    const std::vector<ErrorCase> cases{
        {"5 == 5", {}, comparison + "doesn't have at least one variable for operand: 5.0 ==, 5.0"},
        {"'a' isIn 'a, b'",
         {},
         comparison + "doesn't have at least one variable for operand: 'a' isIn, 'a, b'"},
        {"AGE > 40", {}, "Undefined variable: AGE."},
        {"AGE > OTHER", {{"AGE", "1"}}, "Undefined variable: OTHER."},
        {"FLAG", {}, "Undefined variable: FLAG."},
        // Every term is evaluated, even where the result would not depend on it.
        {"FLAG || MISSING == 1", {{"FLAG", "true"}}, "Undefined variable: MISSING."},
        // Mismatching types.
        {"AGE == true", {{"AGE", "42"}}, mismatch},
        {"AGE > 40", {{"AGE", "word"}}, mismatch},
        {"AGE > 40", {{"AGE", " 42"}}, mismatch},
        {"FLAG == true", {{"FLAG", "TRUE"}}, mismatch},
        {"FLAG > false", {{"FLAG", "true"}}, mismatch},
        {"X1 < X2", {{"X1", "true"}, {"X2", "false"}}, mismatch},
        {"AGE isIn 42", {{"AGE", "42"}}, mismatch},
        {"AGE contains 4", {{"AGE", "42"}}, mismatch},
        {"X1 matches X2", {{"X1", "1"}, {"X2", "1"}}, mismatch},
        {"FLAG hasPrefix true", {{"FLAG", "true"}}, mismatch},
        // Regular expressions.
        {"NAME matches '('", {{"NAME", "x"}}, "The regular expression '(' is invalid"},
        {"NAME matches PATTERN",
         {{"NAME", "x"}, {"PATTERN", "[a"}},
         "The regular expression '[a' is invalid"},
        {"NAME matches '(a+)+b'",
         {{"NAME", std::string(64, 'a')}},
         "The regular expression '(a+)+b' takes too long to evaluate"},
        // Lone elements.
        {"FLAG",
         {{"FLAG", "yes"}},
         "Invalid elements chaining: Trying to evaluate a single variable which has not a boolean value: "
         "FLAG."},
        {"true",
         {},
         "Invalid elements chaining: Trying to evaluate a single element which is not a variable: true."},
        {"FLAG && 'x'",
         {{"FLAG", "true"}},
         "Invalid elements chaining: Trying to evaluate a single element which is not a variable: 'x'."},
        {"FLAG OTHER",
         {},
         "Invalid elements chaining: Single boolean expression with more than 1 element: FLAG OTHER."},
        // Malformed comparisons.
        {"AGE > 40 41", {}, comparison + "has not exactly three elements"},
        {"AGE >", {}, comparison + "has not exactly three elements"},
        {"== AGE 40", {}, comparison + "doesn't have a comparison operator"},
        {"== == AGE", {}, comparison + "doesn't have a left operand"},
        {"AGE == ==", {}, comparison + "doesn't have a right operand"},
        // Chaining.
        {"! FLAG",
         {{"FLAG", "true"}},
         "Invalid elements chaining: Only a comparison expression can follow \"!\"."},
        {"! (AGE > 1)", {}, "Invalid elements chaining: Only a comparison expression can follow \"!\"."},
        {"AGE > 1 && !", {}, "Invalid elements chaining: Only a comparison expression can follow \"!\"."},
        {"&& AGE > 40",
         {},
         "Invalid elements chaining: Logic operator should follow a closing bracket or a comparison "
         "expression."},
        {"AGE > 40 || && FLAG",
         {},
         "Invalid elements chaining: Logic operator should follow a closing bracket or a comparison "
         "expression."},
        {"AGE > 40 &&",
         {},
         "Invalid elements chaining: Logic operator should be followed by a comparison expression, a boolean "
         "variable or an opening bracket."},
        {"AGE > 40 (FLAG)", {}, "Chaining a boolean with ( is invalid"},
        {"FLAG ! AGE > 40", {}, "Chaining a boolean with ! is invalid"},
        {"(FLAG) AGE > 40", {}, "Invalid elements chaining: Chaining a closing bracket with AGE is invalid."},
        {"(FLAG) (FLAG)", {}, "Invalid elements chaining: Chaining a closing bracket with ( is invalid."},
        {"( ) && FLAG", {}, "Invalid elements chaining: Chaining an opening bracket with ) is invalid."},
        {"(FLAG && )", {}, "Invalid elements chaining: Chaining a logic operator with ) is invalid."},
        // Brackets.
        {"(FLAG", {{"FLAG", "true"}}, "The expression contains unbaled brackets."},
        {"FLAG )", {{"FLAG", "true"}}, "The expression contains unbaled brackets."},
        {") FLAG (", {{"FLAG", "true"}}, "The expression contains unbaled brackets."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        // Parsing happens inside the lambda too, so a row passes whichever of the two steps raises
        // the error. A condition that unexpectedly evaluates yields "true" or "false", which
        // differs from the message and fails the row.
        EXPECT_EQ(outcomeOf([&] { return ParsedCondition::parse(c.condition).evaluate(c.variables); }),
                  c.message);
    }
}

// Holds the variables in a public table, so a test can change them after a condition has been
// bound to this source.
class FakeVariables : public VariableSource {
public:
    VariableTable table;
    // Returns a copy: later edits of the table show up at the next call, not in a table already
    // handed out.
    VariableTable variables() const override { return table; }
};

// Unlike a source that validates its conditions, this one accepts duplicates and cycles, which
// lets the tests hand them to the evaluator.
class FakeNamedConditions : public NamedConditionSource {
public:
    std::vector<NamedCondition> conditions;
    std::vector<NamedCondition> namedConditions() const override { return conditions; }

    // Appends without looking for an entry of the same name, so a test that wants to redefine a
    // name clears the list first.
    void define(const std::string& name, const std::string& condition) {
        // Parsing does not look up the names used, so a condition may refer to one that is defined
        // later.
        conditions.push_back({name, ParsedCondition::parse(condition)});
    }
};

// gtest constructs a new fixture for each test, so edits to the sources do not carry over from one
// test to the next.
class ConditionNamedEvaluation : public ::testing::Test {
protected:
    // The starting state makes READY true through STATE, and AGE > 40 true with 42. Each test then
    // changes what it needs.
    ConditionNamedEvaluation() {
        named.define("READY", "STATE == 'done'");
        variables.table = {{"STATE", "done"}, {"AGE", "42"}};
    }

    // Parses anew on each call and evaluates with both sources, in contrast to the tables above,
    // which pass variables alone.
    bool evaluate(const std::string& condition) const {
        return ParsedCondition::parse(condition).evaluate(variables, named);
    }

    // Gives the error's message, or "true" or "false" if the evaluation succeeds after all, so an
    // expected failure that does not happen is still seen.
    std::string failure(const std::string& condition) const {
        return outcomeOf([&] { return evaluate(condition); });
    }

    FakeVariables variables;
    FakeNamedConditions named;
};

TEST_F(ConditionNamedEvaluation, NamedConditionsServeAsBooleanVariables) {
    EXPECT_TRUE(evaluate("READY && AGE > 40"));
    EXPECT_TRUE(evaluate("READY == true"));
    // READY is not stored as a value: changing the variable it reads turns it false at the next
    // evaluation.
    variables.table["STATE"] = "pending";
    EXPECT_FALSE(evaluate("READY && AGE > 40"));
    EXPECT_TRUE(evaluate("! READY == true"));
}

TEST_F(ConditionNamedEvaluation, ANamedConditionHidesAVariableOfTheSameName) {
    // The variable says false while the condition STATE == 'done' holds, so a true result can come
    // just from the named condition.
    variables.table["READY"] = "false";
    EXPECT_TRUE(evaluate("READY"));
}

TEST_F(ConditionNamedEvaluation, AFailingNamedConditionFailsEveryCondition) {
    variables.table.erase("STATE");
    EXPECT_EQ(failure("READY && AGE > 40"), "Undefined variable: STATE.");
    // This condition does not mention READY, yet it fails: the named conditions are evaluated
    // whether or not the text uses them.
    EXPECT_EQ(failure("AGE > 40"), "Undefined variable: STATE.");
}

TEST_F(ConditionNamedEvaluation, NamedConditionsUseEachOtherWhateverTheirOrder) {
    // Written before what it uses, as a configuration may: the example's restart condition uses
    // the power condition, and a chain of three reads through both.
    named.conditions.clear();
    // The definitions run against their dependencies: CAN_FINISH needs READY_TO_RESTART, which
    // needs ON_AC_POWER and READY, both added after it. Evaluating in list order would meet
    // undefined names.
    named.define("READY_TO_RESTART", "ON_AC_POWER && READY");
    named.define("CAN_FINISH", "READY_TO_RESTART && AGE > 40");
    named.define("ON_AC_POWER", "POWER == 'AC'");
    named.define("READY", "STATE == 'done'");
    variables.table["POWER"] = "AC";
    // AGE stays at 42, so CAN_FINISH follows READY_TO_RESTART, and that is true when both power
    // and state fit. The second and third rows each break one of the two.
    const struct {
        const char* power;
        const char* state;
        bool restart;
        bool finish;
    } cases[] = {
        {"AC", "done", true, true},
        {"Battery", "done", false, false},
        {"AC", "pending", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.power) + " " + c.state);
        // Both variables are set in each round, so no row depends on the values left by the one
        // before.
        variables.table["POWER"] = c.power;
        variables.table["STATE"] = c.state;
        EXPECT_EQ(evaluate("READY_TO_RESTART"), c.restart);
        // Written as a comparison, while the line above uses the name alone: the outcome of a
        // nested condition must serve in both forms.
        EXPECT_EQ(evaluate("CAN_FINISH == true"), c.finish);
        // A condition that uses none of them is not broken by their nesting.
        EXPECT_TRUE(evaluate("AGE > 40"));
    }
}

TEST_F(ConditionNamedEvaluation, AnUnevaluableNamedConditionAtTheEndOfAChainFailsEveryCondition) {
    // LATER refers to ON_AC_POWER, which is added after it and reads POWER, a variable the fixture
    // does not define.
    named.define("LATER", "READY && ON_AC_POWER");
    named.define("ON_AC_POWER", "POWER == 'AC'");
    EXPECT_EQ(failure("AGE > 40"), "Undefined variable: POWER.");
    // READY could be evaluated by itself, as STATE is set, but the failure elsewhere in the list
    // still decides the outcome.
    EXPECT_EQ(failure("READY"), "Undefined variable: POWER.");
}

// PING and PONG refer to each other, so neither can be settled first. The evaluator must detect
// this itself and raise an error rather than recurse without end, even for a condition that uses
// neither.
TEST_F(ConditionNamedEvaluation, ACycleFromASourceThatDidNotRefuseItFails) {
    named.define("PING", "PONG");
    named.define("PONG", "PING");
    EXPECT_EQ(failure("AGE > 40"), "Invalid elements chaining: Circular reference involving PING.");
}

TEST_F(ConditionNamedEvaluation, EveryEvaluationReadsTheSourcesAnew) {
    // Later edits to both sources reach this object, so it must refer to them and not hold copies.
    // They have to outlive it.
    const BoundCondition bound(ParsedCondition::parse("READY && AGE > 40"), variables, named);
    // Called through the interface, where evaluate() takes no arguments: the sources were supplied
    // at construction.
    const Evaluatable& evaluatable = bound;
    EXPECT_TRUE(evaluatable.evaluate());
    variables.table["AGE"] = "7";
    EXPECT_FALSE(evaluatable.evaluate());
    // AGE is raised above 40 again, so that the false result below can come just from the new
    // READY, which wants "later" while STATE is "done".
    variables.table["AGE"] = "70";
    named.conditions.clear();
    named.define("READY", "STATE == 'later'");
    EXPECT_FALSE(evaluatable.evaluate());
}

// Each term backtracks for most of the engine's own limit on one match (21 letters; 22 pass it),
// so each alone is allowed, and a hundred of them would take many seconds one after another.
TEST(ConditionEvaluation, AllMatchesTermsOfOneEvaluationShareOneBudget) {
    std::string text = "NAME matches '(a+)+b'";
    // Starts at 1 because the text already holds the first term, which makes a hundred in all.
    for (int term = 1; term < 100; ++term) {
        text += " || NAME matches '(a+)+b'";
    }
    // Parsed before the clock starts, so the time measured covers evaluation and not the reading
    // of a hundred terms.
    const ParsedCondition condition = ParsedCondition::parse(text);
    // 21 letters and no b: a run of 21 can be split into groups in 2^20 = 1,048,576 ways, which
    // makes each term slow before it turns out false.
    const VariableTable slow{{"NAME", std::string(21, 'a')}};

    // A steady clock is not moved by adjustments of the system time, which could otherwise spoil
    // the measurement.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(outcomeOf([&] { return condition.evaluate(slow); }),
              "The regular expressions of the condition \"" + text +
                  "\" take more than 0.9 seconds in all to evaluate");
    // The budget is 0.9 seconds, so 0.1 seconds remain for noticing that it is spent and raising
    // the error. This is elapsed time and can be affected by a heavily loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

    // One term alone stays within its own limit, and every evaluation has a budget of its own.
    EXPECT_EQ(outcomeOf([&] { return ParsedCondition::parse("NAME matches '(a+)+b'").evaluate(slow); }),
              "false");
    // The same object that has just run out of time succeeds here, so no spent budget may be kept
    // in it. "aab" matches quickly: the group takes both letters and the b completes the text.
    EXPECT_EQ(outcomeOf([&] { return condition.evaluate({{"NAME", "aab"}}); }), "true");
}

} // namespace
} // namespace vestril::config

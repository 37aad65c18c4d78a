/*
 * Calls the checker's run() directly with argument lists that evaluate a condition or fill a text,
 * and compares the exit code and both output streams. Tests hand rows to one shared loop, which
 * gives each row fresh streams. A failing expression prints its message to the normal output with
 * exitFailure, while a malformed command line writes a problem line and the usage text to the
 * error stream with exitUsage. The last evaluation test also measures time.
 */
#include "tools/confcheck/ConfCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace vestril::confcheck {
namespace {

// Rows are brace-initialised by position, so reordering the fields would change the meaning of the
// tables. Both texts are the entire stream, final newline included.
struct CommandCase {
    Arguments arguments;
    int exitCode;
    std::string out;
    std::string err;
};

// The checks do not abort, so one wrong row still lets the later rows run.
void expectOutcomes(const std::vector<CommandCase>& cases) {
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = run(c.arguments, out, err);
        // Labels a failure with the expression, or with the option itself when it stands alone. A
        // row needs at least one argument, because front() on an empty vector is undefined.
        const std::string label = c.arguments.size() > 1 ? c.arguments[1] : c.arguments.front();
        EXPECT_EQ(exitCode, c.exitCode) << label;
        EXPECT_EQ(out.str(), c.out) << label;
        EXPECT_EQ(err.str(), c.err) << label;
    }
}

// An argument splits at its first equals sign, so NAME=a=b gives a=b, and a repeated name takes
// its last value: AGE=1 then AGE=41 is over 40. The Zoë row passes the e and a combining diaeresis
// separately and must still match. Operators need spaces around them, as "AGE>40" shows.
TEST(ConfCheckEval, PrintsTheResultOrTheConditionError) {
    expectOutcomes({
        {{"--eval", "AGE > 40", "AGE=42"}, exitSuccess, "true\n", ""},
        {{"--eval", "AGE > 40", "AGE=12"}, exitSuccess, "false\n", ""},
        {{"--eval", "NAME == 'a=b'", "NAME=a=b"}, exitSuccess, "true\n", ""},
        {{"--eval", "NAME == ''", "NAME="}, exitSuccess, "true\n", ""},
        {{"--eval", "NAME == 'Zoë'", "NAME=Zoe\xCC\x88"}, exitSuccess, "true\n", ""},
        {{"--eval", "AGE > 40 || FLAG", "AGE=1", "FLAG=true"}, exitSuccess, "true\n", ""},
        {{"--eval", "AGE > 40", "AGE=1", "AGE=41"}, exitSuccess, "true\n", ""},
        {{"--eval", "AGE > 40"}, exitFailure, "Undefined variable: AGE.\n", ""},
        {{"--eval", "AGE>40", "AGE=42"}, exitFailure, "Incorrect element in the expression: \"AGE>\".\n", ""},
        {{"--eval", ""}, exitFailure, "The expression should not be empty.\n", ""},
    });
}

// Every kind of condition failure reaches the command line as its own text, unchanged.
TEST(ConfCheckEval, ConditionErrorsSurfaceUnchanged) {
    // Values take their type from their text: 42 is a number, so comparing it with true fails. A
    // one-letter name is refused in a condition even when it has a value, although the fill rows
    // use such names.
    expectOutcomes({
        {{"--eval", "5 == 5"},
         exitFailure,
         "Trying to evaluate a comparison which doesn't have at least one variable for operand: 5.0 ==, "
         "5.0\n",
         ""},
        {{"--eval", "AGE > -5", "AGE=1"}, exitFailure, "Incorrect element in the expression: \"-\".\n", ""},
        {{"--eval", "NAME == 'it's'", "NAME=x"}, exitFailure, "Invalid string quotation: 'it's'.\n", ""},
        {{"--eval", "A == 1", "A=1"}, exitFailure, "Invalid variable name or element: \"A\".\n", ""},
        {{"--eval", "AGE == true", "AGE=42"}, exitFailure, "The types of the two operands mistmatch.\n", ""},
        {{"--eval", "AGE > 40", "AGE=word"}, exitFailure, "The types of the two operands mistmatch.\n", ""},
        {{"--eval", "FLAG", "FLAG=yes"},
         exitFailure,
         "Invalid elements chaining: Trying to evaluate a single variable which has not a boolean value: "
         "FLAG.\n",
         ""},
        {{"--eval", "NAME matches '(a'", "NAME=a"},
         exitFailure,
         "The regular expression '(a' is invalid\n",
         ""},
        {{"--eval", "(AGE > 1", "AGE=3"}, exitFailure, "The expression contains unbaled brackets.\n", ""},
    });
}

// Values are filled in turn, so A leads to B and gives "Hi x=y". An error quotes the text holding
// the unknown name, here A's value and not the outer text. A name is undefined inside its own
// value, which ends self-reference.
TEST(ConfCheckFill, PrintsTheFilledTextOrTheExpressionError) {
    expectOutcomes({
        {{"--fill", "Hello ${USER_NAME}!", "USER_NAME=Ada"}, exitSuccess, "Hello Ada!\n", ""},
        {{"--fill", "no placeholder"}, exitSuccess, "no placeholder\n", ""},
        {{"--fill", "${A}", "A=Hi ${B}", "B=x=y"}, exitSuccess, "Hi x=y\n", ""},
        {{"--fill", "${}", "=empty"}, exitSuccess, "empty\n", ""},
        {{"--fill", "${A}!", "A=Hi ${C}"},
         exitFailure,
         "Use of undefined variable 'C' in condition [ Hi ${C} ].\n",
         ""},
        {{"--fill", "${A}", "A=${A}"},
         exitFailure,
         "Use of undefined variable 'A' in condition [ ${A} ].\n",
         ""},
    });
}

// A placeholder runs from "${" to the first closing brace, so "${a${b}}" asks for the name "a${b"
// and leaves one brace over. Filled text is not joined with what follows and read again: A=$
// before {B} stays "${B}".
TEST(ConfCheckFill, PlaceholderEdgeCases) {
    expectOutcomes({
        {{"--fill", "${}"}, exitFailure, "Use of undefined variable '' in condition [ ${} ].\n", ""},
        {{"--fill", "${a${b}}", "a${b=V"}, exitSuccess, "V}\n", ""},
        {{"--fill", "${a${b}}", "b=V"},
         exitFailure,
         "Use of undefined variable 'a${b' in condition [ ${a${b}} ].\n",
         ""},
        {{"--fill", "x ${A"}, exitSuccess, "x ${A\n", ""},
        {{"--fill", "$${A}", "A=v"}, exitSuccess, "$v\n", ""},
        {{"--fill", "${A}}", "A=v"}, exitSuccess, "v}\n", ""},
        {{"--fill", "${A}{B}", "A=$"}, exitSuccess, "${B}\n", ""},
        {{"--fill", "${A}${B}", "A=${C}"},
         exitFailure,
         "Use of undefined variable 'C' in condition [ ${C} ].\n",
         ""},
        {{"--fill", "${A}", "A=${B}", "B=<${A}>"},
         exitFailure,
         "Use of undefined variable 'A' in condition [ <${A}> ].\n",
         ""},
    });
}

// An empty condition counts as given and fails elsewhere as an expression; here the argument
// itself is absent or lacks its equals sign.
TEST(ConfCheckExpressions, WrongCommandLines) {
    const std::string evalProblem =
        "vestril-confcheck: --eval takes a CONDITION and NAME=VALUE arguments\n\n";
    const std::string fillProblem = "vestril-confcheck: --fill takes a TEXT and NAME=VALUE arguments\n\n";
    expectOutcomes({
        {{"--eval"}, exitUsage, "", evalProblem + usage()},
        {{"--eval", "FLAG", "FLAG"}, exitUsage, "", evalProblem + usage()},
        {{"--fill"}, exitUsage, "", fillProblem + usage()},
        {{"--fill", "${A}", "A=1", "B"}, exitUsage, "", fillProblem + usage()},
    });
}

// A hundred patterns that each backtrack for most of the engine's limit on one match.
TEST(ConfCheckEval, AConditionOfManySlowPatternsEndsWithinASecondWithItsError) {
    // A run of 21 letters a can be split into groups in 2^20 = 1,048,576 ways, and with no b to
    // find, the engine tries them in vain. No term is true, so none ends the chain of alternatives
    // early.
    std::string condition = "NAME matches '(a+)+b'";
    for (int term = 1; term < 100; ++term) {
        condition += " || NAME matches '(a+)+b'";
    }
    // A steady clock cannot jump when the system time is changed.
    const auto started = std::chrono::steady_clock::now();
    expectOutcomes({
        {{"--eval", condition, "NAME=" + std::string(21, 'a')},
         exitFailure,
         "The regular expressions of the condition \"" + condition +
             "\" take more than 0.9 seconds in all to evaluate\n",
         ""},
    });
    // The budget of 0.9 seconds covers the condition as a whole, leaving about 0.1 for everything
    // else timed here. Raising that budget means raising this bound too.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

} // namespace
} // namespace vestril::confcheck

/*
 * Checks the messages and the equality of ExpressionError. An error is made by a static function
 * for its kind and carries the values of that kind, which as() gives back. The first test compares
 * finished messages, including the order and the escaping of names; the second shows which
 * differences between two errors make them unequal.
 */
#include "Configuration/Variables/ExpressionError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config {
namespace {

// An error and the exact text that both message() and what() must give for it.
struct ExpressionMessageCase {
    ExpressionError error;
    std::string message;
};

TEST(ExpressionError, Messages) {
    // A traceback is joined just as it was given: repeated names stay, and an empty one leaves
    // only the quotation marks. Undefined names are listed in sorted order instead, so "Zoë 👋",
    // passed last, comes first because capitals sort before small letters. The name with a zero
    // character is built with its length of 4, as a string made from the bare literal would end
    // before that character.
    const std::vector<ExpressionMessageCase> cases{
        {ExpressionError::ownDefinition("X"), "Variable 'X' used within its own initial value."},
        {ExpressionError::circularReference("A", {"A", "B"}),
         "Circular reference involving A. Traceback: 'A \u2192 B'."},
        {ExpressionError::circularReference("B", {"B", "C", "B", "B"}),
         "Circular reference involving B. Traceback: 'B \u2192 C \u2192 B \u2192 B'."},
        {ExpressionError::circularReference("A", {}), "Circular reference involving A. Traceback: ''."},
        {ExpressionError::undefinedVariable("NAME", "Hello ${NAME}"),
         "Use of undefined variable 'NAME' in condition [ Hello ${NAME} ]."},
        {ExpressionError::undefinedVariable("", "${}"), "Use of undefined variable '' in condition [ ${} ]."},
        {ExpressionError::undefinedVariableAtPath(
             "General.Variables.WHO",
             "Use of undefined variable 'USER_NAME' in condition [ Hello ${USER_NAME} ]."),
         "Undefined variable in expression at 'General.Variables.WHO'. Use of undefined variable 'USER_NAME' "
         "in "
         "condition [ Hello ${USER_NAME} ]."},
        {ExpressionError::undefined({"X"}, "Slides[0].Containers[0].Components[0].Text"),
         "Undefined variable(s) [\"X\"] in expression at Slides[0].Containers[0].Components[0].Text"},
        {ExpressionError::undefined({"A", "B"}, "Window.Title"),
         "Undefined variable(s) [\"A\", \"B\"] in expression at Window.Title"},
        {ExpressionError::undefined({}, "Window.Title"),
         "Undefined variable(s) [] in expression at Window.Title"},
        // Quotation marks, apostrophes, backslashes and control characters are escaped; other text stays.
        {ExpressionError::undefined({"say \"hi\"", "it's", "a\\b", "tab\there", "line\nbreak", "cr\r",
                                     "bell\a", std::string("nul\0", 4), "del\x7F", "c1\u0085", "Zoë 👋"},
                                    "P"),
         R"(Undefined variable(s) ["Zoë 👋", "a\\b", "bell\u{07}", "c1\u{85}", "cr\r", "del\u{7F}", "it\'s", )"
         R"("line\nbreak", "nul\0", "say \"hi\"", "tab\there"] in expression at P)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.message(), c.message);
        // what() gives a C string, which ends at the first zero character. It can hold the whole
        // message only because such a character in a name is written as an escape.
        EXPECT_STREQ(c.error.what(), c.message.c_str());
    }
}

TEST(ExpressionError, Equality) {
    // Names are a set: the order they were inserted in does not matter.
    EXPECT_EQ(ExpressionError::undefined({"A", "B"}, "P"), ExpressionError::undefined({"B", "A", "A"}, "P"));
    // One name more makes another error, and so does the same name at another path: both the set
    // and the path count.
    EXPECT_NE(ExpressionError::undefined({"A"}, "P"), ExpressionError::undefined({"A", "B"}, "P"));
    EXPECT_NE(ExpressionError::undefined({"A"}, "P"), ExpressionError::undefined({"A"}, "Q"));
    // The traceback is a list: its order matters.
    EXPECT_EQ(ExpressionError::circularReference("A", {"A", "B"}),
              ExpressionError::circularReference("A", {"A", "B"}));
    EXPECT_NE(ExpressionError::circularReference("A", {"A", "B"}),
              ExpressionError::circularReference("A", {"B", "A"}));
    // Texts exactly; the same payload in another case is another error.
    EXPECT_NE(ExpressionError::undefinedVariable("a", "x"), ExpressionError::undefinedVariable("A", "x"));
    EXPECT_NE(ExpressionError::undefinedVariable("A", "x"),
              ExpressionError::undefinedVariableAtPath("A", "x"));
    // Both errors are about A and the traceback is empty, so only their kinds tell them apart.
    EXPECT_NE(ExpressionError::ownDefinition("A"), ExpressionError::circularReference("A", {}));

    const ExpressionError error = ExpressionError::undefinedVariable("V", "E");
    // ASSERT ends the test if the error isn't of this kind, before the next two checks follow the
    // pointer.
    ASSERT_NE(error.as<ExpressionError::UndefinedVariable>(), nullptr);
    EXPECT_EQ(error.as<ExpressionError::UndefinedVariable>()->variable, "V");
    EXPECT_EQ(error.as<ExpressionError::UndefinedVariable>()->expression, "E");
    // Asking for a kind that the error doesn't have gives null, even though both kinds deal with
    // undefined variables. Testing the pointer is therefore how to tell kinds apart.
    EXPECT_EQ(error.as<ExpressionError::Undefined>(), nullptr);
}

} // namespace
} // namespace vestril::config

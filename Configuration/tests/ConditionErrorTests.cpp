/*
 * Checks the text that a condition error builds from its kind and payload, and when two errors are
 * equal. A single test walks a table, constructs one ConditionError per row and compares both
 * message() and what() with the expected text.
 */
#include "Configuration/Conditions/ConditionError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config {
namespace {

struct ConditionMessageCase {
    ConditionErrorKind kind;
    std::string payload;
    std::string message;
};

TEST(ConditionErrors, EachKindWritesItsFixedText) {
    using K = ConditionErrorKind;
    // Some kinds return the payload unchanged, some set it into a sentence, so that "AGE" gives
    // "Undefined variable: AGE.", and the rows with an empty payload have a fixed sentence.
    const std::vector<ConditionMessageCase> cases{
        {K::invalidExpression, "Some message", "Some message"},
        {K::invalidStringQuotation, "'it's'", "Invalid string quotation: 'it's'."},
        {K::invalidVariableName, "A", "Invalid variable name or element: \"A\"."},
        {K::undefinedVariable, "AGE", "Undefined variable: AGE."},
        {K::incorrectElement, "AGE>", "Incorrect element in the expression: \"AGE>\"."},
        {K::invalidGrammar, "Some message", "Invalid elements chaining: Some message."},
        {K::invalidOperand, "The regular expression '(' is invalid", "The regular expression '(' is invalid"},
        {K::emptyExpression, "", "The expression should not be empty."},
        {K::unbalancedBrackets, "", "The expression contains unbaled brackets."},
        {K::mismatchingType, "", "The types of the two operands mistmatch."},
        {K::wrongOperatorAndOperandsAssociation, "",
         "The operator cannot be applied to the operands because they do not have the rigth type."},
    };
    for (const auto& c : cases) {
        const ConditionError error(c.kind, c.payload);
        EXPECT_EQ(error.message(), c.message);
        // what() yields a C string, so the characters are compared, not the pointers.
        EXPECT_STREQ(error.what(), c.message.c_str());
    }
    EXPECT_EQ(ConditionError(K::undefinedVariable, "A"), ConditionError(K::undefinedVariable, "A"));
    // The payload is the same on both sides, so the kind alone must make them unequal.
    EXPECT_FALSE(ConditionError(K::undefinedVariable, "A") == ConditionError(K::invalidVariableName, "A"));
}

} // namespace
} // namespace vestril::config

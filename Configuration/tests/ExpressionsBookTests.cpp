/*
 * Checks the books that map names to texts or conditions and also hold records of expressions
 * together with the paths where they were met. Decoding fills the models and refuses a name that
 * uses itself, directly or around a loop, but lets undefined names through; validate() finds those
 * later, when the declared names are known. Encoding writes the models and leaves out the records.
 * Equal records are kept once, in the order they were added, and a copy of a book takes new
 * records without changing the other. The tests of validate() set up the registries inside a
 * DecodingSession first.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

ConditionExpression condition(const std::string& text) {
    return ConditionExpression::parse(text);
}

PlistValue dictionaryOfTexts(const std::vector<std::pair<std::string, std::string>>& entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, PlistValue(value));
    }
    return PlistValue(dictionary);
}

// "decodes", or the message of the ExpressionError the decoding throws.
template <class Book> std::string decodingOutcome(const PlistValue& value) {
    // Errors of an unrelated type pass through and fail the calling test, so a value that can't be
    // read at all isn't taken for a refused reference.
    try {
        Book::decode(Decoder(value, {}));
        return "decodes";
    } catch (const ExpressionError& error) {
        return error.message();
    }
}

// The models are a list and not a map, so a row can give its names in an order other than the
// sorted one.
struct WalkRow {
    const char* what;
    std::vector<std::pair<std::string, std::string>> models;
    std::string outcome;

    // GoogleTest finds this function through the type of its argument and prints the row's title
    // in place of its raw bytes.
    friend void PrintTo(const WalkRow& row, std::ostream* out) { *out << row.what; }
};

class VariablesBookWalk : public testing::TestWithParam<WalkRow> {};

TEST_P(VariablesBookWalk, RefusesOwnNamesAndLoops) {
    EXPECT_EQ(decodingOutcome<VariablesBook>(dictionaryOfTexts(GetParam().models)), GetParam().outcome)
        << GetParam().what;
}

// Names are walked in sorted order, whatever order a row gives them in: Z stands first in its row,
// yet the loop is found from B. A walk that starts inside the loop lists the names after the
// start, so A to B to A gives B, A, B. A walk that enters the loop from outside begins with the
// name where it entered and ends with that name twice, so A to B to C to B gives B, C, B, B.
INSTANTIATE_TEST_SUITE_P(
    Rows, VariablesBookWalk,
    testing::Values(
        WalkRow{"an empty book", {}, "decodes"},
        WalkRow{"plain texts and undefined names",
                {{"GREETING", "Hello ${USER_NAME}"}, {"WHO", "${GREETING}!"}},
                "decodes"},
        WalkRow{
            "a name that uses itself", {{"X", "${X}"}}, "Variable 'X' used within its own initial value."},
        WalkRow{"a name that uses itself, reached through another",
                {{"A", "${B}"}, {"B", "<${B}>"}},
                "Variable 'B' used within its own initial value."},
        WalkRow{"A to B to A, walked from A",
                {{"A", "${B}"}, {"B", "${A}"}},
                "Circular reference involving A. Traceback: 'B \u2192 A \u2192 B'."},
        WalkRow{"A to B to C to B, walked from A",
                {{"A", "${B}"}, {"B", "${C}"}, {"C", "${B}"}},
                "Circular reference involving B. Traceback: 'B \u2192 C \u2192 B \u2192 B'."},
        WalkRow{"the loop of B and C walked from B, before Z that uses it",
                {{"Z", "${B}"}, {"B", "${C}"}, {"C", "${B}"}},
                "Circular reference involving B. Traceback: 'C \u2192 B \u2192 C'."},
        WalkRow{"two references that meet again are no loop",
                {{"A", "${B} ${C}"}, {"C", "${B}"}, {"B", "end"}},
                "decodes"},
        WalkRow{"a loop not through the first name is found from it",
                {{"A", "${B}"}, {"B", "${C}"}, {"C", "${D}"}, {"D", "${B}"}},
                "Circular reference involving B. Traceback: 'B \u2192 C \u2192 D \u2192 B \u2192 B'."}),
    testsupport::rowName);

// Conditions are walked like texts, with their variables as the references. VPN has no definition
// in any row, which does not matter here, because decoding looks only for names that lead back to
// themselves. In the last row IsB is reached from both IsA and IsC, and that is no loop.
TEST(ConditionsBookWalk, RefusesOwnNamesAndLoopsOfConditions) {
    const std::vector<WalkRow> rows{
        {"an empty book", {}, "decodes"},
        {"conditions that test each other",
         {{"IsA", "IsB && VPN == 'on'"}, {"IsB", "IsA"}},
         "Circular reference involving IsA. Traceback: 'IsB \u2192 IsA \u2192 IsB'."},
        {"a condition that tests itself",
         {{"IsA", "IsA || OTHER == 1"}},
         "Variable 'IsA' used within its own initial value."},
        {"IsA using IsB and IsC, and IsC using IsB",
         {{"IsA", "IsB && IsC"}, {"IsC", "IsB"}, {"IsB", "VPN == 'on'"}},
         "decodes"},
    };
    for (const WalkRow& row : rows) {
        EXPECT_EQ(decodingOutcome<ConditionsBook>(dictionaryOfTexts(row.models)), row.outcome) << row.what;
    }
}

// Every name uses the two before it: walking each path again would take longer than the test.
TEST(ExpressionsBookWalk, SharedReferencesAreWalkedOnce) {
    // V00 refers to nothing and V01 only to V00, so from index 2 on there are always two earlier
    // names to use.
    std::vector<std::pair<std::string, std::string>> models{{"V00", "first"}, {"V01", "${V00}"}};
    char name[8];
    for (int index = 2; index < 90; ++index) {
        // The two digits make the sorted order of the names the same as the order of their
        // numbers. A name such as V89 and its closing zero take four of the eight characters.
        std::snprintf(name, sizeof name, "V%02d", index);
        // The number of paths down to V00 grows as a sum of the two before it: 2 from V02, 3 from
        // V03, 5 from V04 and so on.
        models.emplace_back(name, "${" + models[index - 1].first + "} ${" + models[index - 2].first + "}");
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(decodingOutcome<VariablesBook>(dictionaryOfTexts(models)), "decodes");
    // The limit is wide enough for a slow machine, yet far too short for walking each path from
    // V89 on its own. The steady clock is used because changes to the system time do not move it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // V90 uses itself after a reference to V89, whose whole chain is in order. What the walk
    // remembers about the chain must not hide the fault in the new name.
    models.emplace_back("V90", "${V89} ${V90}");
    EXPECT_EQ(decodingOutcome<VariablesBook>(dictionaryOfTexts(models)),
              "Variable 'V90' used within its own initial value.");
}

// These failures come from the values and not from references, so they keep their own types: a
// string in place of the dictionary, a number in place of a text, and a condition that can't be
// parsed.
TEST(ExpressionsBookDecoding, FailuresOfTheValuePassThrough) {
    EXPECT_THROW(VariablesBook::decode(Decoder(PlistValue("text"), {})), DecodingFailure);
    EXPECT_THROW(VariablesBook::decode(Decoder(dictionaryOf({{"A", 1}}), {})), DecodingFailure);
    EXPECT_THROW(ConditionsBook::decode(Decoder(dictionaryOfTexts({{"IsA", "D == 1"}}), {})), ConditionError);
}

TEST(ExpressionsBookDecoding, AKeyReportsTheBookTypeText) {
    // The type text is built from the type of the book's expressions, so neither VariablesBook nor
    // ConditionsBook appears in an error message.
    EXPECT_EQ(plistTypeDescription<VariablesBook>(), "ExpressionsBook<String> (dictionary)");
    EXPECT_EQ(plistTypeDescription<ConditionsBook>(), "ExpressionsBook<ConditionExpression> (dictionary)");

    const KeyedDecodingContainer root(
        dictionaryOf({{"Conditions", dictionaryOfTexts({{"IsA", "IsB"}, {"IsB", "IsA"}})}}), {});
    // Decoded through a key, the loop no longer arrives as an ExpressionError. Its message is
    // wrapped in a configuration error, with the key path before it and the expected type after
    // it.
    EXPECT_EQ(
        configurationErrorOf([&] { root.decodeWithTypeMessage<ConditionsBook>("Conditions"); }),
        "Decoding error at 'Conditions'. Circular reference involving IsA. Traceback: 'IsB \u2192 IsA \u2192 "
        "IsB'.\nExpected type: ExpressionsBook<ConditionExpression> (dictionary).");

    // This container has a path of its own, so the error is placed at General.Variables and not
    // just at Variables.
    const KeyedDecodingContainer general(dictionaryOf({{"Variables", dictionaryOfTexts({{"X", "${X}"}})}}),
                                         {"General"});
    EXPECT_EQ(configurationErrorOf([&] { general.decodeWithTypeMessage<VariablesBook>("Variables"); }),
              "Decoding error at 'General.Variables'. Variable 'X' used within its own initial value."
              "\nExpected type: ExpressionsBook<String> (dictionary).");
}

TEST(ExpressionsBookCoding, ADecodedBookWritesItsModelsAndNoRecords) {
    const PlistValue conditions =
        dictionaryOfTexts({{"HasVPN", "VPN_STATE == 'connected'"}, {"Ready", "HasVPN"}});
    ConditionsBook book = ConditionsBook::decode(Decoder(conditions, {}));
    EXPECT_TRUE(book.registeredExpressions().empty());
    // Gives the book a record before it is encoded. Without one, finding no records in the book
    // that is read back would prove nothing.
    book.registeredExpressions().insert({condition("HasVPN"), "Slides[0]"});

    const PlistValue written = ConditionsBook::encode(book, Encoder());
    const ConditionsBook again = ConditionsBook::decode(Decoder(written, {}));
    EXPECT_EQ(again.models(), book.models()) << xmlOf(written);
    EXPECT_TRUE(again.registeredExpressions().empty());

    // An empty book is written as an empty dictionary and not left out, and that dictionary
    // decodes to an equal book.
    EXPECT_EQ(VariablesBook::encode(VariablesBook(), Encoder()), PlistValue(PlistDictionary()));
    EXPECT_EQ(VariablesBook::decode(Decoder(PlistValue(PlistDictionary()), {})), VariablesBook());
}

TEST(ExpressionsBookRecords, EqualRecordsAreKeptOnce) {
    VariablesBook book;
    // insert() returns whether the record was added. Two records are equal only if both expression
    // and path are, so CHOICE is accepted again at Slides[1] and refused only when its first path
    // comes back.
    EXPECT_TRUE(book.registeredExpressions().insert({"CHOICE", "Slides[0].Containers[0].Components[1]"}));
    EXPECT_TRUE(book.registeredExpressions().insert({"OTHER", "Slides[0].Containers[0].Components[1]"}));
    EXPECT_TRUE(book.registeredExpressions().insert({"CHOICE", "Slides[1]"}));
    EXPECT_FALSE(book.registeredExpressions().insert({"CHOICE", "Slides[0].Containers[0].Components[1]"}));
    EXPECT_EQ(book.registeredExpressions().size(), 3U);

    ConditionsBook conditions;
    EXPECT_TRUE(conditions.registeredExpressions().insert({condition("AB == 1"), "ActionSets[0]"}));
    EXPECT_FALSE(conditions.registeredExpressions().insert({condition("AB == 1"), "ActionSets[0]"}));
    EXPECT_TRUE(conditions.registeredExpressions().insert({condition("AB == 2"), "ActionSets[0]"}));
    EXPECT_TRUE(conditions.registeredExpressions().insert({condition("AB == 1"), "ActionSets[1]"}));
    // Conditions written apart but parsed alike are one condition.
    EXPECT_FALSE(conditions.registeredExpressions().insert({condition("AB  ==   1"), "ActionSets[0]"}));
    EXPECT_EQ(conditions.registeredExpressions().size(), 3U);
}

// Past the first few records of a path the set finds them through a table, and past a few paths
// it finds the path through one; before and after they fill, every record is found, an equal one
// is refused and the order of declaration stays, whether the records of one path come together
// or in turn with others. A copy that adds a record finds every record of the original too.
TEST(ExpressionsBookRecords, ManyRecordsAreFoundKeptOnceAndInOrder) {
    constexpr int count = 300;
    // One path takes all 300 records, three paths take 100 each, and forty take seven or eight
    // each. This tries many records at few paths as well as few records at many paths.
    for (const int pathCount : {1, 3, 40}) {
        SCOPED_TRACE(pathCount);
        // With more than one path, neighbouring records go to different ones: with three paths,
        // record 4 goes to Slides[1].
        const auto pathOf = [&](int i) { return "Slides[" + std::to_string(i % pathCount) + "]"; };
        VariablesBook book;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(book.registeredExpressions().insert({"NAME_" + std::to_string(i), pathOf(i)}));
            // Offers an earlier record again after each insertion, so that refusing is tried at
            // each size on the way up. At i = 0 and 1 this is NAME_0, and at i = 299 it is
            // NAME_149.
            EXPECT_FALSE(
                book.registeredExpressions().insert({"NAME_" + std::to_string(i / 2), pathOf(i / 2)}));
        }
        const auto& records = book.registeredExpressions();
        ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
        int position = 0;
        for (const auto& record : records) {
            EXPECT_EQ(record.expression, "NAME_" + std::to_string(position));
            // The position moves on here, after the line above has used it, so these two checks
            // have to stay in this order.
            EXPECT_EQ(record.codingPath, pathOf(position++));
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(records.contains({"NAME_" + std::to_string(i), pathOf(i)}));
            // The name is known but no record has this path, so a search that looked at the name
            // alone would wrongly find it.
            EXPECT_FALSE(records.contains({"NAME_" + std::to_string(i), pathOf(i + 1) + ".Other"}));
        }
        VariablesBook copy = book;
        EXPECT_TRUE(copy == book);
        // The copy gets a record of its own before the loop, so the refusals that follow are asked
        // of a book that no longer has the same content as the original.
        EXPECT_TRUE(copy.registeredExpressions().insert({"NAME_0", "Slides[0].Other"}));
        for (int i = 0; i < count; ++i) {
            EXPECT_FALSE(copy.registeredExpressions().insert({"NAME_" + std::to_string(i), pathOf(i)}));
        }
        EXPECT_EQ(copy.registeredExpressions().size(), static_cast<std::size_t>(count + 1));
    }
}

// Copies share their models and records until one adds a record; the other never sees it.
TEST(ExpressionsBookRecords, ARecordAddedToACopyStaysInThatCopy) {
    // This book never gets a record itself, so it shows whether one added to a book copied from it
    // finds its way back.
    const VariablesBook named(VariablesBook::Models{{"GREETING", "Hello"}});
    VariablesBook original = named;
    original.registeredExpressions().insert({"CHOICE", "Slides[0]"});
    VariablesBook copy = original;
    copy.registeredExpressions().insert({"OTHER", "Slides[1]"});
    EXPECT_EQ(original.registeredExpressions().size(), 1U);
    EXPECT_EQ(copy.registeredExpressions().size(), 2U);
    EXPECT_TRUE(named.registeredExpressions().empty());

    // Now the original changes after the copy has done so. The two must stay apart in both
    // directions, whichever of them is changed first.
    original.registeredExpressions().insert({"THIRD", "Slides[2]"});
    EXPECT_FALSE(copy.registeredExpressions().contains({"THIRD", "Slides[2]"}));
    EXPECT_FALSE(original.registeredExpressions().contains({"OTHER", "Slides[1]"}));
    EXPECT_EQ(copy.models(), named.models());
    // The models are still equal, so it is the records that make the books differ: equality covers
    // both.
    EXPECT_FALSE(copy == original);

    // Assignment has to keep the books as independent as copying does: a record added to the
    // assigned book leaves the other at two.
    VariablesBook assigned;
    assigned = copy;
    EXPECT_TRUE(assigned == copy);
    assigned.registeredExpressions().insert({"FOURTH", "Slides[3]"});
    EXPECT_EQ(copy.registeredExpressions().size(), 2U);
}

TEST(ExpressionsBookModels, ProtocolModelsShowEveryExpression) {
    // The checks work on models of this general form, so each condition's text and variables must
    // come through unchanged, under the same name.
    const ConditionsBook book({{"Ready", condition("HasVPN && GREETING != ''")}});
    const ExpressionModels models = book.protocolModels();
    ASSERT_EQ(models.size(), 1U);
    EXPECT_EQ(models.at("Ready").variables(), (std::set<std::string>{"GREETING", "HasVPN"}));
    EXPECT_EQ(models.at("Ready").text(), book.models().at("Ready").text());
}

// The check after decoding, run inside a decoding whose registries the test sets up.
class ExpressionsBookCheck : public testing::Test {
protected:
    // The session is a member and so exists before SetUp runs, which gives the registries a
    // decoding to belong to. The two conditions leave VPN_STATE and GREETING open, and a test that
    // wants them to pass has to provide both.
    void SetUp() override {
        ExpressionRegistries::setConditions(
            ConditionsBook({{"HasVPN", condition("VPN_STATE == 'connected'")},
                            {"Ready", condition("HasVPN && GREETING != ''")}}));
    }

    // Puts a new book in place, and that book comes without records. Call this before registering
    // variables, as the tests here do.
    static void defineVariables(VariablesBook::Models models) {
        ExpressionRegistries::setVariables(VariablesBook(std::move(models)));
    }

    static std::string checkOutcome(const std::function<void()>& check) {
        try {
            check();
            return "passes";
        } catch (const ExpressionError& error) {
            // validate() is expected to report each undefined name with its path, so an error of
            // another kind fails the test even if its text is right. EXPECT is needed here,
            // because the ASSERT macros work only in functions that return nothing.
            EXPECT_NE(error.as<ExpressionError::UndefinedVariableAtPath>(), nullptr) << error.message();
            return error.message();
        }
    }

    // The path passed in is where the book itself stands, and a model's name is added to it, as in
    // General.Variables.GREETING. A record is reported at the path stored with it instead.
    static std::string checkVariablesBook() {
        return checkOutcome([] {
            ExpressionRegistries::variables().validate({"General", "Variables"},
                                                       ExpressionRegistries::books());
        });
    }
    static std::string checkConditionsBook() {
        return checkOutcome([] {
            ExpressionRegistries::conditions().validate({"Conditions"}, ExpressionRegistries::books());
        });
    }

    // Keeps one decoding current for the length of a test and ends it with the fixture, so what
    // one test registers does not reach the next.
    DecodingSession m_session;
};

TEST_F(ExpressionsBookCheck, EmptyBooksPass) {
    // SetUp's conditions use names that nobody has defined yet, so the conditions book has to be
    // replaced before the check can pass.
    ExpressionRegistries::setConditions(ConditionsBook());
    EXPECT_EQ(checkVariablesBook(), "passes");
    EXPECT_EQ(checkConditionsBook(), "passes");
}

TEST_F(ExpressionsBookCheck, NamedVariablesNeedTheirNamesDeclared) {
    // Both names lead to the undeclared USER_NAME, WHO by way of GREETING. The failure is reported
    // at GREETING, whose text holds the name.
    defineVariables({{"GREETING", "Hello ${USER_NAME}"}, {"WHO", "${GREETING}!"}});
    EXPECT_EQ(checkVariablesBook(),
              "Undefined variable in expression at 'General.Variables.GREETING'. Use of undefined variable "
              "'USER_NAME' in condition [ Hello ${USER_NAME} ].");

    // A registered variable is a record in the book, and its expression counts as a declared name.
    // The check asks for the books again, so it sees the new name.
    ExpressionRegistries::registerVariable("USER_NAME", "General.USER_NAME");
    EXPECT_EQ(checkVariablesBook(), "passes");
}

TEST_F(ExpressionsBookCheck, NamedExpressionsComeBeforeRecordsAndStopAtTheFirstFailure) {
    defineVariables({{"WHO", "${NOBODY}"}});
    ExpressionRegistries::registerVariable("A_${NOPE}", "Slides[0].Containers[0].Components[2]");
    EXPECT_EQ(
        checkVariablesBook(),
        "Undefined variable in expression at 'General.Variables.WHO'. Use of undefined variable 'NOBODY' in "
        "condition [ ${NOBODY} ].");

    // With no named variable left, the record is what fails. It is registered a second time
    // because the book was replaced, and the error now carries the record's own path.
    defineVariables({});
    ExpressionRegistries::registerVariable("A_${NOPE}", "Slides[0].Containers[0].Components[2]");
    EXPECT_EQ(checkVariablesBook(),
              "Undefined variable in expression at 'Slides[0].Containers[0].Components[2]'. Use of undefined "
              "variable 'NOPE' in condition [ A_${NOPE} ].");
}

TEST_F(ExpressionsBookCheck, ConditionsMayUseConditionsVariablesAndDeclaredNames) {
    // GREETING is now defined, which leaves VPN_STATE as the only open name. HasVPN holds it, so
    // the path ends in HasVPN and not in Ready, which merely uses HasVPN.
    defineVariables({{"GREETING", "Hello"}});
    EXPECT_EQ(
        checkConditionsBook(),
        "Undefined variable in expression at 'Conditions.HasVPN'. Use of undefined variable 'VPN_STATE' in "
        "condition [ VPN_STATE == 'connected' ].");

    // VPN_STATE is registered as a variable, yet it is the conditions that pass because of it: the
    // names declared in the variables book serve the checks of both books.
    ExpressionRegistries::registerVariable("VPN_STATE", "Slides[1].Containers[0].Components[2]");
    EXPECT_EQ(checkConditionsBook(), "passes");
    // The record VPN_STATE is itself checked as a text here. It contains no reference, so nothing
    // in it can be undefined.
    EXPECT_EQ(checkVariablesBook(), "passes");
}

TEST_F(ExpressionsBookCheck, ANamedVariableMayNotUseANamedCondition) {
    // VPN_STATE is declared below, so a missing name inside HasVPN can't be the cause. What fails
    // is that a text refers to a condition at all.
    defineVariables({{"STATUS", "VPN: ${HasVPN}"}});
    ExpressionRegistries::registerVariable("VPN_STATE", "Slides[0]");
    EXPECT_EQ(checkVariablesBook(), "Undefined variable in expression at 'General.Variables.STATUS'. Use of "
                                    "undefined variable 'HasVPN' in "
                                    "condition [ VPN: ${HasVPN} ].");
}

TEST_F(ExpressionsBookCheck, RecordedConditionsAreCheckedByTheBookThatHoldsThem) {
    // GREETING is only declared by a record here and has no text of its own. For a condition that
    // is enough, so Ready is satisfied once both names are registered.
    ExpressionRegistries::registerVariable("VPN_STATE", "Slides[0]");
    ExpressionRegistries::registerVariable("GREETING", "Slides[1]");
    // Ready holds, so UNKNOWN is the one name that can fail. The error gives the record's path,
    // ActionSets[0], and quotes the whole recorded condition in its parsed form, with 1 written as
    // 1.0.
    ExpressionRegistries::registerCondition(condition("Ready && UNKNOWN == 1"), "ActionSets[0]");
    EXPECT_EQ(checkConditionsBook(), "Undefined variable in expression at 'ActionSets[0]'. Use of undefined "
                                     "variable 'UNKNOWN' in condition "
                                     "[ Ready && UNKNOWN == 1.0 ].");
}

} // namespace
} // namespace vestril::config::test

/*
 * Decodes a small item with an optional condition key and checks what the key holds, what it
 * writes back and what the conditions book recorded. A test that looks at records opens a
 * DecodingSession before it decodes, because the book is reached through that session. The book is
 * then read either through ExpressionRegistries while the session is open or from the context that
 * finish() returns. Records are compared as pairs of condition text and item path, in registration
 * order.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/ConditionKeyWrapper.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

// Both keys are optional, so a test can leave either one out and still get a decoded item.
struct ConditionedTextItem : KeysCodableItem<ConditionedTextItem> {
    static std::string simpleTypeName() { return "Text"; }

    KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
    Key<std::string> text{this, "Text", "", optional};
};

using Records = std::vector<std::pair<std::string, std::string>>;

// The records of the conditions book, as condition text and path.
Records recordsOf(const ConditionsBook& book) {
    // The text comes from the parsed expression, not from the input: a condition given as
    // FIRST_ONE == 1 appears here as FIRST_ONE == 1.0.
    Records records;
    for (const auto& record : book.registeredExpressions()) {
        records.emplace_back(record.expression.text(), record.codingPath);
    }
    return records;
}

ConditionedTextItem decodeAtComponent(const PlistValue& dictionary) {
    return ConditionedTextItem::decode(Decoder(dictionary, componentPath()));
}

// Spelled out by hand so that the rendering of the path is checked too. It must change together
// with componentPath().
const std::string componentPathText = "Slides[0].Containers[0].Components[1]";

struct ConditionRow {
    const char* what;
    PlistValue dictionary;
    std::string outcome; // "decodes" or the message
    // Empty when no condition was given and also when decoding failed.
    Records records;

    // GoogleTest finds this overload by argument-dependent lookup and prints the row's name in
    // place of its bytes.
    friend void PrintTo(const ConditionRow& row, std::ostream* out) { *out << row.what; }
};

class ConditionKeyDecoding : public testing::TestWithParam<ConditionRow> {};

TEST_P(ConditionKeyDecoding, RecordsEveryPresentConditionAtTheItemPath) {
    const ConditionRow& row = GetParam();
    // A new session for each row keeps the records of one row out of the next.
    DecodingSession session;
    std::string outcome = "decodes";
    try {
        const ConditionedTextItem item = decodeAtComponent(row.dictionary);
        // The path is that of the item, without the key's name, and it is set even when the
        // condition is absent. Error messages, in contrast, end in ".Condition".
        EXPECT_EQ(item.condition->decodingPath(), componentPathText);
        // Among the rows that decode, a condition is present exactly when a record is expected, so
        // the expected records also tell whether a value was given.
        EXPECT_EQ(item.condition->wasGivenValueWhileDecoding(), !row.records.empty());
        EXPECT_EQ(item.condition->rawValue().has_value(), !row.records.empty());
    } catch (const ConfigurationError& error) {
        outcome = error.description();
    }
    EXPECT_EQ(outcome, row.outcome) << row.what;
    // Checked after the catch so that failing rows are covered as well: a refused condition must
    // leave no record behind.
    EXPECT_EQ(recordsOf(ExpressionRegistries::conditions()), row.records) << row.what;
}

// Decoding checks the form of a condition, not whether its names exist, so NOBODY_KNOWS is
// accepted and recorded. D is refused because a standard variable name needs at least two
// characters.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConditionKeyDecoding,
    testing::Values(
        ConditionRow{"no condition", dictionaryOf({{"Text", "Hi"}}), "decodes", {}},
        ConditionRow{"a valid condition",
                     dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}),
                     "decodes",
                     {{"VPN_STATE == 'on'", componentPathText}}},
        ConditionRow{"a condition on a name that nothing declares",
                     dictionaryOf({{"Condition", "NOBODY_KNOWS"}}),
                     "decodes",
                     {{"NOBODY_KNOWS", componentPathText}}},
        ConditionRow{
            "a text the evaluator refuses",
            dictionaryOf({{"Condition", "D == 1"}}),
            "Decoding error at 'Slides[0].Containers[0].Components[1].Condition'. Invalid variable name or "
            "element: \"D\".\nExpected type: string.",
            {}},
        ConditionRow{
            "a condition that is no text",
            dictionaryOf({{"Condition", true}}),
            "Decoding error at 'Slides[0].Containers[0].Components[1].Condition'. The data couldn't be read "
            "because it isn't in the correct format.\nExpected type: string.",
            {}}),
    testsupport::rowName);

TEST(ConditionKeyWrapper, IsCreatedWithoutAConditionAndOptional) {
    // Name and requirement come from the field's declaration and are there before any decoding;
    // value and path stay empty until then.
    const ConditionedTextItem item;
    EXPECT_EQ(item.condition->name(), ConfigCodingKey("Condition"));
    EXPECT_EQ(item.condition->requirement(), KeyRequirement(RequirementType::optional));
    EXPECT_FALSE(item.condition->rawValue());
    EXPECT_FALSE(item.condition->valueWasSet());
    EXPECT_FALSE(item.condition->wasGivenValueWhileDecoding());
    EXPECT_EQ(item.condition->decodingPath(), "");
}

TEST(ConditionKeyWrapper, WritesBackOnlyAGivenCondition) {
    DecodingSession session;
    const ConditionedTextItem without = decodeAtComponent(dictionaryOf({{"Text", "Hi"}}));
    EXPECT_EQ(ConditionedTextItem::encode(without, Encoder()), dictionaryOf({{"Text", "Hi"}}));

    // Text is left out of this input, and its default "" must not turn up in the encoded
    // dictionary.
    const ConditionedTextItem with = decodeAtComponent(dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}));
    EXPECT_EQ(ConditionedTextItem::encode(with, Encoder()),
              dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}));
}

TEST(ConditionKeyWrapper, AnItemDecodedTwiceAtOnePathIsRecordedOnce) {
    DecodingSession session;
    decodeAtComponent(dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}));
    decodeAtComponent(dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}));
    // Same path but another text, so this one adds a second record: a duplicate is a match of text
    // and path together.
    decodeAtComponent(dictionaryOf({{"Condition", "VPN_STATE == 'off'"}}));
    EXPECT_EQ(recordsOf(ExpressionRegistries::conditions()),
              (Records{{"VPN_STATE == 'on'", componentPathText}, {"VPN_STATE == 'off'", componentPathText}}));
}

class SuffixPlugin : public Plugin {
public:
    // The added mark would make any use of the fillers visible in the value.
    std::string processText(std::string text) const override { return text + "!"; }
};

TEST(ConditionKeyWrapper, ReadingTheConditionTwiceGivesEqualValuesWhateverTheFillers) {
    const ConditionedTextItem item = decodeAtComponent(dictionaryOf({{"Condition", "VPN_STATE == 'on'"}}));
    const PluginList fillers{std::make_shared<SuffixPlugin>()};
    const auto first = item.condition->wrappedValue(fillers);
    const auto second = item.condition->wrappedValue(fillers);
    // Needed because two empty optionals would also compare equal below.
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, item.condition->rawValue());
}

TEST(ConditionKeyWrapper, EachDecodingOfTheConfigurationHasItsOwnRecords) {
    std::shared_ptr<DecodingContext> first;
    {
        DecodingSession session;
        decodeAtComponent(dictionaryOf({{"Condition", "FIRST_ONE == 1"}}));
        // The context is taken while the session is still open and outlives it through the shared
        // pointer.
        first = session.finish();
    }
    EXPECT_EQ(recordsOf(*first->conditions), (Records{{"FIRST_ONE == 1.0", componentPathText}}));

    std::shared_ptr<DecodingContext> second;
    {
        DecodingSession session;
        // The book is replaced before decoding, so the record made next lands in the book that
        // holds the IsOn model.
        ExpressionRegistries::setConditions(
            ConditionsBook(ConditionsBook::Models{{"IsOn", ConditionExpression::parse("ON_STATE")}}));
        ConditionedTextItem::decode(
            Decoder(dictionaryOf({{"Condition", "IsOn"}}), {"ActionSets", ConfigCodingKey::index(0)}));
        second = session.finish();
    }
    // The record keeps the name as written, IsOn, and not the ON_STATE expression that the model
    // stands for.
    EXPECT_EQ(recordsOf(*second->conditions), (Records{{"IsOn", "ActionSets[0]"}}));
    EXPECT_EQ(second->conditions->models().size(), 1U);
    // Read again to show that the second decoding left the first context's records untouched.
    EXPECT_EQ(recordsOf(*first->conditions), (Records{{"FIRST_ONE == 1.0", componentPathText}}));

    // Outside a decoding nothing is recorded.
    decodeAtComponent(dictionaryOf({{"Condition", "OUTSIDE == 1"}}));
    EXPECT_EQ(recordsOf(*second->conditions), (Records{{"IsOn", "ActionSets[0]"}}));
}

} // namespace
} // namespace vestril::config::test

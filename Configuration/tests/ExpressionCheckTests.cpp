/*
 * Checks how expressions are searched for undefined variables and how names of models are expanded
 * to the plain names they reach. checkVariables follows names through the models, accepts a name
 * without a model if it is registered, and otherwise throws an error that quotes the expression in
 * which the name stands; outcomeOf turns this into a string to compare. The same checks run
 * against plain maps of models and against RegisteredExpressionBooks, which keep conditions,
 * variables and declared names apart. The last tests decode conditions from property list values
 * and look at the stored text and the error messages.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Variables/ConditionExpression.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Expressions.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

// "passes" or the message of the failure.
template <class Check> std::string outcomeOf(Check check) {
    // Only an ExpressionError becomes text. An exception of an unrelated type leaves the function
    // and fails the test, so it can't be mistaken for an expected outcome.
    try {
        check();
        return "passes";
    } catch (const ExpressionError& error) {
        return error.message();
    }
}

ConditionExpression condition(const std::string& text) {
    return ConditionExpression::parse(text);
}

// One call of checkVariables: the models map names to further texts that are searched in turn,
// while a registered name counts as defined and leads no further.
struct TextCheckCase {
    std::string text;
    std::map<std::string, std::string> models;
    std::set<std::string> registered;
    std::string outcome;
};

TEST(ExpressionCheck, TextsAgainstModelsAndRegisteredNames) {
    const std::vector<TextCheckCase> cases{
        {"Hello ${NAME}", {}, {"NAME"}, "passes"},
        {"Hello ${NAME}", {}, {}, "Use of undefined variable 'NAME' in condition [ Hello ${NAME} ]."},
        {"no names", {}, {}, "passes"},
        // A model's own names are checked in turn; the failure names the model's text.
        {"${A}", {{"A", "x ${B}"}}, {}, "Use of undefined variable 'B' in condition [ x ${B} ]."},
        {"${A}", {{"A", "x ${B}"}}, {"B"}, "passes"},
        {"${A} ${B}", {{"A", "${B}"}, {"B", "b"}}, {}, "passes"},
        // A name that is both a model and registered counts as a model.
        {"${A}", {{"A", "${Z}"}}, {"A"}, "Use of undefined variable 'Z' in condition [ ${Z} ]."},
        // The empty name.
        {"${}", {}, {}, "Use of undefined variable '' in condition [ ${} ]."},
        {"${}", {}, {""}, "passes"},
        {"${}", {{"", "v"}}, {}, "passes"},
        // Models that refer to each other are checked once each, and the check ends.
        {"${A}", {{"A", "${B}"}, {"B", "${A}"}}, {}, "passes"},
        {"${A}",
         {{"A", "${B}"}, {"B", "${A} ${C}"}},
         {},
         "Use of undefined variable 'C' in condition [ ${A} ${C} ]."},
        {"${A}", {{"A", "${A}"}}, {}, "passes"},
    };
    for (const auto& c : cases) {
        const ExpressionModels models = expressionModels(c.models);
        // Take the case where A is "${B}" and B is "${A} ${C}". The check goes from A to B, meets
        // A again and passes over it, then finds that C is neither a model nor registered. The
        // message quotes B's text, where C stands, and not the "${A}" that was passed in.
        EXPECT_EQ(outcomeOf([&] { checkVariables(c.text, models, c.registered); }), c.outcome) << c.text;
    }
}

TEST(ExpressionCheck, ConditionsAgainstModels) {
    // CanVote needs both registered names: CITIZEN stands in its own condition, and AGE is reached
    // through IsAdult.
    const ExpressionModels models = expressionModels(std::map<std::string, ConditionExpression>{
        {"IsAdult", condition("AGE >= 18")},
        {"CanVote", condition("IsAdult && CITIZEN == true")},
    });
    EXPECT_EQ(outcomeOf([&] { checkVariables(condition("CanVote"), models, {"AGE", "CITIZEN"}); }), "passes");
    EXPECT_EQ(outcomeOf([&] {
                  checkVariables(condition("CanVote || VIP"), models, {"AGE", "CITIZEN"});
              }),
              "Use of undefined variable 'VIP' in condition [ CanVote || VIP ].");
    // The undefined name is inside the model, so the message shows the condition of CanVote and
    // not the bare name that was checked.
    EXPECT_EQ(outcomeOf([&] { checkVariables(condition("CanVote"), models, {"AGE"}); }),
              "Use of undefined variable 'CITIZEN' in condition [ IsAdult && CITIZEN == true ].");
}

// A condition and the names that remain once each name with a model has been replaced by the names
// its model uses.
struct ResolveCase {
    std::string condition;
    std::set<std::string> resolved;
};

TEST(ExpressionCheck, ResolvedVariablesExpandModels) {
    const ExpressionModels models = expressionModels(std::map<std::string, ConditionExpression>{
        {"CC", condition("XX > 1 && YY < 2")},
        {"DD", condition("CC || ZZ == 'z'")},
        {"LOOP1", condition("LOOP2 && L1")},
        {"LOOP2", condition("LOOP1 && L2")},
    });
    // DD expands to CC and ZZ, and CC to XX and YY, while WW has no model and stays as it is. From
    // LOOP1 the walk reaches LOOP2, meets LOOP1 again and stops, so the result holds L1 and L2 but
    // neither of the loop's own names.
    const std::vector<ResolveCase> cases{
        {"CC", {"XX", "YY"}},
        {"XX > 3", {"XX"}},
        {"DD && WW", {"XX", "YY", "ZZ", "WW"}},
        {"CC && DD && XX == 0", {"XX", "YY", "ZZ"}},
        // Models that refer to each other end with the plain names they reach.
        {"LOOP1", {"L1", "L2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolvedVariables(condition(c.condition), models), c.resolved) << c.condition;
    // Texts expand in the same way: A gives C, and B stays. Neither B nor C is registered
    // anywhere, because resolving only collects names and does not judge whether they are defined.
    EXPECT_EQ(resolvedVariables(std::string("${A}${B}"), expressionModels(VariableValues{{"A", "${C}"}})),
              (std::set<std::string>{"B", "C"}));
}

TEST(ExpressionCheck, ModelsSharedManyTimesOverStayCheap) {
    // Each model uses the next one twice: 2^80 paths, 81 models.
    VariableValues values;
    // D0 is "${D1} ${D1}", and so on up to D79, which names D80 twice. A walk that did not
    // remember the models it had visited would follow each path separately and not end in any
    // useful time.
    for (int index = 0; index < 80; ++index)
        values["D" + std::to_string(index)] =
            "${D" + std::to_string(index + 1) + "} ${D" + std::to_string(index + 1) + "}";
    values["D80"] = "${END}";
    const ExpressionModels models = expressionModels(values);
    // The only plain name stands at the far end of the chain, so the check has to get through all
    // 81 models to report it.
    EXPECT_EQ(outcomeOf([&] { checkVariables(std::string("${D0}"), models, {}); }),
              "Use of undefined variable 'END' in condition [ ${END} ].");
    EXPECT_EQ(outcomeOf([&] { checkVariables(std::string("${D0}"), models, {"END"}); }), "passes");
    EXPECT_EQ(resolvedVariables(std::string("${D0}"), models), std::set<std::string>{"END"});
}

// An optional passed as an expression shows an empty text and no variables, whether or not it
// holds a value. The checks on the present values therefore pass because they see no names,
// although UNDEFINED_NAME is not defined.
TEST(ExpressionCheck, OptionalsAnswerWithNothing) {
    const std::optional<ConditionExpression> absent;
    const std::optional<ConditionExpression> present = condition("UNDEFINED_NAME == 1");
    const std::optional<std::string> presentText = std::string("${UNDEFINED_NAME}");
    for (const AnyExpression& expression :
         {AnyExpression(absent), AnyExpression(present), AnyExpression(presentText)}) {
        EXPECT_EQ(expression.text(), "");
        EXPECT_EQ(expression.variables(), std::set<std::string>{});
    }
    // With this model UNDEFINED_NAME would lead on to MISSING, so the check of the present
    // condition would fail if its names were read.
    const ExpressionModels models = expressionModels(VariableValues{{"UNDEFINED_NAME", "${MISSING}"}});
    EXPECT_EQ(outcomeOf([&] { checkVariables(present, models, {}); }), "passes");
    EXPECT_EQ(outcomeOf([&] { checkVariables(absent, models, {}); }), "passes");
    EXPECT_EQ(outcomeOf([&] { checkVariables(present, RegisteredExpressionBooks()); }), "passes");
    EXPECT_EQ(outcomeOf([&] { checkVariables(presentText, RegisteredExpressionBooks()); }), "passes");
    EXPECT_EQ(resolvedVariables(present, models), std::set<std::string>{});
    EXPECT_EQ(resolvedVariables(absent, models), std::set<std::string>{});
}

// Books as a configuration gives them to the checks.
class ExpressionRegisteredBooks : public ::testing::Test {
protected:
    // Ready uses a condition and a variable, so checking it crosses both books: HasVPN leads to
    // VPN_STATE and GREETING to USER_NAME, and both of these are in m_declared.
    std::map<std::string, ConditionExpression> m_conditions{{"HasVPN", condition("VPN_STATE == 'connected'")},
                                                            {"Ready", condition("HasVPN && GREETING != ''")}};
    VariableValues m_variables{{"GREETING", "Hello ${USER_NAME}"}, {"WHO", "${GREETING}!"}};
    std::set<std::string> m_declared{"USER_NAME", "VPN_STATE"};

    // Builds new books from the members at each call, so a test can change a member first and see
    // the effect in its next check.
    RegisteredExpressionBooks books() const {
        return RegisteredExpressionBooks(expressionModels(m_conditions), expressionModels(m_variables),
                                         m_declared);
    }
};

TEST_F(ExpressionRegisteredBooks, ConditionsMayUseConditionsAndVariables) {
    // The message quotes the parsed condition and not the text as typed, so the 1 in the last case
    // comes back as 1.0.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ready", "passes"},
        {"HasVPN && WHO == 'x' && USER_NAME == 'ada'", "passes"},
        {"UNKNOWN == 1", "Use of undefined variable 'UNKNOWN' in condition [ UNKNOWN == 1.0 ]."},
    };
    for (const auto& [text, outcome] : cases)
        EXPECT_EQ(outcomeOf([&] { checkVariables(condition(text), books()); }), outcome) << text;

    // Ready still names only known things. VPN_STATE is reached through HasVPN, so the message
    // quotes the condition of HasVPN.
    m_declared.erase("VPN_STATE");
    EXPECT_EQ(outcomeOf([&] { checkVariables(condition("Ready"), books()); }),
              "Use of undefined variable 'VPN_STATE' in condition [ VPN_STATE == 'connected' ].");
}

// A text is checked against the variables and the declared names only. HasVPN exists as a named
// condition, yet in a text it counts as undefined.
TEST_F(ExpressionRegisteredBooks, TextsMayUseVariablesButNoConditions) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"${WHO} ${USER_NAME}", "passes"},
        {"${HasVPN}", "Use of undefined variable 'HasVPN' in condition [ ${HasVPN} ]."},
        {"${OTHER}", "Use of undefined variable 'OTHER' in condition [ ${OTHER} ]."},
    };
    for (const auto& [text, outcome] : cases)
        EXPECT_EQ(outcomeOf([&] { checkVariables(text, books()); }), outcome) << text;

    // WHO leads to GREETING and GREETING to USER_NAME, so the message quotes GREETING's text, two
    // steps away from the text that was checked.
    m_declared.erase("USER_NAME");
    EXPECT_EQ(outcomeOf([&] { checkVariables(std::string("${WHO}"), books()); }),
              "Use of undefined variable 'USER_NAME' in condition [ Hello ${USER_NAME} ].");
}

TEST_F(ExpressionRegisteredBooks, ResolvedVariablesExpandTheNamedConditions) {
    // These models hold the conditions without the variables, so GREETING stays in the result as a
    // plain name and is not expanded to USER_NAME.
    const ExpressionModels named = books().namedConditions();
    EXPECT_EQ(condition("Ready || XX == 1").resolvedVariables(named),
              (std::set<std::string>{"VPN_STATE", "GREETING", "XX"}));
    EXPECT_EQ(condition("XX == 1").resolvedVariables(named), std::set<std::string>{"XX"});
    // Without models nothing is expanded, and the name Ready is itself the result.
    EXPECT_EQ(condition("Ready").resolvedVariables({}), std::set<std::string>{"Ready"});
    EXPECT_EQ(outcomeOf([&] { checkVariables(condition("Ready"), RegisteredExpressionBooks()); }),
              "Use of undefined variable 'Ready' in condition [ Ready ].");
}

// Books made from a variables book read its records' names where the book keeps them: names
// repeated at many paths count once, and the books keep what they read when the book takes more
// records or goes away.
TEST(ExpressionBooksOfAVariablesBook, DeclaredNamesAreTheRecordsNames) {
    // Held by a pointer so that the test can destroy the book while the books made from it live
    // on.
    auto book = std::make_unique<VariablesBook>(VariablesBook::Models{{"GREETING", "Hello"}});
    // Makes 2000 records with only 40 different names, each of them at 50 paths.
    for (int slide = 0; slide < 50; ++slide) {
        for (int item = 0; item < 40; ++item) {
            book->registeredExpressions().insert(
                {"CHOICE-" + std::to_string(item), "Slides[" + std::to_string(slide) + "]"});
        }
    }
    // The empty name is a name like the others and has to be found among the declared ones.
    book->registeredExpressions().insert({"", "Slides[0]"});
    const RegisteredExpressionBooks books({}, *book);
    // Inserted after the books were made, so LATER must stay unknown to them.
    book->registeredExpressions().insert({"LATER", "Slides[1]"});
    book.reset();

    for (int item = 0; item < 40; ++item) {
        EXPECT_TRUE(books.declaredVariables().contains("CHOICE-" + std::to_string(item))) << item;
    }
    EXPECT_TRUE(books.declaredVariables().contains(""));
    // CHOICE-40 is one past the last index and CHOICE is only the start of a name, so the lookup
    // has to match whole names. GREETING is a model and not a record: it isn't declared, though a
    // condition may use it.
    for (const std::string absent : {"CHOICE-40", "CHOICE", "LATER", "GREETING"}) {
        EXPECT_FALSE(books.declaredVariables().contains(absent)) << absent;
    }
    EXPECT_TRUE(books.conditionOperandNames().contains("GREETING"));
    EXPECT_EQ(outcomeOf([&] { checkVariables(condition("CHOICE-39 == 1 || GREETING == 'x'"), books); }),
              "passes");
    EXPECT_EQ(outcomeOf([&] { checkVariables(std::string("${LATER}"), books); }),
              "Use of undefined variable 'LATER' in condition [ ${LATER} ].");
}

PlistValue dictionaryOf(const std::string& key, PlistValue value) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign(key, std::move(value));
    return PlistValue(dictionary);
}

// The container of an item dictionary at Slides[0].Containers[0].Components[1].
KeyedDecodingContainer itemContainer(PlistValue conditionValue) {
    return Decoder(dictionaryOf("Condition", std::move(conditionValue)),
                   {ConfigCodingKey("Slides"), ConfigCodingKey::index(0), ConfigCodingKey("Containers"),
                    ConfigCodingKey::index(0), ConfigCodingKey("Components"), ConfigCodingKey::index(1)})
        .keyedContainer();
}

// Returns the error that decoding the value as a condition throws, or nothing if it succeeds. The
// call with the type message is the one that puts the expected type after the cause.
std::optional<ConfigurationError> decodingFailure(PlistValue conditionValue) {
    try {
        itemContainer(std::move(conditionValue))
            .decodeIfPresentWithTypeMessage<ConditionExpression>("Condition");
    } catch (const ConfigurationError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(ExpressionConditionCoding, DecodesAndEncodesItsText) {
    // Parsing brings the text into one form: the outer and doubled spaces go and 40 becomes 40.0,
    // while the brackets stay. The decoded condition keeps this form and not the text it was
    // given.
    const auto decoded = itemContainer(PlistValue("  AGE >  40 && (NAME == 'Ada')"))
                             .decodeWithTypeMessage<ConditionExpression>("Condition");
    EXPECT_EQ(decoded.text(), "AGE > 40.0 && (NAME == 'Ada')");
    EXPECT_EQ(decoded.variables(), (std::set<std::string>{"AGE", "NAME"}));
    // Equality follows the parsed form, so the spacing of the original makes no difference, but
    // another number does.
    EXPECT_EQ(decoded, condition("AGE > 40 && (NAME == 'Ada')"));
    EXPECT_NE(decoded, condition("AGE > 41 && (NAME == 'Ada')"));

    const PlistValue encoded = encodeValue(decoded);
    ASSERT_NE(encoded.asString(), nullptr);
    EXPECT_EQ(*encoded.asString(), "AGE > 40.0 && (NAME == 'Ada')");
    // The encoded text has 40.0 where the source had 40, and it must still decode to an equal
    // condition.
    EXPECT_EQ(Decoder(encoded).decode<ConditionExpression>(), decoded);

    EXPECT_EQ(plistTypeDescription<ConditionExpression>(), "string");
    // An optional condition is described like the condition itself, so an error message reads the
    // same for both.
    EXPECT_EQ(plistTypeDescription<std::optional<ConditionExpression>>(), "string");
}

TEST(ExpressionConditionCoding, FailuresNameTheKeyPathAndTheTypeText) {
    const std::string path = "Slides[0].Containers[0].Components[1].Condition";
    // The causes differ: a variable name that is refused, an apostrophe inside a quotation, and a
    // number where a string is needed. In all three the key path and the line with the expected
    // type stay the same.
    EXPECT_EQ(decodingFailure(PlistValue("A == 1")),
              ConfigurationError::decodingError(
                  path, "Invalid variable name or element: \"A\".\nExpected type: string."));
    EXPECT_EQ(
        decodingFailure(PlistValue("NAME == 'it's'")),
        ConfigurationError::decodingError(path, "Invalid string quotation: 'it's'.\nExpected type: string."));
    EXPECT_EQ(
        decodingFailure(PlistValue(3)),
        ConfigurationError::decodingError(
            path,
            "The data couldn't be read because it isn't in the correct format.\nExpected type: string."));
}

} // namespace
} // namespace vestril::config

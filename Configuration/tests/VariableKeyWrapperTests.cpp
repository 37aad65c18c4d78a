/*
 * Checks that decoding an item declares the variable names its keys provide, and that expressions
 * using those names are then accepted. Each wrapped key has a transform that turns its value into
 * a list of names, and decoding registers them in the variables book under the path of the item.
 * The DecodingSession holds the state all this shares: it has to be open before an item is
 * decoded, and the registries are read while it still is. Small item types with different
 * transforms serve as the subjects, first in a table of rows and then in tests of single rules.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/VariableKeyWrapper.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Configuration/Variables/Placeholders.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

using Text = VariableKeyWrapper<std::string>;
using OptionalText = VariableKeyWrapper<std::optional<std::string>>;
using ReadingPaths = std::optional<std::map<std::string, std::string>>;

// The arguments of a key are its owner, name, default value, requirement and transform. Here the
// value itself is the one declared name.
struct TextInputItem : KeysCodableItem<TextInputItem> {
    static std::string simpleTypeName() { return "Text"; }
    KeyField<Text> variable{this, "Variable", "", required, Text::singleNameTransform};
};

// Has the same key as the text input, but its transform gives no names. Decoding must still read
// and require the value.
struct CheckboxesItem : KeysCodableItem<CheckboxesItem> {
    static std::string simpleTypeName() { return "Checkboxes"; }
    KeyField<Text> variable{this, "Variable", "", required, Text::noNameTransform};
};

// The value is optional, so a missing key leaves nullopt and declares nothing. A plain string
// would give its default "" as a name instead.
struct ExecuteCommandItem : KeysCodableItem<ExecuteCommandItem> {
    static std::string simpleTypeName() { return "ExecuteCommand"; }
    KeyField<OptionalText> variable{this, "Variable", std::nullopt, optional,
                                    OptionalText::optionalNameTransform};
};

// The declared name is derived from the value and differs from it: "Data Backup" declares
// DATA_BACKUP_INSTALLATION_STATE.
struct AppMonitorItem : KeysCodableItem<AppMonitorItem> {
    static std::string simpleTypeName() { return "App"; }
    KeyField<Text> name{this, "Name", "", required, installationStateVariableName};
};

// Used as the transform of the reading paths: the keys of the map are the variable names, and the
// paths behind them play no part. A map iterates in key order, so ORDER_ID is declared before
// STATUS even if the dictionary lists STATUS first.
std::vector<std::string> readingPathNames(const ReadingPaths& paths) {
    std::vector<std::string> names;
    if (paths) {
        for (const auto& [name, path] : *paths) {
            names.push_back(name);
        }
    }
    return names;
}

struct RequestItem : KeysCodableItem<RequestItem> {
    static std::string simpleTypeName() { return "APIRequestItem"; }
    KeyField<VariableKeyWrapper<ReadingPaths>> readingPaths{this, "VariableReadingPaths", std::nullopt,
                                                            optional, readingPathNames};
};

using Records = std::vector<std::pair<std::string, std::string>>;

// Copies the records into plain pairs in the order of the book, so that a test can compare them
// with a list written in braces, order included.
Records declaredRecords() {
    Records records;
    for (const auto& record : ExpressionRegistries::variables().registeredExpressions()) {
        records.emplace_back(record.expression, record.codingPath);
    }
    return records;
}

// Hides the item type behind one function type, so that a single table can hold rows for different
// items. The decoded item is dropped, as only the exception and the registered names matter.
template <class Item> std::function<void(const PlistValue&, const CodingPath&)> decoding() {
    return
        [](const PlistValue& dictionary, const CodingPath& path) { Item::decode(Decoder(dictionary, path)); };
}

// Each path that needs it has its text form beside it. Names are joined by dots, and an index
// follows its name in brackets without a dot.
const CodingPath inputPath{"Slides",     ConfigCodingKey::index(1), "Containers", ConfigCodingKey::index(0),
                           "Components", ConfigCodingKey::index(2)};
const std::string inputPathText = "Slides[1].Containers[0].Components[2]";
const CodingPath actionPath{"ActionSets", ConfigCodingKey::index(0), "Actions", ConfigCodingKey::index(2)};
const std::string actionPathText = "ActionSets[0].Actions[2]";
const CodingPath monitorPath{"Monitoring", "Monitors", ConfigCodingKey::index(0)};
const CodingPath requestPath{"APIRequests", "Models", "Order"};

struct DeclarationRow {
    const char* what;
    std::function<void(const PlistValue&, const CodingPath&)> decode;
    PlistValue dictionary;
    CodingPath path;
    std::string outcome; // "decodes" or the message
    // Expected in the order of registration; empty for a failed decoding as well as for an item
    // that declares nothing.
    Records declared;

    friend void PrintTo(const DeclarationRow& row, std::ostream* out) { *out << row.what; }
};

class VariableKeyDeclarations : public testing::TestWithParam<DeclarationRow> {};

TEST_P(VariableKeyDeclarations, RegisterWhatTheTransformGivesAtTheItemPath) {
    const DeclarationRow& row = GetParam();
    // A session of its own for each row keeps the names of one row out of the next. It must stay
    // open until declaredRecords has read the book.
    DecodingSession session;
    std::string outcome = "decodes";
    try {
        row.decode(row.dictionary, row.path);
    } catch (const ConfigurationError& error) {
        outcome = error.description();
    }
    EXPECT_EQ(outcome, row.outcome) << row.what;
    // Checked after a failure too: an item that could not be decoded must not leave a name behind.
    EXPECT_EQ(declaredRecords(), row.declared) << row.what;
}

// Three rows tell apart what looks alike. A missing required variable is an error, an empty one
// declares the empty name, and a missing optional one declares nothing. A record carries the path
// of the item, without the key, while the type error names the key as well and ends in
// ".Variable".
INSTANTIATE_TEST_SUITE_P(
    Rows, VariableKeyDeclarations,
    testing::Values(
        DeclarationRow{"a text input",
                       decoding<TextInputItem>(),
                       dictionaryOf({{"Variable", "USER_CHOICE"}}),
                       inputPath,
                       "decodes",
                       {{"USER_CHOICE", inputPathText}}},
        DeclarationRow{"a text input without variable",
                       decoding<TextInputItem>(),
                       dictionaryOf({}),
                       inputPath,
                       "Missing required key 'Variable' at 'Slides[1].Containers[0].Components[2]'.",
                       {}},
        DeclarationRow{
            "a variable of the wrong type",
            decoding<TextInputItem>(),
            dictionaryOf({{"Variable", 3}}),
            inputPath,
            "Decoding error at 'Slides[1].Containers[0].Components[2].Variable'. The data couldn't be read "
            "because it isn't in the correct format.\nExpected type: string.",
            {}},
        DeclarationRow{"an empty variable declares the empty name",
                       decoding<TextInputItem>(),
                       dictionaryOf({{"Variable", ""}}),
                       inputPath,
                       "decodes",
                       {{"", inputPathText}}},
        DeclarationRow{"a command without variable",
                       decoding<ExecuteCommandItem>(),
                       dictionaryOf({}),
                       actionPath,
                       "decodes",
                       {}},
        DeclarationRow{"a command with a variable",
                       decoding<ExecuteCommandItem>(),
                       dictionaryOf({{"Variable", "RESULT"}}),
                       actionPath,
                       "decodes",
                       {{"RESULT", actionPathText}}},
        DeclarationRow{"checkboxes declare nothing through their variable key",
                       decoding<CheckboxesItem>(),
                       dictionaryOf({{"Variable", "CHOICE"}}),
                       inputPath,
                       "decodes",
                       {}},
        DeclarationRow{"an application monitor",
                       decoding<AppMonitorItem>(),
                       dictionaryOf({{"Name", "Data Backup"}}),
                       monitorPath,
                       "decodes",
                       {{"DATA_BACKUP_INSTALLATION_STATE", "Monitoring.Monitors[0]"}}},
        DeclarationRow{"an application monitor in lower case",
                       decoding<AppMonitorItem>(),
                       dictionaryOf({{"Name", "my app"}}),
                       monitorPath,
                       "decodes",
                       {{"MY_APP_INSTALLATION_STATE", "Monitoring.Monitors[0]"}}},
        DeclarationRow{"a monitor without name",
                       decoding<AppMonitorItem>(),
                       dictionaryOf({}),
                       monitorPath,
                       "Missing required key 'Name' at 'Monitoring.Monitors[0]'.",
                       {}},
        DeclarationRow{"a request with two reading paths",
                       decoding<RequestItem>(),
                       dictionaryOf({{"VariableReadingPaths",
                                      dictionaryOf({{"STATUS", "status"}, {"ORDER_ID", "id"}})}}),
                       requestPath,
                       "decodes",
                       {{"ORDER_ID", "APIRequests.Models.Order"}, {"STATUS", "APIRequests.Models.Order"}}},
        DeclarationRow{"a request without reading paths",
                       decoding<RequestItem>(),
                       dictionaryOf({}),
                       requestPath,
                       "decodes",
                       {}}),
    testsupport::rowName);

// No decoding takes place here, so the keys show their defaults. The transform runs on the default
// as well: the text input lists one empty name although no value was set, and the command lists
// none.
TEST(VariableKeyWrapper, IsCreatedLikeAPlainKeyWithItsTransform) {
    const TextInputItem input;
    EXPECT_EQ(input.variable->name(), ConfigCodingKey("Variable"));
    EXPECT_EQ(input.variable->rawValue(), "");
    EXPECT_TRUE(input.variable->requirement().isRequired());
    EXPECT_FALSE(input.variable->valueWasSet());
    EXPECT_EQ(input.variable->declaredNames(), std::vector<std::string>{""});

    const ExecuteCommandItem command;
    EXPECT_FALSE(command.variable->requirement().isRequired());
    EXPECT_EQ(command.variable->declaredNames(), std::vector<std::string>{});
    EXPECT_EQ(OptionalText::optionalNameTransform(std::string("OUT")), std::vector<std::string>{"OUT"});
}

TEST(VariableKeyWrapper, ADeclaredNameIsUsableByConditionsAndNamedVariables) {
    DecodingSession session;
    // Both books refer to USER_CHOICE, one in a placeholder and one in a condition, and nothing
    // has declared it yet.
    ExpressionRegistries::setVariables(
        VariablesBook(VariablesBook::Models{{"SUMMARY", "You chose ${USER_CHOICE}"}}));
    ExpressionRegistries::setConditions(ConditionsBook(
        ConditionsBook::Models{{"HasChosen", ConditionExpression::parse("USER_CHOICE != ''")}}));

    // Validation has to fail first. Otherwise the checks after the decoding would pass even if the
    // declared name had no effect.
    EXPECT_THROW(
        ExpressionRegistries::variables().validate({"General", "Variables"}, ExpressionRegistries::books()),
        ExpressionError);
    EXPECT_THROW(ExpressionRegistries::conditions().validate({"Conditions"}, ExpressionRegistries::books()),
                 ExpressionError);

    TextInputItem::decode(Decoder(dictionaryOf({{"Variable", "USER_CHOICE"}}), inputPath));
    // Fetched after the decoding, so that the checks below work with the newly declared name.
    const RegisteredExpressionBooks books = ExpressionRegistries::books();
    EXPECT_NO_THROW(ExpressionRegistries::variables().validate({"General", "Variables"}, books));
    EXPECT_NO_THROW(ExpressionRegistries::conditions().validate({"Conditions"}, books));
    // HasChosen is a named condition and USER_CHOICE a declared variable, so this expression needs
    // both books to pass.
    EXPECT_NO_THROW(checkVariables(ConditionExpression::parse("HasChosen && USER_CHOICE == 'a'"), books));
}

// Four calls leave three records: the same name at the same path is kept once, while the same name
// at another path gets a record of its own. The set of names ignores the paths and holds two.
TEST(VariableKeyWrapper, RegisteringGoesIntoTheDecodingsVariablesBook) {
    DecodingSession session;
    ExpressionRegistries::registerVariable("CHOICE-0", "Slides[0].Containers[0].Components[0]");
    ExpressionRegistries::registerVariable("CHOICE-1", "Slides[0].Containers[0].Components[0]");
    ExpressionRegistries::registerVariable("CHOICE-0", "Slides[0].Containers[0].Components[0]");
    ExpressionRegistries::registerVariable("CHOICE-0", "Slides[2]");
    EXPECT_EQ(declaredRecords(), (Records{{"CHOICE-0", "Slides[0].Containers[0].Components[0]"},
                                          {"CHOICE-1", "Slides[0].Containers[0].Components[0]"},
                                          {"CHOICE-0", "Slides[2]"}}));
    EXPECT_EQ(ExpressionRegistries::variableNames(), (std::set<std::string>{"CHOICE-0", "CHOICE-1"}));
}

// Without a session, replacing a book is a logic error and throws. Decoding an item is still
// allowed and does not throw, but its name is not registered.
TEST(VariableKeyWrapper, TheRegistriesChangeOnlyDuringADecoding) {
    EXPECT_THROW(ExpressionRegistries::setVariables(VariablesBook()), std::logic_error);
    EXPECT_THROW(ExpressionRegistries::setConditions(ConditionsBook()), std::logic_error);
    TextInputItem::decode(Decoder(dictionaryOf({{"Variable", "OUTSIDE"}}), inputPath));
    EXPECT_FALSE(ExpressionRegistries::variableNames().contains("OUTSIDE"));
}

// Fills only the placeholder PREFIX, so the test can tell the processed text from the stored one.
class FillingPlugin : public Plugin {
public:
    std::string processText(std::string text) const override {
        return fillPlaceholders(text, {{"PREFIX", "filled"}});
    }
};

// The name is registered as it stands in the configuration, with the placeholder unfilled. Only
// wrappedValue, given a plugin, turns "${PREFIX}_CHOICE" into "filled_CHOICE".
TEST(VariableKeyWrapper, TheDeclaredNameIsTheStoredTextAndItsPlaceholderIsRecorded) {
    DecodingSession session;
    const TextInputItem input =
        TextInputItem::decode(Decoder(dictionaryOf({{"Variable", "${PREFIX}_CHOICE"}}), inputPath));
    EXPECT_EQ(input.variable->wrappedValue(FillingPlugin()), "filled_CHOICE");
    EXPECT_EQ(declaredRecords(), (Records{{"${PREFIX}_CHOICE", inputPathText}}));
    // The placeholder is recorded by its bare name, together with the path of the item and not
    // that of the key.
    EXPECT_TRUE(session.context().populatableRecords.records.contains({{"PREFIX"}, inputPathText}));
}

TEST(VariableKeyWrapper, EachDecodingChecksAgainstItsOwnDeclaredNames) {
    // Declared outside the block because the context has to outlive the session that produced it.
    std::shared_ptr<DecodingContext> first;
    {
        // The block ends the first session before the second one opens.
        DecodingSession session;
        TextInputItem::decode(Decoder(dictionaryOf({{"Variable", "FIRST"}}), inputPath));
        EXPECT_NO_THROW(checkVariables(std::string("${FIRST}"), ExpressionRegistries::books()));
        first = session.finish();
    }
    DecodingSession second;
    TextInputItem::decode(Decoder(dictionaryOf({{"Variable", "SECOND"}}), inputPath));
    EXPECT_EQ(ExpressionRegistries::variableNames(), std::set<std::string>{"SECOND"});
    // FIRST was accepted in the session that declared it and is unknown here, so names do not
    // carry over from one decoding to the next.
    EXPECT_THROW(checkVariables(std::string("${FIRST}"), ExpressionRegistries::books()), ExpressionError);
    // The second decoding must not add its name to the finished context, which still holds its
    // single record.
    EXPECT_EQ(first->variables->registeredExpressions().size(), 1u);
}

TEST(InstallationStateVariableName, UpperCasesWithoutLocaleAndReplacesBlanks) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Data Backup", "DATA_BACKUP_INSTALLATION_STATE"},
        {"my app", "MY_APP_INSTALLATION_STATE"},
        {"straße", "STRASSE_INSTALLATION_STATE"},
        {"istanbul", "ISTANBUL_INSTALLATION_STATE"},
        {"ǆungla", "ǄUNGLA_INSTALLATION_STATE"},
        {"two  blanks ", "TWO__BLANKS__INSTALLATION_STATE"},
        {"tab\there", "TAB\tHERE_INSTALLATION_STATE"},
        {"no\u00A0break", "NO\u00A0BREAK_INSTALLATION_STATE"},
        {"", "_INSTALLATION_STATE"},
        {"Œuvre 2", "ŒUVRE_2_INSTALLATION_STATE"},
    };
    for (const auto& [name, variable] : cases) {
        EXPECT_EQ(installationStateVariableName(name), std::vector<std::string>{variable}) << name;
    }
}

} // namespace
} // namespace vestril::config::test

/*
 * Checks how API requests are read from a property list, take keys from parent models and are
 * written back. Most tests build a small file from dictionaries, decode it into a MiniRoot and
 * look at the models in its APIRequests section or at the request of an action. Inheritance is
 * checked by encoding requests again and comparing the results, which leaves their identifiers
 * out. Failures are compared as whole messages, path included. The last tests decode request
 * bodies on their own, without a file around them.
 */
#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"
#include "Configuration/Keys/Plugin.h"
#include "Configuration/Variables/ExpressionError.h"
#include "DecodingMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

PlistValue rootWithModels(const PlistValue& models) {
    return dictionaryOf({{"APIRequests", dictionaryOf({{"Models", models}})}});
}

// The reference points into the root, so the root must outlive it. With a temporary root, copy the
// item within the same expression.
const Book<APIRequestItem>& modelsOf(const MiniRoot& root) {
    return root.apiRequests->models->rawValue();
}

// A model "Base" that gives every key, and a file whose first action sends the request.
PlistValue baseModel() {
    // The method and the API differ from what a request without keys gets (GET and no API), so a
    // test can tell an inherited value from a default.
    return dictionaryOf({{"Endpoint", "/JSSResource/computers/${SERIAL}"},
                         {"Method", "POST"},
                         {"Headers", dictionaryOf({{"Accept", "application/json"}})},
                         {"Parameters", dictionaryOf({{"page", "1"}})},
                         {"Body", dictionaryOf({{"name", "${USER_NAME}"}})},
                         {"MDMApi", "JamfPro"},
                         {"VariableReadingPaths", dictionaryOf({{"COMPUTER_ID", "computer.id"}})}});
}

PlistValue rootSending(const PlistValue& request) {
    // Starts from a copy of the file that holds the models and adds the action set beside them, so
    // the request can name "Base" as its parent.
    PlistDictionary root = *rootWithModels(dictionaryOf({{"Base", baseModel()}})).asDictionary();
    root.insertOrAssign(
        "ActionSets",
        arrayOf({actionSetOf({dictionaryOf({{"Type", "SendRequest"}, {"Request", request}})})}));
    return PlistValue(root);
}

// Looks in the first action set, where the action at the index must be a SendRequest. The request
// is returned by value, so callers may pass a temporary root.
APIRequestItem sentRequest(const MiniRoot& root, std::size_t action = 0) {
    return root.actionSets->at(0).actions->rawValue().at(action).as<SendRequestAction>()->request->rawValue();
}

// The keys of a request other than its parent's name, as they would be written.
PlistValue ownKeysOf(const APIRequestItem& request) {
    // A request made from a model differs from it in naming that model as parent. Dropping this
    // key lets the two be compared by the rest of their written form.
    PlistValue keys = APIRequestItem::encode(request, Encoder());
    PlistDictionary withoutParent;
    for (const auto& [key, value] : *keys.asDictionary()) {
        if (key != "ParentRequest") {
            withoutParent.insertOrAssign(key, value);
        }
    }
    return PlistValue(withoutParent);
}

// Apart from the method, which falls back to GET, the keys checked here stay empty instead of
// getting a made-up value. The API is empty on the request itself; directRequest is the default of
// the section.
TEST(APIRequestItem, ARequestWithoutKeysSendsAGetThroughTheSectionsDefault) {
    const MiniRoot root = decodeMiniRoot(rootWithModels(dictionaryOf({{"Empty", dictionaryOf({})}})));
    const APIRequestItem& empty = *modelsOf(root).model("Empty");
    EXPECT_EQ(empty.method->rawValue(), APIRequestMethod::GET);
    EXPECT_EQ(empty.endpoint->rawValue(), std::nullopt);
    EXPECT_EQ(empty.headers->rawValue(), std::nullopt);
    EXPECT_EQ(empty.body->rawValue(), std::nullopt);
    EXPECT_EQ(empty.api->rawValue(), std::nullopt);
    EXPECT_EQ(empty.parentModelName(), std::nullopt);
    EXPECT_EQ(empty.modelName(), "Empty");
    EXPECT_EQ(root.apiRequests->defaultMDMApi->rawValue(), MDMApi::directRequest);
}

// Equality follows the identifier, not the keys: decoding the same file twice gives unequal
// requests, while a copy keeps the identifier and so stays equal and hashes the same.
TEST(APIRequestItem, EveryRequestMadeHasItsOwnIdentifierAndIsThatIdentifier) {
    const PlistValue file = rootWithModels(dictionaryOf({{"A", dictionaryOf({})}}));
    // The item is copied out before the temporary root is destroyed at the end of the statement.
    const APIRequestItem first = *modelsOf(decodeMiniRoot(file)).model("A");
    const APIRequestItem again = *modelsOf(decodeMiniRoot(file)).model("A");
    EXPECT_NE(first.id, again.id);
    EXPECT_NE(first, again);
    const APIRequestItem copy = first;
    EXPECT_EQ(copy, first);
    EXPECT_EQ(std::hash<APIRequestItem>()(copy), std::hash<APIRequestItem>()(first));
    EXPECT_NE(APIRequestItem().id, APIRequestItem().id);
}

TEST(APIRequestItem, ItsIdentifierIsARandomVersionFourIdentifier) {
    const std::string text = APIRequestItem::Identifier::random().text();
    // 32 hexadecimal digits and 4 hyphens make 36 characters. This must hold before the checks
    // below may index the text, so it ends the test on failure.
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], '-');
    EXPECT_EQ(text[14], '4');
    // The first digit of the fourth group carries the variant in its top two bits, binary 10,
    // which leaves 8, 9, A and B. A lower-case "a" or "b" would fail here.
    EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
}

// One faulty Models value and the full message it must give. googletest finds PrintTo by
// argument-dependent lookup and uses it to show the row as its models on one line.
struct RequestFailureRow {
    PlistValue models;
    std::string message;
    friend void PrintTo(const RequestFailureRow& row, std::ostream* out) { *out << oneLine(row.models); }
};

class RequestModelsFailure : public testing::TestWithParam<RequestFailureRow> {};

TEST_P(RequestModelsFailure, ShowsTheExactMessage) {
    EXPECT_EQ(miniRootErrorOf(rootWithModels(GetParam().models)), GetParam().message);
}

// Ends the messages about the Models dictionary as a whole, such as a parent that cannot be
// resolved; a message about one key names that key's own type instead.
const std::string bookType = "\nExpected type: Book<APIRequestItem> (dictionary).";
// The path of the one model that the single-key rows define. They add the key to it, as in
// "APIRequests.Models.Name.Method".
const std::string modelPath = "APIRequests.Models.Name";
// The body's failure names the path as its list of keys.
const std::string bodyError =
    "[ConfigCodingKey(stringValue: \"APIRequests\", intValue: nil), ConfigCodingKey(stringValue: \"Models\", "
    "intValue: nil), ConfigCodingKey(stringValue: \"Name\", intValue: nil), ConfigCodingKey(stringValue: "
    "\"Body\", intValue: nil)]. Error while decoding the request body.";

// The first rows put a wrong value under one key of a model, and the error names that key.
// "AirWatch" fails although "Airwatch" is accepted, so case counts, and the number 8080 is not
// turned into a text. The parent rows cover a model that is its own parent, a loop of A and B, and
// the unknown parent Z. Those are errors of the models together, so their path stops at
// "APIRequests.Models", as it does when Models is not a dictionary.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequestModelsFailure,
    testing::Values(
        RequestFailureRow{dictionaryOf({{"Name", dictionaryOf({{"Method", "PATCH"}})}}),
                          "Decoding error at '" + modelPath + ".Method'. " + wrongFormat +
                              "\nExpected type: string | Possible values: 'GET', 'POST', 'PUT', 'DELETE'."},
        RequestFailureRow{dictionaryOf({{"Name", dictionaryOf({{"MDMApi", "AirWatch"}})}}),
                          "Decoding error at '" + modelPath + ".MDMApi'. " + wrongFormat +
                              "\nExpected type: string | Possible values: 'Jamf', 'JamfPro', 'Airwatch', "
                              "'DirectRequest'."},
        RequestFailureRow{dictionaryOf({{"Name", dictionaryOf({{"Headers", "Accept: */*"}})}}),
                          "Decoding error at '" + modelPath + ".Headers'. " + wrongFormat +
                              "\nExpected type: dictionary."},
        RequestFailureRow{dictionaryOf({{"Name", dictionaryOf({{"Endpoint", 8080}})}}),
                          "Decoding error at '" + modelPath + ".Endpoint'. " + wrongFormat +
                              "\nExpected type: string."},
        RequestFailureRow{dictionaryOf({{"Name", dictionaryOf({{"Body", PlistValue(PlistDate{})}})}}),
                          bodyError},
        // A value deep inside names the whole body.
        RequestFailureRow{
            dictionaryOf({{"Name",
                           dictionaryOf({{"Body", arrayOf({"a", arrayOf({PlistValue(PlistData{})})})}})}}),
            bodyError},
        RequestFailureRow{
            dictionaryOf({{"Name", dictionaryOf({{"ParentRequest", "Name"}})}}),
            "Decoding error at 'APIRequests.Models'. Variable 'Name) used within its own initial value" +
                bookType},
        RequestFailureRow{
            dictionaryOf({{"A", dictionaryOf({{"ParentRequest", "B"}})},
                          {"B", dictionaryOf({{"ParentRequest", "A"}})}}),
            "Decoding error at 'APIRequests.Models'. Circular reference for APIRequestItems involving A" +
                bookType},
        RequestFailureRow{
            dictionaryOf({{"A", dictionaryOf({})}, {"B", dictionaryOf({{"ParentRequest", "Z"}})}}),
            "Decoding error at 'APIRequests.Models'. APIRequestItem B has an undefined parent Z" + bookType},
        RequestFailureRow{PlistValue("Base"),
                          "Decoding error at 'APIRequests.Models'. " + wrongFormat + bookType}),
    rowName);

// Inheritance works by whole keys: the child's Headers replace the parent's instead of being
// merged with them, so "Accept" must not appear in the child.
TEST(APIRequestModels, AModelTakesEveryKeyItDoesNotGiveWholeFromItsParent) {
    const MiniRoot root = decodeMiniRoot(rootWithModels(dictionaryOf(
        {{"Base", baseModel()},
         {"Child", dictionaryOf({{"ParentRequest", "Base"}, {"Headers", dictionaryOf({{"X-Id", "7"}})}})}})));
    const APIRequestItem& child = *modelsOf(root).model("Child");
    // The expected result is the parent's written keys with Headers swapped for the child's own.
    PlistDictionary expected = *ownKeysOf(*modelsOf(root).model("Base")).asDictionary();
    expected.insertOrAssign("Headers", dictionaryOf({{"X-Id", "7"}}));
    EXPECT_EQ(xmlOf(ownKeysOf(child)), xmlOf(PlistValue(expected)));
    EXPECT_TRUE(child.isParentStyleApplied());
}

// The default GET must not hide the parent's value: a child without a Method key gets POST here,
// so absence has to be told apart from a written GET.
TEST(APIRequestModels, AnAbsentMethodIsTakenFromTheParent) {
    const MiniRoot root =
        decodeMiniRoot(rootWithModels(dictionaryOf({{"Post", dictionaryOf({{"Method", "POST"}})},
                                                    {"Child", dictionaryOf({{"ParentRequest", "Post"}})}})));
    EXPECT_EQ(modelsOf(root).model("Child")->method->rawValue(), APIRequestMethod::POST);
}

// Four different values show that no key is read into another's field. The section has no Models
// key, which gives an empty book rather than an error.
TEST(APIRequestsSection, KeepsItsAddressesAndDefaultSender) {
    const MiniRoot root = decodeMiniRoot(
        dictionaryOf({{"APIRequests", dictionaryOf({{"JamfBaseURL", "https://jamf.example.com"},
                                                    {"JamfProBaseURL", "https://pro.example.com"},
                                                    {"AirwatchBaseURL", "https://aw.example.com"},
                                                    {"DefaultMDMApi", "Airwatch"}})}}));
    EXPECT_EQ(root.apiRequests->jamfBaseURL->rawValue(), "https://jamf.example.com");
    EXPECT_EQ(root.apiRequests->jamfProBaseURL->rawValue(), "https://pro.example.com");
    EXPECT_EQ(root.apiRequests->airwatchBaseURL->rawValue(), "https://aw.example.com");
    EXPECT_EQ(root.apiRequests->defaultMDMApi->rawValue(), MDMApi::airwatch);
    EXPECT_TRUE(root.apiRequests->models->rawValue().empty());
}

TEST(SendRequestAction, AModelsNameGivesACopyOfItsKeysWithAnIdentifierOfItsOwn) {
    PlistDictionary root = *rootSending("Base").asDictionary();
    // Replaces the single action from rootSending with two that name the same model, to compare
    // the identifiers of two requests made from it.
    root.insertOrAssign(
        "ActionSets", arrayOf({actionSetOf({dictionaryOf({{"Type", "SendRequest"}, {"Request", "Base"}}),
                                            dictionaryOf({{"Type", "SendRequest"}, {"Request", "Base"}})})}));
    const MiniRoot decoded = decodeMiniRoot(PlistValue(root));
    const APIRequestItem first = sentRequest(decoded, 0);
    const APIRequestItem& base = *modelsOf(decoded).model("Base");
    // The written keys match the model's, yet the request is a separate item: its identifier
    // differs from the model's and from that of the second action's request.
    EXPECT_EQ(xmlOf(ownKeysOf(first)), xmlOf(ownKeysOf(base)));
    EXPECT_EQ(first.parentModelName(), "Base");
    EXPECT_NE(first.id, base.id);
    EXPECT_NE(first.id, sentRequest(decoded, 1).id);
}

// The request is written as a dictionary with a parent. Its own endpoint wins over the one in
// "Base", while the method and the API, which it leaves out, come from there.
TEST(SendRequestAction, AWrittenOutRequestKeepsItsOwnKeysAndTakesTheRestFromItsModel) {
    const APIRequestItem request = sentRequest(
        decodeMiniRoot(rootSending(dictionaryOf({{"ParentRequest", "Base"}, {"Endpoint", "/own"}}))));
    EXPECT_EQ(request.endpoint->rawValue(), "/own");
    EXPECT_EQ(request.method->rawValue(), APIRequestMethod::POST);
    EXPECT_EQ(request.api->rawValue(), MDMApi::jamfPro);
    EXPECT_EQ(request.endpoint->wrappedValue(), "/own");
}

// An action naming an unknown model does not fail the decoding, unlike a model with an unknown
// parent. The request keeps the missing name and otherwise has default values.
TEST(SendRequestAction, AnUndefinedModelOrNoRequestGivesTheDefaultRequest) {
    const APIRequestItem undefined = sentRequest(decodeMiniRoot(rootSending("Missing")));
    EXPECT_EQ(undefined.parentModelName(), "Missing");
    EXPECT_EQ(undefined.endpoint->rawValue(), std::nullopt);
    EXPECT_EQ(undefined.method->rawValue(), APIRequestMethod::GET);

    // Without a Request key the defaults are the same, but there is no parent name to report.
    const MiniRoot root = decodeMiniRoot(rootWithActions({dictionaryOf({{"Type", "SendRequest"}})}));
    const APIRequestItem absent = sentRequest(root);
    EXPECT_EQ(absent.parentModelName(), std::nullopt);
    EXPECT_EQ(absent.endpoint->rawValue(), std::nullopt);
    EXPECT_EQ(absent.method->rawValue(), APIRequestMethod::GET);
}

// The keys of VariableReadingPaths are the declared names, and each is recorded with the path of
// the request that holds them. COMPUTER_ID comes from the model "Base", which rootSending includes
// in the file.
TEST(APIRequestDeclaredVariables, AreTheReadingPathsNamesAtTheRequestsPath) {
    const PlistValue orders = dictionaryOf(
        {{"VariableReadingPaths", dictionaryOf({{"ORDER_ID", "order.id"}, {"STATUS", "order.status"}})}});
    const MiniRoot root = decodeMiniRoot(rootSending(orders));
    // The vectors are compared in order: the model's name comes before those of the action,
    // although nothing here sends "Base".
    EXPECT_EQ(root.declared, (std::vector<Declared>{{"COMPUTER_ID", "APIRequests.Models.Base"},
                                                    {"ORDER_ID", "ActionSets[0].Actions[0].Request"},
                                                    {"STATUS", "ActionSets[0].Actions[0].Request"}}));
}

// Each place in the request uses a name of its own, so the recorded set shows which places were
// read: the endpoint gives ITEM and the text inside the body gives X. The header, parameter and
// reading path values and the body's dictionary key give nothing.
TEST(APIRequestPlaceholders, AreRecordedInTextsAndBodiesButNotInDictionariesOfTexts) {
    const PlistValue request =
        dictionaryOf({{"Endpoint", "/items/${ITEM}"},
                      {"Headers", dictionaryOf({{"Token", "${TOKEN}"}})},
                      {"Parameters", dictionaryOf({{"q", "${QUERY}"}})},
                      {"VariableReadingPaths", dictionaryOf({{"OUT", "${PATH}"}})},
                      {"Body", dictionaryOf({{"${KEY}", arrayOf({"${X}", 1, true})}})}});
    const MiniRoot root = decodeMiniRoot(rootWithModels(dictionaryOf({{"Items", request}})));
    std::set<std::string> recorded;
    for (const auto& record : root.placeholderRecords) {
        // Records carry the path of the whole model, not of the key where the placeholder stands,
        // so one path gathers the endpoint and the body.
        if (record.codingPath == "APIRequests.Models.Items") {
            recorded.insert(record.variables.begin(), record.variables.end());
        }
    }
    EXPECT_EQ(recorded, (std::set<std::string>{"ITEM", "X"}));
}

class BodyKinds : public testing::TestWithParam<PlistParam> {};

// Comparing the written XML also catches a change of kind, such as a boolean coming back as a
// number.
TEST_P(BodyKinds, DecodeToTheirOwnKindAndWriteBackUnchanged) {
    const BodyItem body = Coding<BodyItem>::decode(Decoder(GetParam().value));
    EXPECT_EQ(xmlOf(BodyItem::encode(body, Encoder())), xmlOf(GetParam().value));
}

// The real numbers have a fraction on purpose: a whole one such as 2.0 would be read as an integer
// and not be written back unchanged.
INSTANTIATE_TEST_SUITE_P(Rows, BodyKinds,
                         testing::Values(PlistValue("text"), PlistValue(true), PlistValue(-3),
                                         PlistValue(2.5), arrayOf({"a", 1, false, 0.5}),
                                         dictionaryOf({{"user", dictionaryOf({{"name", "${USER_NAME}"},
                                                                              {"ids", arrayOf({1, 2})}})},
                                                       {"active", true}})),
                         rowName);

TEST(BodyItem, TakesTheFirstKindThatFitsInItsOrder) {
    // False must stay a boolean and not become the integer 0.
    EXPECT_TRUE(std::holds_alternative<bool>(Coding<BodyItem>::decode(Decoder(PlistValue(false))).value()));
    // A whole real reads as an integer, as the integer is tried first.
    EXPECT_EQ(Coding<BodyItem>::decode(Decoder(PlistValue(4.0))).value(), BodyItem::Value(std::int64_t{4}));
    // The fraction rules out the integer, so 4.5 falls through to the real.
    EXPECT_EQ(Coding<BodyItem>::decode(Decoder(PlistValue(4.5))).value(), BodyItem::Value(4.5));
    // Whole but past every integer: a real.
    EXPECT_EQ(Coding<BodyItem>::decode(Decoder(PlistValue(1e19))).value(), BodyItem::Value(1e19));
    // The same holds on the negative side, far below the smallest 64-bit integer.
    EXPECT_EQ(Coding<BodyItem>::decode(Decoder(PlistValue(-1e300))).value(), BodyItem::Value(-1e300));
}

// Dictionary keys are left alone: KEY is not reported, needs no value, and "${KEY}" is still there
// after filling.
TEST(BodyItem, UsesAndFillsThePlaceholdersOfItsTextsOnly) {
    const BodyItem body = Coding<BodyItem>::decode(
        Decoder(dictionaryOf({{"${KEY}", arrayOf({"id-${X}", 1, true})}, {"note", "${Y} and ${X}"}})));
    EXPECT_EQ(populatableVariables(body), (std::set<std::string>{"X", "Y"}));

    // The value of Y is filled before it is inserted: "${X}!" becomes "7!", so the note reads "7!
    // and 7". The number and the boolean pass through unchanged.
    const BodyItem filled = populated(body, {{"X", "7"}, {"Y", "${X}!"}});
    EXPECT_EQ(BodyItem::encode(filled, Encoder()),
              dictionaryOf({{"${KEY}", arrayOf({"id-7", 1, true})}, {"note", "7! and 7"}}));
    // Y has no value here, and filling fails as a whole instead of leaving the placeholder in the
    // text.
    EXPECT_THROW(populated(body, {{"X", "7"}}), ExpressionError);
}

// The plugin reaches texts at any depth, here "x" inside an array and "y" directly in the
// dictionary, while the number 2 and the keys stay as they are.
TEST(BodyItem, ValuePluginsSeeEveryTextOfABody) {
    class Shout : public Plugin {
        // The override is private, but the base class can still reach it through the virtual call.
        std::string processText(std::string text) const override { return text + "!"; }
    };
    const Shout shout;
    const BodyItem body =
        Coding<BodyItem>::decode(Decoder(dictionaryOf({{"a", arrayOf({"x", 2})}, {"b", "y"}})));
    EXPECT_EQ(BodyItem::encode(shout.process(body), Encoder()),
              dictionaryOf({{"a", arrayOf({"x!", 2})}, {"b", "y!"}}));
    EXPECT_EQ(BodyItem::plistTypeDescription(), "any");
}

} // namespace
} // namespace vestril::config::test

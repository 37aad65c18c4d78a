/*
 * Builds requests from configuration items through three kinds of manager and checks the address,
 * method, headers, parameters, body and warnings that result. The item brings texts with ${NAME}
 * placeholders, a variable source brings the values and collects the warnings, and the manager
 * brings the base address, the body format and the defaults. Each table row gets its own manager,
 * item and variable source, so nothing carries over between rows. Describing an item takes another
 * route: its endpoint is filled by configuration plugins instead of variables.
 */
#include "Configuration/Items/APIRequestItem.h"
#include "RequestManagers/DeviceManagementRequestManagers.h"
#include "RequestManagers/RequestFromItem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vestril::api::test {
namespace {

using config::APIRequestItem;
using config::APIRequestMethod;
using config::BodyItem;
using Texts = OrderedDictionary<std::string>;

// The variables a test gives, and the filling failures reported.
class Variables : public RequestVariables {
public:
    explicit Variables(config::VariableValues values = {}) : m_values(std::move(values)) {}
    config::VariableValues variables() const override { return m_values; }
    void fillingFailed(const std::string& message) const override { warnings.push_back(message); }

    // fillingFailed() is const in the interface, so recording needs a mutable member. Messages
    // stay in the order they were reported, and the tests compare that order.
    mutable std::vector<std::string> warnings;

private:
    config::VariableValues m_values;
};

// Entries go in one at a time in the order of the braces, and the comparisons of headers and
// warnings rely on that order.
Texts texts(std::initializer_list<std::pair<std::string, std::string>> entries) {
    Texts dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, value);
    }
    return dictionary;
}

// Calls can be nested, so the tree of a body is written in the shape of the document it becomes.
BodyItem dictionary(std::initializer_list<std::pair<std::string, BodyItem>> entries) {
    BodyItem::Dictionary values;
    for (const auto& [key, value] : entries) {
        values.insertOrAssign(key, value);
    }
    return BodyItem(std::move(values));
}

BodyItem list(std::initializer_list<BodyItem> values) {
    return BodyItem(BodyItem::List(values));
}
// Taking a std::string keeps a literal from reaching BodyItem as a pointer, which C++ converts to
// bool more readily than to std::string.
BodyItem text(std::string value) {
    return BodyItem(std::move(value));
}
// A bare 7 is an int, which converts equally well to std::int64_t, double and bool. The parameter
// type settles that the value is an integer.
BodyItem integer(std::int64_t value) {
    return BodyItem(value);
}

// No endpoint and an empty one are different inputs: under a base address "" yields the base
// itself, while std::nullopt is an error.
APIRequestItem itemAt(std::optional<std::string> endpoint) {
    APIRequestItem item;
    item.endpoint->setValue(std::move(endpoint));
    return item;
}

// The brackets hold the whole text being filled, not only the placeholder that had no value.
std::string undefined(const std::string& name, const std::string& text) {
    return "Use of undefined variable '" + name + "' in condition [ " + text + " ].";
}

enum class Kind { direct, jamf, airwatch };

// The two managers with a base address differ in body format: the Jamf one writes XML, the
// Airwatch one JSON. The direct manager has no base, so its endpoints must be whole addresses. The
// switch has no default, which lets a compiler warn when a new kind is not handled.
std::shared_ptr<RequestManager> managerOf(Kind kind) {
    const Url base = address("https://mdm.example/JSSResource");
    switch (kind) {
    case Kind::jamf:
        return std::make_shared<JamfRequestManager>(base, "Y3JlZA==");
    case Kind::airwatch:
        return std::make_shared<AirwatchRequestManager>(base, "Y3JlZA==", "KEY");
    case Kind::direct:
        break;
    }
    return std::make_shared<DirectRequestManager>();
}

struct ItemEndpointRow {
    std::string name;
    Kind kind;
    std::optional<std::string> endpoint;
    config::VariableValues values;
    std::string expected; // the address, or the error's text
    // This list is compared for every row, so leaving it out means that no warning may appear.
    std::vector<std::string> warnings = {};
};

// Under a base address a filled value is percent-encoded as a whole, slashes included, so it
// cannot add path segments: "x/../../users" becomes "x%2F..%2F..%2Fusers". A percent sign in a
// value is encoded too, "%2F" giving "%252F", so decoding once returns the value as given.
// Placeholders inside a value are filled before the encoding: ${ID} gives "${PREFIX}-1", then
// "x/y-1", then "x%2Fy-1".
TEST(RequestFromItem, FillsTheEndpointAndKeepsAFilledValueInsideItsSegment) {
    const std::string base = "https://mdm.example/JSSResource/";
    // Encoding leaves dots alone, so a value that makes its segment "." or ".." is refused
    // instead; "..." has no special meaning and passes. The "../" written in the endpoint itself
    // is kept. An undefined variable is only a warning: its placeholder stays in the text and is
    // encoded with it. Without a base the endpoint is the address, so values go in unencoded and
    // the result must have a scheme.
    const std::vector<ItemEndpointRow> rows{
        {"filled",
         Kind::jamf,
         "computers/serialnumber/${SERIAL}",
         {{"SERIAL", "C02XK"}},
         base + "computers/serialnumber/C02XK"},
        {"slashes stay in the segment",
         Kind::jamf,
         "computers/serialnumber/${SERIAL}",
         {{"SERIAL", "x/../../users"}},
         base + "computers/serialnumber/x%2F..%2F..%2Fusers"},
        {"reserved characters",
         Kind::airwatch,
         "devices/${NAME}",
         {{"NAME", "a b?c#d%2F"}},
         base + "devices/a%20b%3Fc%23d%252F"},
        {"a value's own placeholders first",
         Kind::jamf,
         "computers/${ID}",
         {{"ID", "${PREFIX}-1"}, {"PREFIX", "x/y"}},
         base + "computers/x%2Fy-1"},
        {"dot-dot refused",
         Kind::jamf,
         "computers/${ID}/delete",
         {{"ID", ".."}},
         "Can't make an URL from the path computers/../delete"},
        {"dot refused",
         Kind::jamf,
         "computers/${ID}",
         {{"ID", "."}},
         "Can't make an URL from the path computers/."},
        {"dots among more stay", Kind::jamf, "computers/${ID}", {{"ID", "..."}}, base + "computers/..."},
        {"literal parts as written",
         Kind::jamf,
         "../api/v1/${PATH}",
         {{"PATH", "auth/token"}},
         base + "../api/v1/auth%2Ftoken"},
        {"undefined variable",
         Kind::jamf,
         "computers/${MISSING}",
         {},
         base + "computers/$%7BMISSING%7D",
         {undefined("MISSING", "computers/${MISSING}")}},
        {"empty endpoint under a base", Kind::jamf, "", {}, "https://mdm.example/JSSResource"},
        {"no endpoint", Kind::jamf, std::nullopt, {}, "Can't make an URL from the path empty URL"},
        {"whole address filled as it is",
         Kind::direct,
         "${HOST}/devices/${ID}",
         {{"HOST", "https://h.example"}, {"ID", "a/b"}},
         "https://h.example/devices/a/b"},
        {"no address",
         Kind::direct,
         "${HOST}/devices",
         {{"HOST", "h.example"}},
         "Can't make an URL from the path h.example/devices"},
        {"empty endpoint without a base", Kind::direct, "", {}, "Can't make an URL from the path "},
    };
    for (const auto& row : rows) {
        const auto manager = managerOf(row.kind);
        const Variables variables(row.values);
        // Whatever is printed while the request is made is caught and dropped, so refused
        // endpoints do not clutter the test output. Its wording is not checked here.
        testing::internal::CaptureStdout();
        const auto request = manager->request(itemAt(row.endpoint), variables);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(request ? request->url.absoluteString() : request.error().description(), row.expected)
            << row.name;
        EXPECT_EQ(variables.warnings, row.warnings) << row.name;
    }
}

// The item's PUT wins over the manager's POST, and its parameters take the place of page=1 instead
// of joining it. Headers behave differently here: none of the item's names equals a preset one, so
// the four presets stay and the item's two follow in their own order.
TEST(RequestFromItem, TheItemsMethodHeadersAndParametersReplaceTheManagers) {
    const auto manager = managerOf(Kind::airwatch);
    manager->setDefaultMethod(HTTPMethod::post);
    manager->setParameters(texts({{"page", "1"}}));
    const Variables variables(config::VariableValues{{"TOKEN", "s3cr3t"}, {"SERIAL", "C02"}});

    APIRequestItem item = itemAt("devices");
    item.method->setValue(APIRequestMethod::PUT);
    item.headers->setValue(texts({{"X-Token", "Token ${TOKEN}"}, {"X-Missing", "Token ${NOPE}"}}));
    item.parameters->setValue(texts({{"serial", "${SERIAL}"}, {"q", "${NOPE} now"}}));
    const Request request = *manager->request(item, variables);

    EXPECT_EQ(request.method, HTTPMethod::put);
    const std::vector<RequestHeader> expectedHeaders{
        RequestHeader::authorization(Authorization::basic("Y3JlZA==")),
        RequestHeader::generic("aw-tenant-code", "KEY"),
        RequestHeader::contentType(Format::json),
        RequestHeader::accept(Format::json),
        RequestHeader::generic("X-Token", "Token s3cr3t"),
        RequestHeader::generic("X-Missing", "Token ${NOPE}"),
    };
    EXPECT_EQ(request.headers, expectedHeaders);
    EXPECT_EQ(request.parameters, texts({{"serial", "C02"}, {"q", "${NOPE} now"}}));
    // The warning for the header comes before the one for the parameter, so the headers are filled
    // first. An undefined name leaves its text unchanged and does not stop the request.
    EXPECT_EQ(variables.warnings, (std::vector<std::string>{undefined("NOPE", "Token ${NOPE}"),
                                                            undefined("NOPE", "${NOPE} now")}));

    // Without parameters of its own the item sends none, whatever the manager has; the default
    // method is always replaced.
    const Request plain = *manager->request(itemAt("devices"), variables);
    EXPECT_TRUE(plain.parameters.empty());
    // itemAt() sets no method, and the manager's default is POST at this point.
    EXPECT_EQ(plain.method, HTTPMethod::get);
}

struct BodyRow {
    std::string name;
    Kind kind;
    std::optional<BodyItem> body;
    // An empty value also stands for a body that could not be encoded; the request is made all the
    // same.
    std::optional<std::string> expected; // the body's bytes, none for no body
    std::vector<std::string> warnings = {};
};

// In XML the single key of the outer dictionary names the root element and nested dictionaries
// become nested elements. A list repeats the element of its key once per entry, so two computers
// give two <computer> elements. Directly under the root that would make two roots, so the root is
// written once and its entries are called <item>.
TEST(RequestFromItem, EncodesTheBodyInTheManagersFormat) {
    // JSON has no notation for NaN, and the XML rows refuse it too.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Serves as the content of an XML root and as a whole JSON body. It could not be a whole XML
    // body, because two keys would mean two root elements.
    const BodyItem twoKeys = dictionary({{"name", text("Mac ${USER}")}, {"id", integer(7)}});
    const std::vector<BodyRow> rows{
        {"xml root element", Kind::jamf,
         dictionary({{"computer", dictionary({{"general", dictionary({{"name", text("Mac & <Co>")}})},
                                              {"managed", BodyItem(true)},
                                              {"price", BodyItem(1.5)}})}}),
         "<computer><general><name>Mac &amp; "
         "&lt;Co&gt;</name></general><managed>true</managed><price>1.5</price>"
         "</computer>"},
        {"xml lists repeat their key", Kind::jamf,
         dictionary({{"computer_group",
                      dictionary({{"computers",
                                   dictionary({{"computer", list({dictionary({{"id", integer(1)}}),
                                                                  dictionary({{"id", integer(2)}})})}})}})}}),
         "<computer_group><computers><computer><id>1</id></computer><computer><id>2</id></computer></"
         "computers>"
         "</computer_group>"},
        {"xml list as the root's content", Kind::jamf, dictionary({{"ids", list({integer(1), integer(2)})}}),
         "<ids><item>1</item><item>2</item></ids>"},
        {"xml empty content", Kind::jamf, dictionary({{"computer", dictionary({})}}), "<computer/>"},
        {"xml name that is none", Kind::jamf, dictionary({{"computer", dictionary({{"1st", text("a")}})}}),
         std::nullopt},
        {"xml text XML cannot carry", Kind::jamf, dictionary({{"note", text(std::string("a\x01", 2))}}),
         std::nullopt},
        {"xml real that is no number", Kind::jamf, dictionary({{"price", BodyItem(notANumber)}}),
         std::nullopt},
        {"xml filled", Kind::jamf, dictionary({{"computer", twoKeys}}),
         "<computer><name>Mac Jo</name><id>7</id></computer>"},
        {"json two keys in order", Kind::airwatch, twoKeys, R"({"name":"Mac Jo","id":7})"},
        {"json through the direct manager", Kind::direct, list({text("a"), BodyItem(false), BodyItem(2.5)}),
         R"(["a",false,2.5])"},
        {"json undefined variable",
         Kind::direct,
         dictionary({{"name", text("${NOPE}")}}),
         R"({"name":"${NOPE}"})",
         {undefined("NOPE", "${NOPE}")}},
        {"json real that is no number", Kind::direct, dictionary({{"price", BodyItem(notANumber)}}),
         std::nullopt},
        {"json text that is no UTF-8", Kind::direct, text("\xff"), std::nullopt},
        {"no body keeps the manager's", Kind::jamf, std::nullopt, "<manager/>"},
    };
    for (const auto& row : rows) {
        const auto manager = managerOf(row.kind);
        // Every row gives the manager a body, which keeps two cases apart: an item without a body
        // leaves "<manager/>" in place, while an item whose body cannot be encoded yields no body
        // at all and does not fall back to the manager's.
        manager->setBody("<manager/>");
        // The direct manager has no base address to complete "x", so it gets a whole one.
        APIRequestItem item = itemAt(row.kind == Kind::direct ? "https://h.example/x" : "x");
        item.body->setValue(row.body);
        const Variables variables(config::VariableValues{{"USER", "Jo"}});
        const auto request = manager->request(item, variables);
        // Rows with a body that cannot be encoded must also get past this point, as that is no
        // error of the request.
        ASSERT_TRUE(request) << row.name << ": " << request.error().description();
        EXPECT_EQ(request->body, row.expected) << row.name;
        EXPECT_EQ(variables.warnings, row.warnings) << row.name;
    }
}

// An XML document has one root element, and here its name comes from the only key. Two entries, no
// entry, a list or a bare text leave that name undecided. Unlike content that cannot be encoded, a
// wrong shape fails the whole request.
TEST(RequestFromItem, AnXmlBodyNeedsADictionaryOfOneEntry) {
    const std::vector<BodyItem> wrongShapes{
        dictionary({{"a", text("1")}, {"b", text("2")}}),
        dictionary({}),
        list({dictionary({{"a", text("1")}})}),
        text("<computer/>"),
    };
    for (const BodyItem& body : wrongShapes) {
        const auto manager = managerOf(Kind::jamf);
        APIRequestItem item = itemAt("computers/id/0");
        item.body->setValue(body);
        // The error quotes where the body stands in the configuration. This item was built in code
        // and not decoded, so the path is set by hand.
        item.body->setDecodingPath("ActionSets[0].Actions[1].Request");
        const auto request = manager->request(item, Variables());
        ASSERT_FALSE(request);
        EXPECT_EQ(request.error(),
                  RequestError(WrongKeyInConfiguration{
                      "Invalid XML body for request at 'ActionSets[0].Actions[1].Request'."}));
    }
}

// The endpoint as the application reads it: through the configuration's fillers.
class FillingID : public config::Plugin {
public:
    std::string processText(std::string text) const override {
        // Replaces the first occurrence only; 5 is the length of "${ID}". Text without the
        // placeholder is returned as it came.
        const auto at = text.find("${ID}");
        return at == std::string::npos ? text : text.replace(at, 5, "42");
    }
};

// Without fillers the endpoint appears as written. An empty parent name leaves two spaces after
// "request" and a missing endpoint leaves a space at the end; the expected texts contain both.
TEST(RequestFromItem, DescribesAnItemByItsParentAndFilledEndpoint) {
    const config::PluginList fillers{std::make_shared<FillingID>()};
    APIRequestItem item = itemAt("/computers/${ID}");
    EXPECT_EQ(requestDescription(item, {}), "request  with endpoint /computers/${ID}");
    EXPECT_EQ(requestDescription(item, fillers), "request  with endpoint /computers/42");
    item.setParentModelName("Base");
    EXPECT_EQ(requestDescription(item, fillers), "request Base with endpoint /computers/42");
    EXPECT_EQ(requestDescription(itemAt(std::nullopt), fillers), "request  with endpoint ");
}

} // namespace
} // namespace vestril::api::test

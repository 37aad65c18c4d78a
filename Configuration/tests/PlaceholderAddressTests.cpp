#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Populatable.h"
#include "Foundation/Url.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

Url addressOf(const std::string& text) {
    const std::optional<Url> address = Url::parse(text);
    EXPECT_TRUE(address) << text;
    return address.value_or(Url::fileUrl("/"));
}

// The absolute text of the filled address, or the message of the failure.
std::string outcomeOf(const Url& address, const VariableValues& values) {
    try {
        return populated(address, values).absoluteString();
    } catch (const ExpressionError& error) {
        return "error: " + error.message();
    }
}

struct AddressCase {
    std::string address; // an absolute text
    VariableValues values;
    std::set<std::string> names;
    std::string filled;
};

void expectOutcomes(const std::vector<AddressCase>& cases) {
    for (const auto& c : cases) {
        const Url address = addressOf(c.address);
        EXPECT_EQ(populatableVariables(address), c.names) << c.address;
        EXPECT_EQ(outcomeOf(address, c.values), c.filled) << c.address;
    }
}

const std::string directory = "/Library/Application Support/Vestril";

TEST(PlaceholderAddress, FindsNamesAndFills) {
    const std::vector<AddressCase> cases{
        // A file path that starts with a placeholder.
        {"file:///$%7BVESTRIL_DIRECTORY%7D/logo.png",
         {{"VESTRIL_DIRECTORY", directory}},
         {"VESTRIL_DIRECTORY"},
         "file:///Library/Application%20Support/Vestril/logo.png"},
        {"file:///$%7BDIR%7D/logo.png", {{"DIR", "Users/ada"}}, {"DIR"}, "file:///Users/ada/logo.png"},
        // Web addresses keep "$" encoded as well; either case of hexadecimal digit.
        {"https://example.org/%24%7BPATH%7D?user=%24%7bUSER%7d",
         {{"PATH", "a/b"}, {"USER", "ada"}},
         {"PATH", "USER"},
         "https://example.org/a/b?user=ada"},
        // White space of the values is encoded, and text beyond ASCII as the address requires.
        {"https://example.org/%24%7BA%7D",
         {{"A", "a b\tc\u00A0d\u3000e"}},
         {"A"},
         "https://example.org/a%20b%09c%C2%A0d%E3%80%80e"},
        {"https://example.org/%24%7BA%7D", {{"A", "Zoë"}}, {"A"}, "https://example.org/Zo%C3%AB"},
        // A value that leaves no valid address gives the address back unchanged.
        {"https://example.org/%24%7BA%7D", {{"A", "line\nbreak"}}, {"A"}, "https://example.org/%24%7BA%7D"},
        {"https://example.org/%24%7BA%7D", {{"A", "100%"}}, {"A"}, "https://example.org/%24%7BA%7D"},
        {"https://example.org/%24%7BA%7D", {{"A", "a|b"}}, {"A"}, "https://example.org/%24%7BA%7D"},
        // Escaped values stay escaped.
        {"https://example.org/%24%7BA%7D", {{"A", "a%20b"}}, {"A"}, "https://example.org/a%20b"},
        // Nothing to fill.
        {"https://example.org/a%20b?q=%24x", {}, {}, "https://example.org/a%20b?q=%24x"},
        {"file:///Library/logo.png", {}, {}, "file:///Library/logo.png"},
        // Failures name the text with its placeholders decoded.
        {"https://example.org/%24%7BA%7D",
         {},
         {"A"},
         "error: Use of undefined variable 'A' in condition [ https://example.org/${A} ]."},
        {"https://example.org/%24%7BA%7D",
         {{"A", "${B}"}},
         {"A"},
         "error: Use of undefined variable 'B' in condition [ ${B} ]."},
    };
    expectOutcomes(cases);
}

TEST(PlaceholderAddress, ConfigurationTextsBecomeFilledAddresses) {
    const Url logo = urlFromConfigurationText("${VESTRIL_DIRECTORY}/logo.png");
    EXPECT_EQ(logo.absoluteString(), "file:///$%7BVESTRIL_DIRECTORY%7D/logo.png");
    const Url filled = populated(logo, {{"VESTRIL_DIRECTORY", directory}});
    EXPECT_EQ(filled.absoluteString(), "file:///Library/Application%20Support/Vestril/logo.png");
    EXPECT_EQ(filled.path(), directory + "/logo.png");
    EXPECT_EQ(filled.host().value_or(""), "");
}

// A file address whose path does not start with a placeholder keeps its path: the third slash
// is never taken away, so "Library" does not become the host.
TEST(PlaceholderAddress, FilePathsThatStartWithTextStayPaths) {
    const std::vector<AddressCase> cases{
        {"file:///Library/$%7BNAME%7D.png", {{"NAME", "logo"}}, {"NAME"}, "file:///Library/logo.png"},
        {"file:///Library/Application%20Support/$%7BNAME%7D",
         {{"NAME", "Vestril"}},
         {"NAME"},
         "file:///Library/Application%20Support/Vestril"},
        {"file:///$%7BA%7D$%7BB%7D", {{"A", "/x"}, {"B", "/y"}}, {"A", "B"}, "file:///x/y"},
    };
    for (const auto& c : cases) {
        const Url filled = populated(addressOf(c.address), c.values);
        EXPECT_EQ(filled.absoluteString(), c.filled) << c.address;
        EXPECT_EQ(filled.host().value_or(""), "") << c.address;
    }
    const Url logo = populated(urlFromConfigurationText("/Library/${NAME}.png"), {{"NAME", "logo"}});
    EXPECT_EQ(logo.path(), "/Library/logo.png");
}

// Only the escapes of "$", "{" and "}" are decoded before filling: an encoded reserved character
// keeps its meaning.
TEST(PlaceholderAddress, OtherEscapesSurviveFilling) {
    const std::vector<AddressCase> cases{
        {"https://example.org/%24%7BA%7D?q=a%26b",
         {{"A", "search"}},
         {"A"},
         "https://example.org/search?q=a%26b"},
        {"https://example.org/%24%7BA%7D?next=%2Fhome%3Fx%3D1%23top",
         {{"A", "go"}},
         {"A"},
         "https://example.org/go?next=%2Fhome%3Fx%3D1%23top"},
        {"https://example.org/%24%7BA%7D/100%25", {{"A", "p"}}, {"A"}, "https://example.org/p/100%25"},
        {"https://example.org/%24%7BA%7D/a%20b", {{"A", "p"}}, {"A"}, "https://example.org/p/a%20b"},
        {"https://example.org/%24%7BA%7D/caf%C3%A9", {{"A", "p"}}, {"A"}, "https://example.org/p/caf%C3%A9"},
    };
    expectOutcomes(cases);
}

TEST(PlaceholderAddress, SelfReferenceEnds) {
    const Url address = addressOf("https://example.org/%24%7BA%7D");
    EXPECT_EQ(outcomeOf(address, {{"A", "x/${B}"}, {"B", "${A}"}}),
              "error: Use of undefined variable 'A' in condition [ ${A} ].");
}

TEST(PlaceholderAddress, CollectionsOfAddresses) {
    const std::vector<Url> addresses{addressOf("https://example.org/%24%7BA%7D"),
                                     addressOf("https://example.org/b")};
    EXPECT_EQ(populatableVariables(addresses), std::set<std::string>{"A"});
    const std::vector<Url> filled = populated(addresses, {{"A", "a"}});
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0].absoluteString(), "https://example.org/a");
    EXPECT_EQ(filled[1].absoluteString(), "https://example.org/b");
}

} // namespace
} // namespace vestril::config

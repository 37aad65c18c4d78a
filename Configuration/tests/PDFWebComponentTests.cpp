/*
 * Decodes PDF and web components from property list dictionaries and checks their addresses, their
 * switches, the CSS built from the scroll keys, what is written back and the exact error messages.
 * decodeKind turns a dictionary into the component type asked for, and tables of rows feed the
 * parameterized tests. The failure rows at the end run through ComponentDecodingFailure, which
 * comes from the shared support header. Only the placeholder test depends on changing state:
 * variables set between two reads of the same decoded component.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vestril::config::test {
namespace {

// ---- PDF ----

struct PDFRow {
    PlistValue component;
    const char* address;
    bool linksEnabled;
    friend void PrintTo(const PDFRow& row, std::ostream* out) { *out << row.address; }
};

class PDFDocuments : public testing::TestWithParam<PDFRow> {};

// The address is compared in its absolute form, after the configured text has been turned into a
// URL.
TEST_P(PDFDocuments, ReadTheirAddressAndLinkSwitch) {
    const auto pdf = decodeKind<PDFComponent>(GetParam().component);
    EXPECT_EQ(pdf.fileURL->rawValue().absoluteString(), GetParam().address);
    EXPECT_EQ(pdf.linksEnabled->rawValue(), GetParam().linksEnabled);
}

INSTANTIATE_TEST_SUITE_P(Rows, PDFDocuments,
                         testing::Values(PDFRow{dictionaryOf({{"Type", "PDF"},
                                                              {"URL", "/Library/Guides/Welcome.pdf"}}),
                                                "file:///Library/Guides/Welcome.pdf", false},
                                         PDFRow{dictionaryOf({{"Type", "PDF"},
                                                              {"URL", "https://example.com/guide.pdf"},
                                                              {"LinksAreEnabled", true}}),
                                                "https://example.com/guide.pdf", true}),
                         rowName);

// ---- Web ----

struct WebStyleRow {
    const char* what;
    PlistValue component;
    // nullopt means that there is no style to inject at all, which is not the same as an empty
    // style.
    std::optional<std::string> style;
};

class WebPageStyle : public testing::TestWithParam<WebStyleRow> {};

TEST_P(WebPageStyle, IsBuiltFromTheThreeScrollKeys) {
    EXPECT_EQ(decodeKind<WebComponent>(GetParam().component).injectedStyle(), GetParam().style)
        << GetParam().what;
}

// Scroll keys that are not passed stay absent from the dictionary instead of being set to false.
// The tests rely on this, because an absent horizontal switch reads as true.
PlistValue webPage(std::initializer_list<std::pair<std::string, PlistValue>> scrollKeys) {
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Type", "Web");
    dictionary.insertOrAssign("URL", "https://example.com/welcome");
    for (const auto& [key, value] : scrollKeys) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

// The horizontal bar is hidden by default, so an empty list already gives "overflow-x: hidden;"
// and only an explicit false leads to no style. The vertical rule is added after the horizontal
// one when both apply. Disabled scrolling replaces both with a single "overflow: hidden;", even
// where the horizontal switch is false.
INSTANTIATE_TEST_SUITE_P(
    Rows, WebPageStyle,
    testing::Values(WebStyleRow{"no scroll key: the horizontal bar is hidden", webPage({}),
                                "body {overflow-x: hidden; }"},
                    WebStyleRow{"the horizontal bar shown", webPage({{"IsHorizontalScrollBarHidden", false}}),
                                std::nullopt},
                    WebStyleRow{"both bars hidden", webPage({{"IsVerticalScrollBarHidden", true}}),
                                "body {overflow-x: hidden; overflow-y: hidden; }"},
                    WebStyleRow{"only the vertical bar hidden",
                                webPage({{"IsVerticalScrollBarHidden", true},
                                         {"IsHorizontalScrollBarHidden", false}}),
                                "body {overflow-y: hidden; }"},
                    WebStyleRow{"scrolling disabled wins over the bars",
                                webPage({{"IsScrollDisabled", true},
                                         {"IsHorizontalScrollBarHidden", false},
                                         {"IsVerticalScrollBarHidden", true}}),
                                "body {overflow: hidden; }"},
                    WebStyleRow{"scrolling disabled alone", webPage({{"IsScrollDisabled", true}}),
                                "body {overflow: hidden; }"}),
    rowName);

TEST(WebComponent, WithOnlyURLHidesOnlyTheHorizontalBarAndWritesOnlyGivenKeys) {
    const auto web = decodeKind<WebComponent>(webPage({}));
    EXPECT_EQ(web.url->rawValue().absoluteString(), "https://example.com/welcome");
    EXPECT_FALSE(web.isVerticalScrollBarHidden->rawValue());
    EXPECT_TRUE(web.isHorizontalScrollBarHidden->rawValue());
    EXPECT_FALSE(web.isScrollDisabled->rawValue());
    // The result has no "Type" either: this encoder writes the component's own keys only, unlike
    // MonitorItem::encode, which includes the kind.
    EXPECT_EQ(WebComponent::encode(web, Encoder()), dictionaryOf({{"URL", "https://example.com/welcome"}}))
        << "an absent horizontal switch is not written, although it reads true";

    // False is also the default here, yet it is written back. What counts is whether the key was
    // given, not whether its value differs from the default, so a round trip keeps the user's
    // explicit choices.
    const auto scrolling = decodeKind<WebComponent>(webPage({{"IsScrollDisabled", false}}));
    EXPECT_EQ(WebComponent::encode(scrolling, Encoder()),
              dictionaryOf({{"URL", "https://example.com/welcome"}, {"IsScrollDisabled", false}}));
}

using WebPlaceholders = ComponentPlaceholderReads;

// The component is decoded once, before the variable is set, so decoding must accept an address
// whose placeholder has no value yet.
TEST_F(WebPlaceholders, AreFilledAtEachReadOfTheAddress) {
    const auto web = decodeKind<WebComponent>(
        dictionaryOf({{"Type", "Web"}, {"URL", "https://intranet.example.com/welcome?user=${USER_NAME}"}}));
    setVariable("USER_NAME", "ada");
    EXPECT_EQ(web.url->wrappedValue(fillers).absoluteString(),
              "https://intranet.example.com/welcome?user=ada");
    // The same component is read again after the change. If the first filled address were kept,
    // this read would still end in "user=ada".
    setVariable("USER_NAME", "grace");
    EXPECT_EQ(web.url->wrappedValue(fillers).absoluteString(),
              "https://intranet.example.com/welcome?user=grace");
}

// ---- Failures ----

INSTANTIATE_TEST_SUITE_P(
    PDFWeb, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a PDF without \"URL\"", dictionaryOf({{"Type", "PDF"}, {"LinksAreEnabled", true}}),
                 "Missing required key 'URL' at '" + atComponent + "'."},
        ErrorRow{"a web page without \"URL\"", dictionaryOf({{"Type", "Web"}, {"IsScrollDisabled", true}}),
                 "Missing required key 'URL' at '" + atComponent + "'."},
        ErrorRow{"a PDF link switch given as a text",
                 dictionaryOf({{"Type", "PDF"}, {"URL", "/guide.pdf"}, {"LinksAreEnabled", "yes"}}),
                 "Decoding error at '" + atComponent + ".LinksAreEnabled'. " + wrongFormat +
                     "\nExpected type: bool."},
        ErrorRow{"a web scroll switch given as a number",
                 dictionaryOf({{"Type", "Web"}, {"URL", "/page.html"}, {"IsScrollDisabled", 1.5}}),
                 "Decoding error at '" + atComponent + ".IsScrollDisabled'. " + wrongFormat +
                     "\nExpected type: bool."}),
    rowName);

} // namespace
} // namespace vestril::config::test

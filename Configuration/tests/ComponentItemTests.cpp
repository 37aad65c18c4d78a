/*
 * Builds property-list components, decodes them as part of a whole "Slides" array, and checks the
 * kind chosen, the keys shared by the kinds, the container's own keys and the exact error texts.
 * Success tests wrap their dictionaries with slidesWithComponents and walk back down to the first
 * container of the first slide. Failure tests send the same wrapped input through rootKeyErrorOf
 * and compare the complete message, so the coding path in it is part of what is checked.
 * Parameterised suites carry the tables of kinds and failures, one component per row.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// The result is a reference, so a caller must copy it or keep the slides alive. at() throws on an
// empty slide or container list instead of reading past its end.
const std::vector<ComponentItem>& componentsOf(const std::vector<SlideItem>& slides) {
    return slides.at(0).containers->rawValue().at(0).components->rawValue();
}

// The components of one container of the first slide, decoded as the root decodes "Slides".
std::vector<ComponentItem> decodeComponents(std::initializer_list<PlistValue> components) {
    // The decoded slides are temporaries that live until this return statement ends. Returning the
    // vector by value copies the components before they go; returning the reference from
    // componentsOf would leave it dangling.
    return componentsOf(
        decodeRootKey<std::vector<SlideItem>>("Slides", slidesWithComponents(components)).value());
}

// The failing counterpart of decodeComponents, with the same wrapping. It takes a list so that a
// test can put a valid component in front of the faulty one and check the index in the message.
std::string componentErrorOf(std::initializer_list<PlistValue> components) {
    return rootKeyErrorOf<std::vector<SlideItem>>("Slides", slidesWithComponents(components));
}

// ---- The kind, from "Type" ----

const std::string kindError =
    "Decoding error at 'Slides[0].Containers[0].Components[1]'. Missing required key 'Type' or wrong value. "
    "Expected type: string | Possible values: 'Text', 'Image', 'Button', 'Web', 'Spacer', 'AppMonitor', "
    "'PDF', "
    "'Video', 'Input', 'Carousel'.";

// Each parameter is a component whose "Type" cannot be read as a kind. The test decodes it in
// second place.
class ComponentKindError : public testing::TestWithParam<PlistValue> {};

TEST_P(ComponentKindError, ListsTheTenKindsAtTheComponentsPath) {
    // The valid Spacer takes index 0, so the message must point at Components[1]. A decoder that
    // reported index 0 or just the array would fail here.
    EXPECT_EQ(componentErrorOf({dictionaryOf({{"Type", "Spacer"}}), GetParam()}), kindError)
        << xmlOf(GetParam());
}

// The rows cover a missing key, wrong letter case, unknown words, a trailing space, a number and
// an array holding a valid text. They share one expected message: matching is exact, and a wrong
// type is not told apart from a wrong value.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComponentKindError,
    testing::Values(dictionaryOf({}), dictionaryOf({{"Type", "text"}}), dictionaryOf({{"Type", "Checkbox"}}),
                    dictionaryOf({{"Type", "AppMonitoring"}}), dictionaryOf({{"Type", "Text "}}),
                    dictionaryOf({{"Type", 2}}), dictionaryOf({{"Type", arrayOf({"Text"})}})),
    [](const testing::TestParamInfo<PlistValue>& row) {
        // gtest needs unique test names within a suite. Rows such as "Text " and an array holding
        // "Text" may look alike once the markup is gone, so the row index is passed along too.
        return testsupport::tableCaseName(testsupport::withoutMarkup(xmlOf(row.param)), row.index);
    });

// One kind with its "Type" text, a component that decodes as that kind, and the zero-based
// position expected from kind().index(). Reordering the alternatives of the kind means changing
// these numbers.
struct KindRow {
    const char* type;
    PlistValue value;
    std::size_t alternative;
};

class ComponentKinds : public testing::TestWithParam<KindRow> {};

TEST_P(ComponentKinds, MapEachTextToTheKindOfTheSameName) {
    const auto components = decodeComponents({GetParam().value});
    EXPECT_EQ(components.at(0).kind().index(), GetParam().alternative) << GetParam().type;
    // The rows give no "Margins", yet the field object exists and knows its place. Its
    // decodingPath() is that of the enclosing component, without ".Margins" at the end.
    EXPECT_EQ(components.at(0).item().margins->decodingPath(), "Slides[0].Containers[0].Components[0]");

    // Written back under the same text, whatever the order of the alternatives.
    const PlistValue written = ComponentItem::encode(components.at(0), Encoder());
    // asDictionary() is tested before find(), so a component written as something other than a
    // dictionary gives a null type here and fails the assertion below instead of crashing the
    // test.
    const PlistValue* type = written.asDictionary() ? written.asDictionary()->find("Type") : nullptr;
    ASSERT_NE(type, nullptr) << GetParam().type;
    EXPECT_EQ(*type, PlistValue(GetParam().type));
}

// "Button" comes before "Web" among the texts, after it among the kinds.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComponentKinds,
    testing::Values(
        KindRow{"Text", dictionaryOf({{"Type", "Text"}, {"Text", "Welcome"}}), 0},
        KindRow{"Image", dictionaryOf({{"Type", "Image"}, {"URL", "/logo.png"}}), 1},
        KindRow{"Web", dictionaryOf({{"Type", "Web"}, {"URL", "https://example.com"}}), 2},
        KindRow{"Button", dictionaryOf({{"Type", "Button"}, {"Style", "Simple"}}), 3},
        KindRow{"Spacer", dictionaryOf({{"Type", "Spacer"}}), 4},
        KindRow{"AppMonitor", dictionaryOf({{"Type", "AppMonitor"}}), 5},
        KindRow{"PDF", dictionaryOf({{"Type", "PDF"}, {"URL", "/guide.pdf"}}), 6},
        KindRow{"Video", dictionaryOf({{"Type", "Video"}, {"URL", "/intro.mp4"}}), 7},
        KindRow{"Input", dictionaryOf({{"Type", "Input"}, {"InputType", "Text"}, {"Variable", "name"}}), 8},
        KindRow{"Carousel",
                dictionaryOf({{"Type", "Carousel"},
                              {"Components", arrayOf({dictionaryOf({{"Type", "Spacer"}})})}}),
                9}),
    [](const testing::TestParamInfo<KindRow>& row) { return std::string(row.param.type); });

// ---- The keys every component has ----

TEST(ComponentCommonKeys, AreOptionalAndReadThroughTheItem) {
    // The first component has none of the common keys and one, "URL", that does not belong to a
    // text. The second sets all three common keys.
    const auto components =
        decodeComponents({dictionaryOf({{"Type", "Text"}, {"Text", "Hello"}, {"URL", "ignored"}}),
                          dictionaryOf({{"Type", "Image"},
                                        {"URL", "/logo.png"},
                                        {"Margins", dictionaryOf({{"Top", 4}})},
                                        {"Border", dictionaryOf({{"Edge", "Bottom"}})},
                                        {"Condition", "CURRENT_SLIDE_INDEX == 1"}})});
    const ComponentItemProtocol& plain = components[0].item();
    // An absent key leaves the field object in place with an empty optional inside, which is why
    // margins can be dereferenced before its value is compared.
    EXPECT_EQ(plain.margins->rawValue(), std::nullopt);
    EXPECT_EQ(plain.border->rawValue(), std::nullopt);
    EXPECT_EQ(plain.condition->rawValue(), std::nullopt);

    const ComponentItemProtocol& dressed = components[1].item();
    // A fatal assertion, because the next lines dereference this optional. The border and the
    // condition below are guarded in the same way.
    ASSERT_TRUE(dressed.margins->rawValue());
    EXPECT_EQ(dressed.margins->rawValue()->top->rawValue(), 4.0);
    EXPECT_EQ(dressed.margins->rawValue()->left->rawValue(), std::nullopt);
    ASSERT_TRUE(dressed.border->rawValue());
    EXPECT_EQ(dressed.border->rawValue()->edge->rawValue(), BorderItem::Edge::bottom);
    // The border was given just "Edge": its width falls back to 0.9, while its height has no
    // default and stays empty.
    EXPECT_EQ(dressed.border->rawValue()->widthPercent->rawValue(), 0.9);
    EXPECT_EQ(dressed.border->rawValue()->height->rawValue(), std::nullopt);
    ASSERT_TRUE(dressed.condition->rawValue());
    // The condition is already parsed after decoding, so it can name the variables it reads. The
    // literal 1 is not among them.
    EXPECT_EQ(dressed.condition->rawValue()->variables(), (std::set<std::string>{"CURRENT_SLIDE_INDEX"}));

    // The foreign "URL" was ignored in decoding and is not written back, nor are the absent common
    // keys, which leaves two entries.
    EXPECT_EQ(ComponentItem::encode(components[0], Encoder()),
              dictionaryOf({{"Type", "Text"}, {"Text", "Hello"}}))
        << "a component writes its kind, then its item's keys";
}

// The row's component stands alone in its container, so paths that reach an element name
// Components[0].
TEST_P(ComponentDecodingFailure, ReportsTheExactText) {
    EXPECT_EQ(componentErrorOf({GetParam().value}), GetParam().message) << GetParam().what;
}

// Opening of the messages that stop at the array: the path carries no element index, unlike the
// messages for faults inside a border, margins or condition.
const std::string atComponents = "Decoding error at 'Slides[0].Containers[0].Components'. ";

// The depth of the path depends on the fault. A component of the wrong shape or an unreadable
// "InputType" is reported at the Components array, a bad edge or margin at its own key, and a
// missing "Edge" at the Border that lacks it. The width 1.2 exceeds 1.0 and is reported at the
// Border, with the full path of WidthPercent inside the text.
INSTANTIATE_TEST_SUITE_P(
    Common, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a component that is no dictionary", PlistValue("Text"),
                 atComponents + wrongFormat + "\nExpected type: array."},
        ErrorRow{"an input without \"InputType\"", dictionaryOf({{"Type", "Input"}}),
                 atComponents + "The data couldn't be read because it is missing.\nExpected type: array."},
        ErrorRow{"an input of no known kind", dictionaryOf({{"Type", "Input"}, {"InputType", "Email"}}),
                 atComponents + wrongFormat + "\nExpected type: array."},
        ErrorRow{"a border edge of no known kind",
                 dictionaryOf({{"Type", "Spacer"}, {"Border", dictionaryOf({{"Edge", "Left"}})}}),
                 "Decoding error at 'Slides[0].Containers[0].Components[0].Border.Edge'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Top', 'Bottom'."},
        ErrorRow{"a border without \"Edge\"", dictionaryOf({{"Type", "Web"}, {"Border", dictionaryOf({})}}),
                 "Missing required key 'Edge' at 'Slides[0].Containers[0].Components[0].Border'."},
        ErrorRow{"a border line longer than the component",
                 dictionaryOf({{"Type", "PDF"},
                               {"Border", dictionaryOf({{"Edge", "Top"}, {"WidthPercent", 1.2}})}}),
                 "Decoding error at 'Slides[0].Containers[0].Components[0].Border'. Wrong value 1.2 in "
                 "allowed range 0.0...1.0 at Slides[0].Containers[0].Components[0].Border.WidthPercent."},
        ErrorRow{"margins of the wrong type",
                 dictionaryOf({{"Type", "Video"}, {"Margins", dictionaryOf({{"Top", "4"}})}}),
                 "Decoding error at 'Slides[0].Containers[0].Components[0].Margins.Top'. " + wrongFormat +
                     "\nExpected type: real (number)."},
        ErrorRow{"a condition that does not parse", dictionaryOf({{"Type", "Text"}, {"Condition", "D == 1"}}),
                 "Decoding error at 'Slides[0].Containers[0].Components[0].Condition'. Invalid variable "
                 "name or element: \"D\".\nExpected type: string."},
        ErrorRow{"margins that are no dictionary", dictionaryOf({{"Type", "Video"}, {"Margins", 4}}),
                 "Decoding error at 'Slides[0].Containers[0].Components[0].Margins'. " + wrongFormat +
                     "\nExpected type: MarginsItem (dictionary)."}),
    rowName);

TEST(InputComponent, ReadsItsKindFromInputTypeAndExposesThatItem) {
    const auto components = decodeComponents({dictionaryOf({{"Type", "Input"},
                                                            {"InputType", "SecureText"},
                                                            {"Variable", "password"},
                                                            {"Margins", dictionaryOf({{"Left", 2}})}}),
                                              dictionaryOf({{"Type", "Input"},
                                                            {"InputType", "Checkboxes"},
                                                            {"Variable", "consent"},
                                                            {"Items", arrayOf({})}})});
    // as<InputComponent>() gives a pointer, checked for null before use, as the component could
    // hold another kind.
    const auto* secure = components[0].as<InputComponent>();
    ASSERT_NE(secure, nullptr);
    ASSERT_TRUE(std::holds_alternative<SecureTextInput>(secure->kind()));
    // Compares addresses, not contents: item() must refer to the object stored inside the input's
    // kind. A copy with equal values would fail.
    EXPECT_EQ(&components[0].item(), &std::get<SecureTextInput>(secure->kind()))
        << "the item of an input is the input kind's own item";
    EXPECT_EQ(components[0].item().margins->rawValue()->left->rawValue(), 2.0);
    // An empty "Items" array is enough for a checkboxes input to decode.
    EXPECT_TRUE(std::holds_alternative<CheckboxesInput>(components[1].as<InputComponent>()->kind()));
}

// ---- Containers ----

TEST(ContainerItem, DecodesItsKeysAndDefaults) {
    // The first container has just its required key, to show the defaults; the second sets several
    // optional ones.
    const auto slides = decodeRootKey<std::vector<SlideItem>>(
        "Slides", arrayOf({dictionaryOf(
                      {{"Containers",
                        arrayOf({dictionaryOf({{"Components", arrayOf({})}}),
                                 dictionaryOf({{"Components", arrayOf({dictionaryOf({{"Type", "Spacer"}})})},
                                               {"Margins", dictionaryOf({{"Right", 8}})},
                                               {"InputComponentsDistribution", "Center"},
                                               {"InputComponentPercentWidth", 250},
                                               {"BackgroundImage", "/Library/Background.png"}})})}})}));
    const auto& containers = slides.value().at(0).containers->rawValue();
    const ContainerItem& plain = containers.at(0);
    EXPECT_TRUE(plain.components->rawValue().empty());
    // A container's margins default to a plain MarginsItem, whereas a component's absent margins
    // stay an empty optional. Code that handles both must not treat them alike.
    EXPECT_EQ(plain.margins->rawValue(), MarginsItem());
    EXPECT_FALSE(plain.isLarge->rawValue());
    EXPECT_EQ(plain.inputComponentDistribution->rawValue(), std::nullopt);
    EXPECT_EQ(plain.inputComponentPercentWidth->rawValue(), std::nullopt);
    EXPECT_EQ(plain.borderColor->rawValue(), std::nullopt);
    EXPECT_EQ(plain.widthRatio->rawValue(), std::nullopt);
    EXPECT_EQ(plain.backgroundImage->rawValue(), "");

    const ContainerItem& full = containers.at(1);
    EXPECT_EQ(full.components->rawValue().size(), 1u);
    EXPECT_EQ(full.margins->rawValue().right->rawValue(), 8.0);
    EXPECT_EQ(full.inputComponentDistribution->rawValue(), InputComponent::Distribution::center);
    // 250 is accepted here, although a border's WidthPercent of 1.2 is refused: this key has no
    // upper limit.
    EXPECT_EQ(full.inputComponentPercentWidth->rawValue(), 250.0) << "no range";
    EXPECT_EQ(full.backgroundImage->rawValue(), "/Library/Background.png");

    // The allowed range belongs to the field itself, so it can be read from a default container
    // without decoding anything.
    EXPECT_EQ(ContainerItem::defaultValue().widthRatio->range(), (ClosedRange{0, 1}));
}

// A missing "Components" is an error at the container's path, while the empty array in the test
// above is a valid value.
TEST(ContainerItem, WithoutComponentsFails) {
    EXPECT_EQ(rootKeyErrorOf<std::vector<SlideItem>>(
                  "Slides",
                  arrayOf({dictionaryOf({{"Containers", arrayOf({dictionaryOf({{"IsLarge", true}})})}})})),
              "Missing required key 'Components' at 'Slides[0].Containers[0]'.");
}

} // namespace
} // namespace vestril::config::test

/*
 * Decodes button components from dictionaries built in memory and checks either the values they
 * give or the exact error text. slidesWithComponents wraps each button in a slide list,
 * decodeRootKey decodes that list, and onlyButton walks back down to the button. Checks on
 * accepted buttons run inside the callback that checkButton passes on. Rejected buttons are rows
 * for the ComponentDecodingFailure suite, each pairing a dictionary with its whole expected
 * message, path included.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/SlideItem.h"
#include "ItemTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vestril::config::test {
namespace {

// Returns a reference into slides, so the result is valid only while the decoded slides live. A
// missing slide list makes value() throw and an empty list at a lower level makes at() throw, so a
// wrong shape ends the test with an exception.
const ButtonComponent& onlyButton(const std::optional<std::vector<SlideItem>>& slides) {
    const auto& component = slides.value().at(0).containers->rawValue().at(0).components->rawValue().at(0);
    const auto* button = component.as<ButtonComponent>();
    // as gives null when the component is of another kind. GoogleTest's ASSERT macros return
    // without a value and cannot be used in a function that returns a reference; the exception
    // fails the test instead.
    if (!button) {
        throw std::logic_error("not a button");
    }
    return *button;
}

// Runs the check on the decoded button while its decoding session is still open.
void checkButton(const PlistValue& button, const std::function<void(const ButtonComponent&)>& check) {
    decodeRootKey<std::vector<SlideItem>>("Slides", slidesWithComponents({button}),
                                          [&](const auto& slides) { check(onlyButton(slides)); });
}

// The indexes are zero because the button stands alone in the first container of the first slide.
// Rows append the key at fault, such as .Style or .Popover.Edge.
const std::string atButton = "Slides[0].Containers[0].Components[0]";

// The path in a message depends on the kind of failure. A missing key is reported at the
// dictionary that should hold it, so a popover without Edge fails at .Popover, while a wrong value
// is reported at the key itself, as in .Popover.Edge. Lacking both Text and FilePath is reported
// at the popover and names Text as the required key. Enumerated texts are matched with their case,
// so simple and INFO both fail. Row names become test names, which GoogleTest requires to be
// unique within one instantiation.
INSTANTIATE_TEST_SUITE_P(
    Button, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"a button without \"Style\"", dictionaryOf({{"Type", "Button"}, {"Text", "Continue"}}),
                 "Missing required key 'Style' at '" + atButton + "'."},
        ErrorRow{"a style in lower case", dictionaryOf({{"Type", "Button"}, {"Style", "simple"}}),
                 "Decoding error at '" + atButton + ".Style'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Simple', 'Info'."},
        ErrorRow{"a style in upper case", dictionaryOf({{"Type", "Button"}, {"Style", "INFO"}}),
                 "Decoding error at '" + atButton + ".Style'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Simple', 'Info'."},
        ErrorRow{"an alignment of no known kind",
                 dictionaryOf({{"Type", "Button"}, {"Style", "Info"}, {"Alignment", "Middle"}}),
                 "Decoding error at '" + atButton + ".Alignment'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Left', 'Center', 'Right', 'Justified', "
                     "'Natural'."},
        ErrorRow{"a popover without \"Edge\"",
                 dictionaryOf(
                     {{"Type", "Button"}, {"Style", "Info"}, {"Popover", dictionaryOf({{"Text", "Hi"}})}}),
                 "Missing required key 'Edge' at '" + atButton + ".Popover'."},
        ErrorRow{"a popover edge in lower case",
                 dictionaryOf({{"Type", "Button"},
                               {"Style", "Info"},
                               {"Popover", dictionaryOf({{"Edge", "bottom"}, {"Text", "Hi"}})}}),
                 "Decoding error at '" + atButton + ".Popover.Edge'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Top', 'Right', 'Bottom', 'Left'."},
        ErrorRow{"a popover with neither text nor file",
                 dictionaryOf(
                     {{"Type", "Button"}, {"Style", "Info"}, {"Popover", dictionaryOf({{"Edge", "Top"}})}}),
                 "Decoding error at '" + atButton +
                     ".Popover'. The key Text is required when one of the following keys is missing: "
                     "[\"FilePath\"]."},
        ErrorRow{"a popover size without width",
                 dictionaryOf({{"Type", "Button"},
                               {"Style", "Info"},
                               {"Popover", dictionaryOf({{"Edge", "Top"},
                                                         {"Text", "Hi"},
                                                         {"Size", dictionaryOf({{"Height", 200}})}})}}),
                 "Missing required key 'Width' at '" + atButton + ".Popover.Size'."},
        ErrorRow{"an action set of no known execution",
                 dictionaryOf({{"Type", "Button"},
                               {"Style", "Simple"},
                               {"OnClick", dictionaryOf({{"Type", "Button"}, {"Actions", arrayOf({})}})}}),
                 "Decoding error at '" + atButton + ".OnClick.Type'. " + wrongFormat +
                     "\nExpected type: string | Possible values: 'Parallel', 'Chained'."},
        ErrorRow{"an action set without actions",
                 dictionaryOf({{"Type", "Button"},
                               {"Style", "Simple"},
                               {"OnClick", dictionaryOf({{"Type", "Chained"}})}}),
                 "Missing required key 'Actions' at '" + atButton + ".OnClick'."},
        ErrorRow{"a popover that is no dictionary",
                 dictionaryOf({{"Type", "Button"}, {"Style", "Info"}, {"Popover", "Hi"}}),
                 "Decoding error at '" + atButton + ".Popover'. " + wrongFormat +
                     "\nExpected type: Popover (dictionary)."}),
    rowName);

// Besides Type, Style is the one key a button must have; Text is optional, as the button in the
// next test shows by leaving it out.
TEST(ButtonComponent, ASimpleButtonTakesTheDefaults) {
    checkButton(dictionaryOf({{"Type", "Button"}, {"Style", "Simple"}, {"Text", "Continue"}}),
                [](const ButtonComponent& button) {
                    EXPECT_EQ(button.style->rawValue(), ButtonComponent::Style::simple);
                    EXPECT_EQ(button.text->rawValue(), "Continue");
                    EXPECT_EQ(button.alignment->rawValue(), FontItem::TextAlignment::left);
                    // The colour is read through wrappedValue, which gives the colour completed
                    // from the styles. With no Color key it stays empty and is not replaced by a
                    // default colour.
                    EXPECT_EQ(button.color->wrappedValue(), std::nullopt);
                    EXPECT_EQ(button.popover->rawValue(), std::nullopt);
                    EXPECT_EQ(button.trigger->rawValue(), std::nullopt);
                });
}

TEST(ButtonComponent, AnInfoButtonWithItsPopoverAndTrigger) {
    checkButton(dictionaryOf({{"Type", "Button"},
                              {"Style", "Info"},
                              {"Alignment", "Natural"},
                              {"Trigger", "Refresh"},
                              {"Popover", dictionaryOf({{"Edge", "Bottom"}, {"Text", "**Hello**"}})}}),
                [](const ButtonComponent& button) {
                    EXPECT_EQ(button.style->rawValue(), ButtonComponent::Style::info);
                    EXPECT_EQ(button.alignment->rawValue(), FontItem::TextAlignment::natural);
                    EXPECT_EQ(button.trigger->rawValue(), "Refresh");
                    const auto& popover = button.popover->rawValue();
                    // Leaves the lambda before the reads below would dereference an empty popover.
                    ASSERT_TRUE(popover);
                    EXPECT_EQ(popover->edge->rawValue(), EdgeItem::bottom);
                    // The asterisks come back as they were given: decoding does not interpret
                    // markup in the text.
                    EXPECT_EQ(popover->text->rawValue(), "**Hello**");
                    EXPECT_EQ(popover->filePath->rawValue(), std::nullopt);
                    EXPECT_EQ(popover->font->wrappedValue(), std::nullopt);
                    EXPECT_EQ(popover->size->rawValue(), std::nullopt);
                });
}

// An empty Actions array is accepted, whereas the failure rows show that leaving Actions out is an
// error.
TEST(ButtonComponent, AnActionSetOnClick) {
    checkButton(dictionaryOf({{"Type", "Button"},
                              {"Style", "Simple"},
                              {"OnClick", dictionaryOf({{"Type", "Chained"}, {"Actions", arrayOf({})}})},
                              {"Trigger", "Refresh"}}),
                [](const ButtonComponent& button) {
                    const auto& onClick = button.onClick->rawValue();
                    ASSERT_TRUE(onClick);
                    EXPECT_EQ(onClick->type->rawValue(), ActionSetItem::ExecutionType::chained);
                    // A key's decoding path is that of the dictionary holding it, so it ends in
                    // OnClick and not in OnClick.Type.
                    EXPECT_EQ(onClick->type->decodingPath(), "Slides[0].Containers[0].Components[0].OnClick");
                    EXPECT_EQ(button.trigger->rawValue(), "Refresh")
                        << "the set and the trigger serve the same click";
                });
}

TEST(ButtonPopover, NeedsTheTextOrTheFileAndAcceptsBoth) {
    // Takes the popover by value, so adding the required Edge changes the copy and leaves the
    // caller's dictionary without it.
    const auto popoverWith = [](PlistDictionary popover) {
        popover.insertOrAssign("Edge", "Left");
        return dictionaryOf({{"Type", "Button"}, {"Style", "Info"}, {"Popover", PlistValue(popover)}});
    };
    PlistDictionary fileOnly;
    fileOnly.insertOrAssign("FilePath", "/Library/Help.md");
    checkButton(popoverWith(fileOnly), [](const ButtonComponent& button) {
        EXPECT_EQ(button.popover->rawValue()->filePath->rawValue(), "/Library/Help.md");
        EXPECT_EQ(button.popover->rawValue()->text->rawValue(), std::nullopt);
    });
    // Starts from the file path already set, so this popover carries both sources; neither
    // excludes the other.
    PlistDictionary both = fileOnly;
    both.insertOrAssign("Text", "Hi");
    both.insertOrAssign("Size", dictionaryOf({{"Height", 200}, {"Width", 320.5}}));
    checkButton(popoverWith(both), [](const ButtonComponent& button) {
        const auto& popover = button.popover->rawValue();
        EXPECT_EQ(popover->text->rawValue(), "Hi");
        EXPECT_EQ(popover->filePath->rawValue(), "/Library/Help.md");
        // The height comes first in the constructor: 200 is Height and 320.5 is Width.
        EXPECT_EQ(popover->size->rawValue(), SizeItem(200, 320.5));
    });
}

} // namespace
} // namespace vestril::config::test

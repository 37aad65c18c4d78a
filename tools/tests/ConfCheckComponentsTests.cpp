// The checker on files whose slide holds image, video, PDF, web, text, spacer and input
// components: the exact text of each failure, and the variables the inputs declare.

#include "ConfCheckFileSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// The keys are finished markup placed after the type. Passing an empty string gives a component
// with nothing but its type, which is enough for a spacer.
std::string componentOfType(const std::string& type, const std::string& keys) {
    return "<dict>" + text("Type", type) + keys + "</dict>";
}
// Inputs are typed twice: "Type" is Input for all of them, and "InputType" selects the kind. A
// misspelt kind therefore still reaches the checker as an input.
std::string input(const std::string& inputType, const std::string& keys) {
    return componentOfType("Input", text("InputType", inputType) + keys);
}

// Path of the first component handed to slideWith. Rows that put a component in front of the one
// under test cannot use it for the second, which is at Components[1].
const std::string componentAt = "Slides[0].Containers[0].Components[0]";
// Shared by the rows where a component's kind is not recognised. They add the expected type on a
// line of its own.
const std::string componentsWrongFormat = "The data couldn't be read because it isn't in the correct format.";
// Three texts, so checkboxes using them declare the suffixes -0, -1 and -2.
const std::string threeItems =
    element("Items", "<array><string>A</string><string>B</string><string>C</string></array>");

using ConfCheckComponents = ConfCheckFileTest;

// An image needs either "URL" or both appearance addresses. The two appearance keys also require
// each other, and "URL" does not lift that: with "URL" and only the light address, the dark one is
// still demanded, and the reverse. With no address at all, the message asks for "URL" and lists
// the two keys that could replace it.
TEST_F(ConfCheckComponents, ImageAddressRulesInBothDirections) {
    expectRows({
        {"\"URL\" alone", slideWith(componentOfType("Image", text("URL", "/Library/Vestril/logo.png"))),
         "OK\n"},
        {"both appearances",
         slideWith(componentOfType("Image", text("LightModeURL", "/l.png") + text("DarkModeURL", "/d.png"))),
         "OK\n"},
        {"no address", slideWith(componentOfType("Image", element("Height", "<real>80</real>"))),
         "Decoding error at '" + componentAt +
             "'. The key URL is required when one of the following keys is missing: [\"LightModeURL\", "
             "\"DarkModeURL\"].\n"},
        {"\"URL\" and the light address",
         slideWith(componentOfType("Image", text("URL", "/a.png") + text("LightModeURL", "/l.png"))),
         "Decoding error at '" + componentAt +
             "'. The key 'DarkModeURL' is required when the key(s) '[\"LightModeURL\"]' is/are specified.\n"},
        {"\"URL\" and the dark address",
         slideWith(componentOfType("Image", text("URL", "/a.png") + text("DarkModeURL", "/d.png"))),
         "Decoding error at '" + componentAt +
             "'. The key 'LightModeURL' is required when the key(s) '[\"DarkModeURL\"]' is/are specified.\n"},
    });
}

// Each failing row sets some other key of its kind, so the missing one is the only thing wrong.
// The error gives the path of the component and names the key separately. The last row shows that
// presence is what counts: a text component with an empty "Text" passes.
TEST_F(ConfCheckComponents, RequiredKeysOfTheDisplayKinds) {
    expectRows({
        {"a video without \"URL\"", slideWith(componentOfType("Video", element("Repeat", "<true/>"))),
         "Missing required key 'URL' at '" + componentAt + "'.\n"},
        {"a PDF without \"URL\"", slideWith(componentOfType("PDF", element("LinksAreEnabled", "<true/>"))),
         "Missing required key 'URL' at '" + componentAt + "'.\n"},
        {"a web page without \"URL\"",
         slideWith(componentOfType("Web", element("IsScrollDisabled", "<true/>"))),
         "Missing required key 'URL' at '" + componentAt + "'.\n"},
        {"a text without \"Text\"", slideWith(componentOfType("Text", text("TextFontConfiguration", "Body"))),
         "Missing required key 'Text' at '" + componentAt + "'.\n"},
        {"each kind with its required keys",
         slideWith(componentOfType("Video", text("URL", "https://vimeo.com/76979871")) +
                   componentOfType("PDF", text("URL", "/Library/Vestril/Guide.pdf")) +
                   componentOfType("Web", text("URL", "https://intranet.example.com")) +
                   componentOfType("Text", text("Text", "")) + componentOfType("Spacer", "")),
         "OK\n"},
    });
}

// The path in a message depends on the failure. A missing key is reported at the dictionary that
// lacks it, as with ".Validation", while a bad value is reported at the value, as with
// ".Validation.Regex". An unknown input type is reported at the whole array: the misspelt
// "checkboxes" stands second, after a spacer, yet the path ends in "Components" without an index.
// Inside a carousel it is the carousel's own array that is named, not the container's.
TEST_F(ConfCheckComponents, InputFailures) {
    // A valid variable for the rows that test something else; without it they would stop at the
    // missing "Variable" key, as the second row does.
    const std::string consent = text("Variable", "consent");
    expectRows({
        {"a percent width out of range",
         slideWith(input("Text", consent + element("PercentWidth", "<real>1.5</real>"))),
         "Decoding error at '" + componentAt + "'. Wrong value 1.5 in allowed range 0.0...1.0 at " +
             componentAt + ".PercentWidth.\n"},
        {"no \"Variable\"", slideWith(input("SecureText", text("Label", "Passphrase"))),
         "Missing required key 'Variable' at '" + componentAt + "'.\n"},
        {"a secure-text validation without \"Regex\"",
         slideWith(
             input("SecureText",
                   consent + element("Validation", "<dict>" + text("WarningText", "Too short") + "</dict>"))),
         "Missing required key 'Regex' at '" + componentAt + ".Validation'.\n"},
        {"a secure-text pattern that does not compile",
         slideWith(input("SecureText",
                         consent + element("Validation", "<dict>" + text("Regex", "[a-z") + "</dict>"))),
         "The regular expression pattern '[a-z' at '" + componentAt + ".Validation.Regex' is invalid.\n"},
        {"checkboxes items of texts and integers",
         slideWith(
             input("Checkboxes",
                   consent + element("Items", "<array><string>Yes</string><integer>1</integer></array>"))),
         "Unable to decode or encode the array as [Int], [Real], or [String] at " + componentAt +
             ".Items.\n"},
        {"checkboxes without items", slideWith(input("Checkboxes", consent)),
         "Missing value for key " + componentAt + ".Items.\n"},
        {"a list validation without \"Instruction\"",
         slideWith(
             input("List", consent + threeItems +
                               element("Validation", "<dict>" + text("WarningText", "Pick") + "</dict>"))),
         "Missing required key 'Instruction' at '" + componentAt + ".Validation'.\n"},
        {"an input type in lower case, reported at the container's \"Components\"",
         slideWith(componentOfType("Spacer", "") + input("checkboxes", consent + threeItems)),
         "Decoding error at 'Slides[0].Containers[0].Components'. " + componentsWrongFormat +
             "\nExpected type: array.\n"},
        {"an unknown input type inside a carousel, reported at the carousel's \"Components\"",
         slideWith(componentOfType("Carousel",
                                   element("Components", "<array>" + input("Email", consent) + "</array>"))),
         "Decoding error at '" + componentAt + ".Components'. " + componentsWrongFormat +
             "\nExpected type: array.\n"},
    });
}

// The names the inputs of the file declare, with their paths: the lines of --declared about
// the slides (the built-in names come first, at General).
std::vector<std::string> slideDeclarations(const std::string& printed) {
    // Keeps the lines wanted instead of dropping the built-in ones, so declarations from other
    // parts of a file would be left out as well.
    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);) {
        // Matching from the tab tests the start of the path and not the variable's name.
        if (line.find("\tSlides[") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Shows that the kind of input decides how many names it declares: one per item for checkboxes,
// exactly one for a list or secure text.
TEST_F(ConfCheckComponents, DeclaredVariablesOfCheckboxesAndLists) {
    // The empty arrays are deliberate. The list still declares country without any items, whereas
    // the checkboxes named none have no item to number and so declare nothing.
    const std::string file =
        writePlist(slideWith(input("Checkboxes", text("Variable", "consent") + threeItems) +
                             input("List", text("Variable", "country") + element("Items", "<array/>")) +
                             input("Checkboxes", text("Variable", "none") + element("Items", "<array/>")) +
                             input("SecureText", text("Variable", "passcode"))));
    // Empty item arrays are no failure, so the run must succeed and leave the error stream empty.
    const FileOutcome outcome = runWith({"--declared", file});
    EXPECT_EQ(outcome.exitCode, exitSuccess);
    EXPECT_EQ(outcome.err, "");
    // The paths jump from Components[1] to Components[3] because the empty checkboxes at index 2
    // declare nothing. Inserting a component earlier in the slide would shift these indices.
    EXPECT_EQ(slideDeclarations(outcome.out),
              (std::vector<std::string>{"consent-0\t" + componentAt, "consent-1\t" + componentAt,
                                        "consent-2\t" + componentAt,
                                        "country\tSlides[0].Containers[0].Components[1]",
                                        "passcode\tSlides[0].Containers[0].Components[3]"}))
        << outcome.out;
}

} // namespace
} // namespace vestril::confcheck::test

// The checker on files whose slide holds image, video, PDF, web, text, spacer and input
// components: the exact text of each failure, and the variables the inputs declare.

#include "ConfCheckFileSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

std::string component(const std::string& type, const std::string& keys) {
    return "<dict>" + text("Type", type) + keys + "</dict>";
}
std::string input(const std::string& inputType, const std::string& keys) {
    return component("Input", text("InputType", inputType) + keys);
}

const std::string at = "Slides[0].Containers[0].Components[0]";
const std::string wrongFormat = "The data couldn't be read because it isn't in the correct format.";
const std::string threeItems =
    element("Items", "<array><string>A</string><string>B</string><string>C</string></array>");

using ConfCheckComponents = ConfCheckFileTest;

TEST_F(ConfCheckComponents, ImageAddressRulesInBothDirections) {
    expectRows({
        {"\"URL\" alone", slideWith(component("Image", text("URL", "/Library/Vestril/logo.png"))), "OK\n"},
        {"both appearances",
         slideWith(component("Image", text("LightModeURL", "/l.png") + text("DarkModeURL", "/d.png"))),
         "OK\n"},
        {"no address", slideWith(component("Image", element("Height", "<real>80</real>"))),
         "Decoding error at '" + at +
             "'. The key URL is required when one of the following keys is missing: [\"LightModeURL\", "
             "\"DarkModeURL\"].\n"},
        {"\"URL\" and the light address",
         slideWith(component("Image", text("URL", "/a.png") + text("LightModeURL", "/l.png"))),
         "Decoding error at '" + at +
             "'. The key 'DarkModeURL' is required when the key(s) '[\"LightModeURL\"]' is/are specified.\n"},
        {"\"URL\" and the dark address",
         slideWith(component("Image", text("URL", "/a.png") + text("DarkModeURL", "/d.png"))),
         "Decoding error at '" + at +
             "'. The key 'LightModeURL' is required when the key(s) '[\"DarkModeURL\"]' is/are specified.\n"},
    });
}

TEST_F(ConfCheckComponents, RequiredKeysOfTheDisplayKinds) {
    expectRows({
        {"a video without \"URL\"", slideWith(component("Video", element("Repeat", "<true/>"))),
         "Missing required key 'URL' at '" + at + "'.\n"},
        {"a PDF without \"URL\"", slideWith(component("PDF", element("LinksAreEnabled", "<true/>"))),
         "Missing required key 'URL' at '" + at + "'.\n"},
        {"a web page without \"URL\"", slideWith(component("Web", element("IsScrollDisabled", "<true/>"))),
         "Missing required key 'URL' at '" + at + "'.\n"},
        {"a text without \"Text\"", slideWith(component("Text", text("TextFontConfiguration", "Body"))),
         "Missing required key 'Text' at '" + at + "'.\n"},
        {"each kind with its required keys",
         slideWith(component("Video", text("URL", "https://vimeo.com/76979871")) +
                   component("PDF", text("URL", "/Library/Vestril/Guide.pdf")) +
                   component("Web", text("URL", "https://intranet.example.com")) +
                   component("Text", text("Text", "")) + component("Spacer", "")),
         "OK\n"},
    });
}

TEST_F(ConfCheckComponents, InputFailures) {
    const std::string consent = text("Variable", "consent");
    expectRows({
        {"a percent width out of range",
         slideWith(input("Text", consent + element("PercentWidth", "<real>1.5</real>"))),
         "Decoding error at '" + at + "'. Wrong value 1.5 in allowed range 0.0...1.0 at " + at +
             ".PercentWidth.\n"},
        {"no \"Variable\"", slideWith(input("SecureText", text("Label", "Passphrase"))),
         "Missing required key 'Variable' at '" + at + "'.\n"},
        {"a secure-text validation without \"Regex\"",
         slideWith(
             input("SecureText",
                   consent + element("Validation", "<dict>" + text("WarningText", "Too short") + "</dict>"))),
         "Missing required key 'Regex' at '" + at + ".Validation'.\n"},
        {"a secure-text pattern that does not compile",
         slideWith(input("SecureText",
                         consent + element("Validation", "<dict>" + text("Regex", "[a-z") + "</dict>"))),
         "The regular expression pattern '[a-z' at '" + at + ".Validation.Regex' is invalid.\n"},
        {"checkboxes items of texts and integers",
         slideWith(
             input("Checkboxes",
                   consent + element("Items", "<array><string>Yes</string><integer>1</integer></array>"))),
         "Unable to decode or encode the array as [Int], [Real], or [String] at " + at + ".Items.\n"},
        {"checkboxes without items", slideWith(input("Checkboxes", consent)),
         "Missing value for key " + at + ".Items.\n"},
        {"a list validation without \"Instruction\"",
         slideWith(
             input("List", consent + threeItems +
                               element("Validation", "<dict>" + text("WarningText", "Pick") + "</dict>"))),
         "Missing required key 'Instruction' at '" + at + ".Validation'.\n"},
        {"an input type in lower case, reported at the container's \"Components\"",
         slideWith(component("Spacer", "") + input("checkboxes", consent + threeItems)),
         "Decoding error at 'Slides[0].Containers[0].Components'. " + wrongFormat +
             "\nExpected type: array.\n"},
        {"an unknown input type inside a carousel, reported at the carousel's \"Components\"",
         slideWith(
             component("Carousel", element("Components", "<array>" + input("Email", consent) + "</array>"))),
         "Decoding error at '" + at + ".Components'. " + wrongFormat + "\nExpected type: array.\n"},
    });
}

// The names the inputs of the file declare, with their paths: the lines of --declared about
// the slides (the built-in names come first, at General).
std::vector<std::string> slideDeclarations(const std::string& printed) {
    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);) {
        if (line.find("\tSlides[") != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(ConfCheckComponents, DeclaredVariablesOfCheckboxesAndLists) {
    const std::string file =
        writePlist(slideWith(input("Checkboxes", text("Variable", "consent") + threeItems) +
                             input("List", text("Variable", "country") + element("Items", "<array/>")) +
                             input("Checkboxes", text("Variable", "none") + element("Items", "<array/>")) +
                             input("SecureText", text("Variable", "passcode"))));
    const FileOutcome outcome = runWith({"--declared", file});
    EXPECT_EQ(outcome.exitCode, exitSuccess);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(slideDeclarations(outcome.out),
              (std::vector<std::string>{"consent-0\t" + at, "consent-1\t" + at, "consent-2\t" + at,
                                        "country\tSlides[0].Containers[0].Components[1]",
                                        "passcode\tSlides[0].Containers[0].Components[3]"}))
        << outcome.out;
}

} // namespace
} // namespace vestril::confcheck::test

// The checker on files with colour and font styles, slides whose containers share the width,
// buttons, popovers and carousels: the exact text of each failure, and what the styles pass on.

#include "ConfCheckFileSupport.h"

#include "Foundation/PlistReader.h"

#include <string>

namespace vestril::confcheck::test {
namespace {

using vestril::PlistValue;

// The number is taken as text so that the file holds exactly the spelling a row gives, such as "0"
// or "1.01", without a detour through a double.
std::string real(const std::string& key, const std::string& value) {
    return element(key, "<real>" + value + "</real>");
}

std::string colorStylesOf(const std::string& entries) {
    return element("ColorStyles", dict(entries));
}
// The name becomes the dictionary key, so it shows up in reported paths, as in ColorStyles.Brand.
// Several results can be concatenated as the entries of colorStylesOf.
std::string colorStyle(const std::string& name, const std::string& keys) {
    return element(name, dict(keys));
}
// Both modes are given, which satisfies the rule for a colour without "Style". Rows about opacity
// start from this so that the opacity is the sole thing left to fail.
const std::string black = text("DarkMode", "#000000") + text("LightMode", "#000000");

// A container without components, with the given width keys.
std::string container(const std::string& keys = "") {
    // "Components" is written as an empty array each time, so rows about widths differ in nothing
    // but the keys passed in.
    return dict(element("Components", "<array/>") + keys);
}
std::string ratio(const std::string& value) {
    return real("WidthRatio", value);
}
// False writes the key with a false value, which is not the same as leaving it out: a single
// container with "IsLarge" false is refused, while containers without the key pass.
std::string large(bool value) {
    return element("IsLarge", value ? "<true/>" : "<false/>");
}

// A simple window whose one slide holds these containers and slide keys.
std::string slideOf(const std::string& containers, const std::string& slideKeys = "") {
    // The slide keys go beside "Containers" and not inside a container. This is how
    // ContainersBorderColor reaches the slide, with the path Slides[0].ContainersBorderColor.
    return windowOnScreen("Simple") + "<key>Slides</key><array><dict><key>Containers</key><array>" +
           containers + "</array>" + slideKeys + "</dict></array>";
}
// The same slide with one container holding these components.
std::string componentsOf(const std::string& components) {
    return slideOf(dict(element("Components", "<array>" + components + "</array>")));
}
// The kind is not checked here, so rows can pass spellings the checker must refuse, such as "text"
// or "Text " with a trailing blank.
std::string componentOfKind(const std::string& type, const std::string& keys = "") {
    return dict(text("Type", type) + keys);
}

// Appended directly after a path, which is why it begins with the full stop that ends the sentence
// before it.
const std::string specification = ". Color specification: '#NNNNNN' where N is a number between 0 and F.\n";
// No line break at the end, because the rows continue with "\nExpected type: " and the type wanted
// for that key.
const std::string stylesWrongFormat = "The data couldn't be read because it isn't in the correct format.";
// The inheritance fixture further down has a static function of the same name. Inside that fixture
// and its tests the function hides this constant.
const std::string slideComponentAt = "Slides[0].Containers[0].Components[0]";

using ConfCheckStylesSlides = ConfCheckFileTest;

TEST_F(ConfCheckStylesSlides, ColourTextsAndTheirKeys) {
    // "LightMode" is kept valid so that the failure can come from "DarkMode" alone. The simple
    // window supplies the rest of a file that decodes.
    const auto darkText = [](const std::string& value) {
        return colorStylesOf(colorStyle("Brand", text("DarkMode", value) + text("LightMode", "#000000"))) +
               simpleWindow;
    };
    // The refused text is quoted exactly as the file gives it, blanks included. A value that is no
    // text has nothing to quote, so the integer row expects empty quotes.
    const auto refused = [](const std::string& value) {
        return "Invalid string color specification '" + value + "' at ColorStyles.Brand.DarkMode" +
               specification;
    };
    // Length and digits are checked apart. "#0x1234" has six characters after the "#", so the
    // length fits, and it fails because "x" is no hexadecimal digit; "#FFF" has good digits but
    // too few. With both modes and "Style" absent, "DarkMode" is the key named. The font colour
    // "#12" also lacks "LightMode", yet the bad text is what gets reported. A style name that is
    // not found does not fail the check, whereas a number in place of a colour does.
    expectRows({
        {"six digits in either case and eight digits",
         colorStylesOf(colorStyle("Brand", text("DarkMode", "#1e90FF") + text("LightMode", "#1E90FF80"))) +
             simpleWindow,
         "OK\n"},
        {"no \"#\"", darkText("1E90FF"), refused("1E90FF")},
        {"three digits", darkText("#FFF"), refused("#FFF")},
        {"seven digits", darkText("#1E90FF8"), refused("#1E90FF8")},
        {"nine digits", darkText("#1E90FF80A"), refused("#1E90FF80A")},
        {"a letter that is no digit", darkText("#12345G"), refused("#12345G")},
        {"a \"0x\" prefix", darkText("#0x1234"), refused("#0x1234")},
        {"a blank after \"#\"", darkText("# 123456"), refused("# 123456")},
        {"an empty text", darkText(""), refused("")},
        {"a number instead of a text",
         colorStylesOf(colorStyle("Brand", element("DarkMode", "<integer>3</integer>") +
                                               text("LightMode", "#000000"))) +
             simpleWindow,
         refused("")},
        {"a colour key of a slide reports its own path",
         slideOf(container(), element("ContainersBorderColor",
                                      dict(text("DarkMode", "#000000") + text("LightMode", "zz")))),
         "Invalid string color specification 'zz' at Slides[0].ContainersBorderColor.LightMode" +
             specification},
        {"a colour inside a font style",
         element("FontStyles", dict(element("Body", dict(element("Color", dict(text("DarkMode", "#12"))))))) +
             simpleWindow,
         "Invalid string color specification '#12' at FontStyles.Body.Color.DarkMode" + specification},
        {"neither \"Style\" nor the two modes",
         colorStylesOf(colorStyle("Brand", real("AlphaDark", "0.5"))) + simpleWindow,
         "Decoding error at 'ColorStyles.Brand'. The key DarkMode is required when one of the following keys "
         "is "
         "missing: [\"Style\"].\n"},
        {"only \"DarkMode\"", colorStylesOf(colorStyle("Brand", text("DarkMode", "#000000"))) + simpleWindow,
         "Decoding error at 'ColorStyles.Brand'. The key LightMode is required when one of the following "
         "keys is "
         "missing: [\"Style\"].\n"},
        {"only \"Style\"",
         colorStylesOf(colorStyle("Brand", black) + colorStyle("Accent", text("Style", "Brand"))) +
             simpleWindow,
         "OK\n"},
        {"an opacity above one",
         colorStylesOf(colorStyle("Brand", black + real("AlphaLight", "1.01"))) + simpleWindow,
         "Decoding error at 'ColorStyles.Brand'. Wrong value 1.01 in allowed range 0.0...1.0 at "
         "ColorStyles.Brand.AlphaLight.\n"},
        {"opacities at both bounds",
         colorStylesOf(colorStyle("Brand", black + real("AlphaDark", "0") + real("AlphaLight", "1"))) +
             simpleWindow,
         "OK\n"},
        {"a style name the book does not hold", slideOf(container(), text("ContainersBorderColor", "Nope")),
         "OK\n"},
        {"a colour key given a number",
         slideOf(container(), element("ContainersBorderColor", "<integer>1</integer>")),
         "Decoding error at 'Slides[0].ContainersBorderColor'. " + stylesWrongFormat +
             "\nExpected type: ColorItem (dictionary).\n"},
    });
}

TEST_F(ConfCheckStylesSlides, FontAndBorderValues) {
    // The style is named Body, which is where the "FontStyles.Body" in the expected paths comes
    // from.
    const auto fontStyle = [](const std::string& keys) {
        return element("FontStyles", dict(element("Body", dict(keys)))) + simpleWindow;
    };
    // A Spacer carries the border because it needs no further keys in these rows, so a failure can
    // be traced to the border.
    const auto border = [](const std::string& keys) {
        return componentsOf(componentOfKind("Spacer", element("Border", dict(keys))));
    };
    // Names of values are matched with their case, so "left" and "bold" fail and the text lists
    // what is accepted. The accepted set depends on the key: a border takes "Top" or "Bottom",
    // while a popover's "Edge" also takes the two sides. A wrong type or name is reported at the
    // key itself, but a number out of range is reported at the border that holds it, with the
    // key's path at the end.
    expectRows({
        {"an alignment in lower case", fontStyle(text("TextAlignment", "left")),
         "Decoding error at 'FontStyles.Body.TextAlignment'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Left', 'Center', 'Right', 'Justified', "
             "'Natural'.\n"},
        {"a weight in lower case", fontStyle(text("SystemFontWeight", "bold")),
         "Decoding error at 'FontStyles.Body.SystemFontWeight'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Heavy', 'Black', 'Bold', 'Semibold', 'Medium', "
             "'Regular', 'Thin', 'Light', 'Ultralight'.\n"},
        {"a size given as text", fontStyle(text("Size", "big")),
         "Decoding error at 'FontStyles.Body.Size'. " + stylesWrongFormat +
             "\nExpected type: real (number).\n"},
        {"a border along the left edge", border(text("Edge", "Left")),
         "Decoding error at '" + slideComponentAt + ".Border.Edge'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Top', 'Bottom'.\n"},
        {"a border without \"Edge\"", border(real("Height", "2")),
         "Missing required key 'Edge' at '" + slideComponentAt + ".Border'.\n"},
        {"a border longer than the component", border(text("Edge", "Bottom") + real("WidthPercent", "1.2")),
         "Decoding error at '" + slideComponentAt +
             ".Border'. Wrong value 1.2 in allowed range 0.0...1.0 at " + slideComponentAt +
             ".Border.WidthPercent.\n"},
        {"a border across the whole width", border(text("Edge", "Bottom") + real("WidthPercent", "1")),
         "OK\n"},
        {"a margin given as text",
         componentsOf(componentOfKind("Spacer", element("Margins", dict(text("Top", "x"))))),
         "Decoding error at '" + slideComponentAt + ".Margins.Top'. " + stylesWrongFormat +
             "\nExpected type: real (number).\n"},
    });
}

TEST_F(ConfCheckStylesSlides, WidthRulesOfTheSlide) {
    // The slide is the item that fails and "Containers" is the key it blames, so both paths
    // appear. The constant ends in a blank because one of the reasons below follows it directly.
    const std::string atContainers = "Decoding error at 'Slides[0]'. Error at 'Slides[0].Containers'. ";
    // Expected for three containers and for a single one. The rule looks at whether the key is
    // given, not at its value, so false on a lone container breaks it as well.
    const std::string onlyTwo = "'IsLarge' containers option only be used with 2 containers\n";
    // This takes precedence over the two-container rule: the row that triggers it has three
    // containers, one with "IsLarge" and another with "WidthRatio", and expects this text.
    const std::string mixed =
        "It's not possible to mix 'IsLarge' and 'WidthRatio' options for containers in a slide\n";
    // The text stops after "equal to " so that the row can add the sum as printed, followed by the
    // closing bracket and the line break.
    const std::string aboveOne =
        "Widths ratios sum for containers should be lesser than or equal to 1 (currently equal to ";
    // Used when every container has a ratio and the sum stays below 1, which would leave part of
    // the width unclaimed. If a container without a ratio remains, the same sum is accepted, since
    // that container can take the rest.
    const std::string notOne = "The sum of widths ratios should be equal to 1 (currently equal to ";
    // Sums are compared with 1 exactly, without tolerance, and printed with the digits needed to
    // show the double. 0.7 + 0.6 gives 1.2999999999999998, and 0.2 + 0.4 + 0.3 + 0.1 rounds to
    // 1.0000000000000002 and is refused, although it is 1 on paper. The order of the containers
    // decides the rounding: 0.1 + 0.2 + 0.3 + 0.4 would come to exactly 1, so those rows must not
    // be reordered. Rules of a single container come before those of the slide: a lone ratio of
    // 1.01 is reported as out of range at Containers[0], not as a sum above one. The last two rows
    // check that the menu-bar slide and an action's slide obey the same rules under their own
    // paths.
    expectRows({
        {"no containers", slideOf(""), "OK\n"},
        {"containers that give neither key", slideOf(container() + container()), "OK\n"},
        {"the sum above one", slideOf(container(ratio("0.7")) + container(ratio("0.6"))),
         atContainers + aboveOne + "1.2999999999999998)\n"},
        {"the sum one step above one",
         slideOf(container(ratio("0.2")) + container(ratio("0.4")) + container(ratio("0.3")) +
                 container(ratio("0.1"))),
         atContainers + aboveOne + "1.0000000000000002)\n"},
        {"a whole sum keeps its decimal", slideOf(container(ratio("1")) + container(ratio("1"))),
         atContainers + aboveOne + "2.0)\n"},
        {"a sum of exactly one in doubles",
         slideOf(container(ratio("0.1")) + container(ratio("0.2")) + container(ratio("0.7"))), "OK\n"},
        {"the sum equal to one with a container left without a ratio",
         slideOf(container(ratio("0.5")) + container(ratio("0.5")) + container()),
         atContainers +
             "Widths ratios sum for containers is equal to 1 but other containers have no width specified.\n"
             "Please specify a 'WidthRatio' for the remaining containers or make the sum lesser than 1.\n"},
        {"every container with a ratio and the sum below one",
         slideOf(container(ratio("0.3")) + container(ratio("0.3"))), atContainers + notOne + "0.6)\n"},
        {"a ratio and two containers sharing the rest",
         slideOf(container(ratio("0.5")) + container() + container()), "OK\n"},
        {"\"IsLarge\" among three containers", slideOf(container(large(true)) + container() + container()),
         atContainers + onlyTwo},
        {"\"IsLarge\" false on a single container", slideOf(container(large(false))), atContainers + onlyTwo},
        {"both containers large", slideOf(container(large(true)) + container(large(true))),
         atContainers + "Only one container can have the 'IsLarge' option.\n"},
        {"both containers not large", slideOf(container(large(false)) + container(large(false))), "OK\n"},
        {"\"IsLarge\" and \"WidthRatio\" in different containers",
         slideOf(container(large(true)) + container(ratio("0.5")) + container()), atContainers + mixed},
        {"both keys in one container", slideOf(container(large(false) + ratio("0.5")) + container()),
         "Decoding error at 'Slides[0].Containers[0]'. The key IsLarge excludes a key specified in "
         "[\"WidthRatio\"].\n"},
        {"a ratio above the range", slideOf(container(ratio("1.01"))),
         "Decoding error at 'Slides[0].Containers[0]'. Wrong value 1.01 in allowed range 0.0...1.0 at "
         "Slides[0].Containers[0].WidthRatio.\n"},
        {"a ratio below the range", slideOf(container(ratio("-0.1"))),
         "Decoding error at 'Slides[0].Containers[0]'. Wrong value -0.1 in allowed range 0.0...1.0 at "
         "Slides[0].Containers[0].WidthRatio.\n"},
        {"a slide without \"Containers\"",
         windowOnScreen("Simple") + "<key>Slides</key><array><dict/></array>",
         "Missing required key 'Containers' at 'Slides[0]'.\n"},
        {"the menu-bar slide",
         simpleWindow + element("MenuBarSlide",
                                dict(element("Containers", "<array>" + container(large(true)) + "</array>"))),
         "Decoding error at 'MenuBarSlide'. Error at 'MenuBarSlide.Containers'. " + onlyTwo},
        {"the slide of an open-window action",
         simpleWindow +
             element(
                 "ActionSets",
                 "<array>" +
                     dict(text("Type", "Chained") + text("Trigger", "Launch") +
                          element(
                              "Actions",
                              "<array>" +
                                  dict(text("Type", "OpenWindow") +
                                       element("Slide",
                                               dict(element("Containers",
                                                            "<array>" + container(ratio("0.3")) +
                                                                container(ratio("0.3")) + "</array>"))) +
                                       element("Size", dict(real("Height", "100") + real("Width", "100")))) +
                                  "</array>")) +
                     "</array>"),
         "Decoding error at 'ActionSets[0].Actions[0].Slide'. Error at "
         "'ActionSets[0].Actions[0].Slide.Containers'. " +
             notOne + "0.6)\n"},
    });
}

TEST_F(ConfCheckStylesSlides, ComponentKindsButtonsAndPopovers) {
    // One text covers a missing kind, a misspelt one and one that is no text. The order of the
    // names is part of what is compared.
    const std::string kinds =
        "Missing required key 'Type' or wrong value. Expected type: string | Possible values: 'Text', "
        "'Image', "
        "'Button', 'Web', 'Spacer', 'AppMonitor', 'PDF', 'Video', 'Input', 'Carousel'.\n";
    // "Style" is not added here, because one row needs a button without it.
    const auto button = [](const std::string& keys) { return componentsOf(componentOfKind("Button", keys)); };
    // Supplies a valid "Style" so that the button itself passes and the popover's own keys decide
    // the result. The capture by reference holds because both lambdas live until the end of the
    // test.
    const auto popover = [&button](const std::string& keys) {
        return button(text("Style", "Info") + element("Popover", dict(keys)));
    };
    // Kinds are compared exactly, without trimming or folding case. A component that is no
    // dictionary is reported at the "Components" array, without a position, and the type wanted is
    // the array. A popover needs "Edge" plus either "Text" or "FilePath"; with both of the latter
    // absent, "Text" is the key named. Unlike a colour key, which also accepts a style's name,
    // "Popover" given as text is refused.
    expectRows({
        {"no \"Type\"", componentsOf(dict(text("Text", "Hello"))),
         "Decoding error at '" + slideComponentAt + "'. " + kinds},
        {"a kind in lower case", componentsOf(componentOfKind("text")),
         "Decoding error at '" + slideComponentAt + "'. " + kinds},
        {"a kind with a trailing blank", componentsOf(componentOfKind("Text ")),
         "Decoding error at '" + slideComponentAt + "'. " + kinds},
        {"a number as kind", componentsOf(dict(element("Type", "<integer>2</integer>"))),
         "Decoding error at '" + slideComponentAt + "'. " + kinds},
        {"a component that is no dictionary", componentsOf("<string>Text</string>"),
         "Decoding error at 'Slides[0].Containers[0].Components'. " + stylesWrongFormat +
             "\nExpected type: array.\n"},
        {"a plain button", button(text("Style", "Simple") + text("Text", "Continue")), "OK\n"},
        {"a button without \"Style\"", button(text("Text", "Continue")),
         "Missing required key 'Style' at '" + slideComponentAt + "'.\n"},
        {"a style in lower case", button(text("Style", "simple")),
         "Decoding error at '" + slideComponentAt + ".Style'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Simple', 'Info'.\n"},
        {"an alignment of no kind", button(text("Style", "Info") + text("Alignment", "Middle")),
         "Decoding error at '" + slideComponentAt + ".Alignment'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Left', 'Center', 'Right', 'Justified', "
             "'Natural'.\n"},
        {"an action set, a trigger and a popover on one click",
         button(text("Style", "Info") +
                element("OnClick", dict(text("Type", "Chained") + element("Actions", "<array/>"))) +
                text("Trigger", "Refresh") +
                element("Popover", dict(text("Edge", "Bottom") + text("Text", "**Hi**")))),
         "OK\n"},
        {"a popover without \"Edge\"", popover(text("Text", "Hello")),
         "Missing required key 'Edge' at '" + slideComponentAt + ".Popover'.\n"},
        {"a popover with neither text nor file", popover(text("Edge", "Bottom")),
         "Decoding error at '" + slideComponentAt +
             ".Popover'. The key Text is required when one of the following keys is missing: "
             "[\"FilePath\"].\n"},
        {"a popover from a file",
         popover(text("Edge", "Left") + text("FilePath", "/Library/Vestril/help.md")), "OK\n"},
        {"a popover edge in lower case", popover(text("Edge", "bottom") + text("Text", "Hello")),
         "Decoding error at '" + slideComponentAt + ".Popover.Edge'. " + stylesWrongFormat +
             "\nExpected type: string | Possible values: 'Top', 'Right', 'Bottom', 'Left'.\n"},
        {"a popover that is no dictionary", button(text("Style", "Info") + text("Popover", "Hello")),
         "Decoding error at '" + slideComponentAt + ".Popover'. " + stylesWrongFormat +
             "\nExpected type: Popover (dictionary).\n"},
        {"a monitoring table with its defaults", componentsOf(componentOfKind("AppMonitor")), "OK\n"},
        {"a monitoring table made mandatory with a text",
         componentsOf(componentOfKind("AppMonitor",
                                      element("IsMandatory", "<true/>") +
                                          text("WaitForApplicationToBeInstalledWarningText", "Please wait"))),
         "OK\n"},
    });
}

TEST_F(ConfCheckStylesSlides, CarouselIndexAndDelay) {
    // A page is an ordinary component. A bare Spacer passes by itself, so the count of pages is
    // what varies.
    const std::string page = componentOfKind("Spacer");
    // Returns the component and not a whole file, so that a carousel can be placed among the pages
    // of another one.
    const auto carousel = [](const std::string& pages, const std::string& keys = "") {
        return componentOfKind("Carousel", element("Components", "<array>" + pages + "</array>") + keys);
    };
    // The carousel's path is used twice, once for the item that fails and once with
    // ".DefaultIndex" for the key. Value and count are the numbers the checker is expected to
    // print, so the count has to agree with the pages the row passes.
    const auto index = [](const std::string& path, const std::string& value, const std::string& count) {
        return "Decoding error at '" + path + "'. Error at '" + path +
               ".DefaultIndex'. When specified, the carousel default index (" + value +
               ") should be greater than or equal to 0 and lesser than the components count (" + count +
               ") in the carousel.\n";
    };
    // The bound itself is allowed: 1 passes, while 0.5 and 0 give this text. The offending value
    // is not printed, so one constant serves all the rows.
    const std::string delay =
        "Decoding error at '" + slideComponentAt + "'. Error at '" + slideComponentAt +
        ".ScrollDelay'. When specified, the carousel auto scroll delay (ScrollDelay) should be "
        "greater than or equal to 1.\n";
    // Writes an integer element, where the file-level helper real writes a real one. "ScrollDelay"
    // is given both ways in the rows, and an integer 1 is accepted.
    const auto integer = [](const std::string& key, const std::string& value) {
        return element(key, "<integer>" + value + "</integer>");
    };
    // A carousel without "DefaultIndex" is checked with 0, so one without pages fails with index 0
    // of count 0. With three pages 2 is the last valid index and 3 is refused. 5000000000 lies
    // above 4294967295, so storing it in 32 bits would print another number. When index and delay
    // are both wrong, the index is reported alone. In the nested row the outer carousel is the
    // second component and has one page, so its own index 0 is valid; the failure belongs to the
    // empty carousel inside it, hence Components[1].Components[0].
    expectRows({
        {"two pages and nothing else", componentsOf(carousel(page + page)), "OK\n"},
        {"no pages: the default index is checked too", componentsOf(carousel("")),
         index(slideComponentAt, "0", "0")},
        {"the index equal to the count",
         componentsOf(carousel(page + page + page, integer("DefaultIndex", "3"))),
         index(slideComponentAt, "3", "3")},
        {"the last page first", componentsOf(carousel(page + page + page, integer("DefaultIndex", "2"))),
         "OK\n"},
        {"a negative index", componentsOf(carousel(page, integer("DefaultIndex", "-1"))),
         index(slideComponentAt, "-1", "1")},
        {"an index beyond 32 bits", componentsOf(carousel(page, integer("DefaultIndex", "5000000000"))),
         index(slideComponentAt, "5000000000", "1")},
        {"a delay of exactly one second", componentsOf(carousel(page, integer("ScrollDelay", "1"))), "OK\n"},
        {"a delay below one second", componentsOf(carousel(page, real("ScrollDelay", "0.5"))), delay},
        {"a delay of zero", componentsOf(carousel(page, real("ScrollDelay", "0"))), delay},
        {"a bad index and a bad delay: only the index",
         componentsOf(carousel(page, integer("DefaultIndex", "4") + real("ScrollDelay", "0.2"))),
         index(slideComponentAt, "4", "1")},
        {"a carousel page checks its own pages", componentsOf(page + carousel(carousel(""))),
         index("Slides[0].Containers[0].Components[1].Components[0]", "0", "0")},
        {"a carousel without \"Components\"", componentsOf(componentOfKind("Carousel")),
         "Missing required key 'Components' at '" + slideComponentAt + "'.\n"},
        {"negative height and corner radius",
         componentsOf(carousel(page, real("Height", "-3") + real("CornerRadius", "-1"))), "OK\n"},
    });
}

// What the styles pass on shows in the encoded file: the checker writes every value as decoded,
// parents applied.
class ConfCheckStyleInheritance : public ConfCheckFileTest {
protected:
    // Runs the checker with --encode and parses what it printed, so tests can look up values
    // instead of comparing text. An EXPECT is used because the ASSERT macros need a function
    // returning void; after a failed run the test is marked as failed, but the parsing still goes
    // ahead.
    PlistValue encoded(const std::string& body) const {
        const FileOutcome outcome = runWith({"--encode", writePlist(body)});
        EXPECT_EQ(outcome.exitCode, exitSuccess) << outcome.out;
        return PlistReader::read(outcome.out);
    }

    // The value at a path of dictionary keys and array positions.
    static const PlistValue* slideComponentAt(const PlistValue& root,
                                              std::initializer_list<std::string> path) {
        // The walk follows pointers into the tree and copies nothing. The result therefore points
        // into root and is valid only as long as root is, which is why the test keeps the parsed
        // file in a variable.
        const PlistValue* value = &root;
        for (const std::string& step : path) {
            // The kind of the current value decides how a step is read: "0" after "Slides" is a
            // position because that value is an array, while under a dictionary the same text
            // would be a key.
            if (const auto* array = value->asArray()) {
                // std::stoul throws if the step does not start with a number, so a key name used
                // on an array ends the test with an exception rather than a null result.
                const std::size_t position = std::stoul(step);
                // A position past the end gives null, for example "1" in an array with one slide,
                // and never reads outside the array.
                value = position < array->size() ? &(*array)[position] : nullptr;
            } else if (const auto* dictionary = value->asDictionary()) {
                value = dictionary->find(step);
            } else {
                // Steps remain but the value is neither array nor dictionary, so the path leads
                // nowhere.
                value = nullptr;
            }
            // This has to come before the next round of the loop, which would otherwise call a
            // method through a null pointer.
            if (!value) {
                return nullptr;
            }
        }
        // Reached once every step has been resolved; an empty path gives root itself.
        return value;
    }

    static std::string textAt(const PlistValue& root, std::initializer_list<std::string> path) {
        const PlistValue* value = slideComponentAt(root, path);
        return value && value->asString() ? *value->asString() : "<none>";
    }
    // -1 marks a missing value or one that is no real. It is usable because the sizes and
    // opacities compared below are not negative; a test expecting -1 would need another mark.
    static double realAt(const PlistValue& root, std::initializer_list<std::string> path) {
        const PlistValue* value = slideComponentAt(root, path);
        return value && value->asReal() ? *value->asReal() : -1;
    }
};

TEST_F(ConfCheckStyleInheritance, ColoursAndFontsTakeWhatTheyDoNotGive) {
    // Two chains are set up. Child takes from Base and replaces "LightMode"; Own also names Base
    // but gives all four values itself, so nothing should come through. Big takes from Body, and
    // Body's colour is Child, so a font using Big reaches Base across both chains.
    // "LinksAreEnabled" is true in Body and false in Big, to tell a given false from a key that
    // was left out.
    const std::string styles =
        colorStylesOf(colorStyle("Base", text("DarkMode", "#111111") + text("LightMode", "#222222") +
                                             real("AlphaDark", "0.3")) +
                      colorStyle("Child", text("Style", "Base") + text("LightMode", "#333333")) +
                      colorStyle("Own", text("Style", "Base") + text("DarkMode", "#444444") +
                                            text("LightMode", "#555555") + real("AlphaDark", "0.9") +
                                            real("AlphaLight", "0.8"))) +
        element("FontStyles", dict(element("Body", dict(text("Color", "Child") + real("Size", "14") +
                                                        element("LinksAreEnabled", "<true/>") +
                                                        text("TextAlignment", "Center"))) +
                                   element("Big", dict(text("Style", "Body") + real("Size", "20") +
                                                       element("LinksAreEnabled", "<false/>")))));
    // The colour and the popover's font are given by name as plain texts, the short form of a
    // style reference. The encoded file is expected to hold complete dictionaries in their place.
    const std::string button = componentOfKind(
        "Button",
        text("Style", "Info") + text("Color", "Child") +
            element("Popover", dict(text("Edge", "Top") + text("Text", "Hi") + text("Font", "Big"))));
    // The long form of a reference: a dictionary with "Style" plus a key of its own. Body and Big
    // give no "Name", so Helvetica can come from nowhere else.
    const std::string monitor =
        componentOfKind("AppMonitor", element("DetailFontConfiguration",
                                              dict(text("Style", "Big") + text("Name", "Helvetica"))));
    // The button comes first and the monitor second, which the component positions "0" and "1" in
    // the paths below depend on. The border colour sets "AlphaLight" alone, so its other values
    // must come from Child and, through it, from Base.
    const PlistValue file =
        encoded(styles + slideOf(dict(element("Components", "<array>" + button + monitor + "</array>")),
                                 element("ContainersBorderColor",
                                         dict(text("Style", "Child") + real("AlphaLight", "0.5")))));

    // A colour style takes from its parent what it does not give, and keeps what it gives.
    EXPECT_EQ(textAt(file, {"ColorStyles", "Child", "DarkMode"}), "#111111");
    // Base says #222222, so this would differ if the parent's value replaced the child's.
    EXPECT_EQ(textAt(file, {"ColorStyles", "Child", "LightMode"}), "#333333");
    // The comparison is exact: 0.3 has to survive decoding, inheriting, writing and reading as the
    // same double.
    EXPECT_EQ(realAt(file, {"ColorStyles", "Child", "AlphaDark"}), 0.3);
    EXPECT_EQ(textAt(file, {"ColorStyles", "Own", "DarkMode"}), "#444444");
    // Base has 0.3 for this key, so 0.9 shows that the parent does not overwrite a value the style
    // gives.
    EXPECT_EQ(realAt(file, {"ColorStyles", "Own", "AlphaDark"}), 0.9);

    // A colour dictionary naming a style overrides one key of it.
    EXPECT_EQ(textAt(file, {"Slides", "0", "ContainersBorderColor", "DarkMode"}), "#111111");
    // This value comes from Child itself, whereas the "DarkMode" just above is two levels up, in
    // Base. Taking both right means the style was completed before it was passed on.
    EXPECT_EQ(textAt(file, {"Slides", "0", "ContainersBorderColor", "LightMode"}), "#333333");
    // Child does not give this opacity either, so it too travels from Base through Child to the
    // slide.
    EXPECT_EQ(realAt(file, {"Slides", "0", "ContainersBorderColor", "AlphaDark"}), 0.3);
    // The one key the slide gives itself, so it must come through unchanged.
    EXPECT_EQ(realAt(file, {"Slides", "0", "ContainersBorderColor", "AlphaLight"}), 0.5);

    // A colour given by a style's name is that style.
    EXPECT_EQ(textAt(file, {"Slides", "0", "Containers", "0", "Components", "0", "Color", "LightMode"}),
              "#333333");

    // A font given by a style's name takes the style's parent too, and a colour named inside a font
    // style arrives completed.
    EXPECT_EQ(realAt(file, {"Slides", "0", "Containers", "0", "Components", "0", "Popover", "Font", "Size"}),
              20);
    // Big gives no alignment; Center is Body's, one level further up than the size of 20 checked
    // before.
    EXPECT_EQ(textAt(file, {"Slides", "0", "Containers", "0", "Components", "0", "Popover", "Font",
                            "TextAlignment"}),
              "Center");
    // The longest chain in the test: the font Big takes its colour from Body, Body names Child,
    // and Child has its "DarkMode" from Base.
    EXPECT_EQ(textAt(file, {"Slides", "0", "Containers", "0", "Components", "0", "Popover", "Font", "Color",
                            "DarkMode"}),
              "#111111");
    // The pointer is kept instead of a plain bool, because a lookup that turned a missing value
    // into false would make the check below pass for the wrong reason.
    const PlistValue* links = slideComponentAt(
        file, {"Slides", "0", "Containers", "0", "Components", "0", "Popover", "Font", "LinksAreEnabled"});
    // An ASSERT, so that the test stops here and the next line does not dereference null.
    ASSERT_TRUE(links && links->asBoolean());
    EXPECT_FALSE(*links->asBoolean()) << "a given false stays false over the parent's true";

    // A font dictionary naming a style keeps its own keys and takes the others.
    EXPECT_EQ(textAt(file, {"Slides", "0", "Containers", "0", "Components", "1", "DetailFontConfiguration",
                            "Name"}),
              "Helvetica");
    // 20 is Big's own size; 14 would mean that the value was taken from Body, the parent, past the
    // style that was named.
    EXPECT_EQ(realAt(file, {"Slides", "0", "Containers", "0", "Components", "1", "DetailFontConfiguration",
                            "Size"}),
              20);
}

} // namespace
} // namespace vestril::confcheck::test

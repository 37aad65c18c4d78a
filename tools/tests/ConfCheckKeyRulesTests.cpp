// The checker on files that exercise the key machinery through real items: which failure of an
// item is reported and with which exact text (missing keys, cross-key requirements, ranges, the
// array strategy, the kind from "Type", after-decoding checks wrapped at the item's path), and
// which keys are written back.

#include "ConfCheckFileSupport.h"

#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// The keys go after Type, InputType and Variable in the same dictionary, so a row passes nothing
// but the key it probes. Repeating one of those three here would put the key into the file twice.
std::string textInputWithKeys(const std::string& keys) {
    return "<dict>" + text("Type", "Input") + text("InputType", "Text") + text("Variable", "V") + keys +
           "</dict>";
}
// A list input whose "Items" is this array, alone on a slide.
std::string listItems(const std::string& array) {
    // The argument is pasted in as raw XML and need not be an array. One row depends on this and
    // passes a string element to provoke the strategy's failure.
    return slideWith("<dict>" + text("Type", "Input") + text("InputType", "List") + text("Variable", "V") +
                     element("Items", array) + "</dict>");
}

// One button whose click runs these actions.
std::string clickRunning(const std::string& actions) {
    // Action dictionaries are simply concatenated, so their order in the argument gives their
    // position: two of them become Actions[0] and Actions[1] in the reported paths.
    return slideWith("<dict>" + text("Type", "Button") + text("Style", "Simple") +
                     element("OnClick", "<dict>" + text("Type", "Parallel") +
                                            element("Actions", "<array>" + actions + "</array>") +
                                            "</dict>") +
                     "</dict>");
}
// No "Type" is added here, unlike in the component helpers, so that a row can leave it out and
// reach the failure for a missing kind.
std::string actionWithKeys(const std::string& keys) {
    return "<dict>" + keys + "</dict>";
}

// This has to match the nesting that slideWith builds: one slide, one container, and the component
// under test first. If that helper changes its shape, the expected texts change with it.
const std::string componentPath = "Slides[0].Containers[0].Components[0]";
// Built from the constant above, so the two must stay in this order: globals of one source file
// are initialised in the order of their definitions.
const std::string firstAction = componentPath + ".OnClick.Actions[0]";

using ConfCheckKeyRules = ConfCheckFileTest;

// Where a row breaks two things, the expected text names just the one that is reported first. In
// the second row both "Message" and "Condition" hold integers, and "Condition" is the one named.
// In the last row the first action lacks "Message" and the second gives both "Index" and "Offset",
// and the output stops at the first action.
TEST_F(ConfCheckKeyRules, RequiredKeysAndTheFirstFailureByDeclarationOrder) {
    expectRows({
        {"a log without \"Message\"", clickRunning(actionWithKeys(text("Type", "Log"))),
         "Missing required key 'Message' at '" + firstAction + "'.\n"},
        {"\"Condition\" is declared before \"Message\"",
         clickRunning(actionWithKeys(text("Type", "Log") + element("Message", "<integer>1</integer>") +
                                     element("Condition", "<integer>2</integer>"))),
         "Decoding error at '" + firstAction +
             ".Condition'. The data couldn't be read because it isn't in the correct format.\n"
             "Expected type: string.\n"},
        {"keys no item knows are ignored",
         clickRunning(actionWithKeys(text("Type", "Log") + text("Message", "m") +
                                     element("Mesage", "<integer>3</integer>"))),
         "OK\n"},
        {"a missing required key beats a broken cross-key rule",
         clickRunning(actionWithKeys(text("Type", "Log")) +
                      actionWithKeys(text("Type", "NavigateToSlide") +
                                     element("Index", "<integer>0</integer>") +
                                     element("Offset", "<integer>1</integer>"))),
         "Missing required key 'Message' at '" + firstAction + "'.\n"},
    });
}

// These failures concern the dictionary as a whole, so the quoted path ends at Actions[0] and not
// at a key. The index check adds a second, inner path that ends in ".Index", because the wrapped
// message names the key itself.
TEST_F(ConfCheckKeyRules, CrossKeyRulesAndHooksFailAtTheItemsPath) {
    // Giving neither key and giving both break the same rule, so the two rows share one text.
    const std::string oneOf =
        "Decoding error at '" + firstAction +
        "'. One of the keys [\"Index\", \"Offset\"] has to be specified. But only one can be specified.\n";
    // The count of 1 in the last row comes from slideWith, which writes a single slide. With that
    // count the rule 0 <= index < count leaves 0 as the one valid index, and 3 is refused.
    expectRows({
        {"neither \"Index\" nor \"Offset\"", clickRunning(actionWithKeys(text("Type", "NavigateToSlide"))),
         oneOf},
        {"both \"Index\" and \"Offset\"",
         clickRunning(actionWithKeys(text("Type", "NavigateToSlide") +
                                     element("Index", "<integer>0</integer>") +
                                     element("Offset", "<integer>1</integer>"))),
         oneOf},
        {"\"Offset\" alone",
         clickRunning(
             actionWithKeys(text("Type", "NavigateToSlide") + element("Offset", "<integer>1</integer>"))),
         "OK\n"},
        {"an index beyond the slides",
         clickRunning(
             actionWithKeys(text("Type", "NavigateToSlide") + element("Index", "<integer>3</integer>"))),
         "Decoding error at '" + firstAction + "'. Error at '" + firstAction +
             ".Index'. When specified, the index (3) should be greater than or equal to 0 and lesser than "
             "the "
             "slides count (1).\n"},
    });
}

TEST_F(ConfCheckKeyRules, RangeOfARealBothBoundsIncluded) {
    // The value is a whole XML element and not a bare number, so the rows can switch between real,
    // integer and string.
    const auto percentWidth = [](const std::string& value) {
        return slideWith(textInputWithKeys(element("PercentWidth", value)));
    };
    // The item's path appears twice: quoted as the place of the failure, then unquoted with the
    // key appended by the range message. The value is the checker's own rendering, which can
    // differ from the file's spelling.
    const auto outside = [](const std::string& value) {
        return "Decoding error at '" + componentPath + "'. Wrong value " + value +
               " in allowed range 0.0...1.0 at " + componentPath + ".PercentWidth.\n";
    };
    // Values are printed as doubles: the integer 2 becomes 2.0 and 1e300 becomes 1e+300. The nan
    // row matters because nan compares false with both bounds, so a test written as "below or
    // above" would let it through. A text fails earlier, while the key is decoded, so its path
    // ends at PercentWidth and no range is mentioned.
    expectRows({
        {"the lower bound", percentWidth("<real>0</real>"), "OK\n"},
        {"the upper bound", percentWidth("<real>1</real>"), "OK\n"},
        {"just below", percentWidth("<real>-0.01</real>"), outside("-0.01")},
        {"an integer above", percentWidth("<integer>2</integer>"), outside("2.0")},
        {"a huge real", percentWidth("<real>1e300</real>"), outside("1e+300")},
        {"not a number", percentWidth("<real>nan</real>"), outside("nan")},
        {"a text", percentWidth("<string>x</string>"),
         "Decoding error at '" + componentPath +
             ".PercentWidth'. The data couldn't be read because it isn't in the correct format.\n"
             "Expected type: real (number).\n"},
    });
}

TEST_F(ConfCheckKeyRules, ArrayStrategyReadsNumbersOrTextsWhole) {
    // The array is read as one kind as a whole. Integers beside reals pass because the integers
    // can be read as reals, and an empty array passes too. The failure text names the three kinds
    // tried and has no "Decoding error at" prefix.
    expectRows({
        {"integers and reals", listItems("<array><integer>1</integer><real>2.5</real></array>"), "OK\n"},
        {"an empty array", listItems("<array/>"), "OK\n"},
        {"a text instead of an array", listItems("<string>x</string>"),
         "Unable to decode or encode the array as [Int], [Real], or [String] at " + componentPath +
             ".Items.\n"},
    });
}

// A missing "Type", an unknown kind and a value that is no text share one wording, reported at the
// dictionary. The list of kinds and its order belong to the expected text, so adding a kind means
// changing it here, and for components also in the styles and slides tests.
TEST_F(ConfCheckKeyRules, KindFromTypeNamesTheDictionaryAndTheKinds) {
    expectRows({
        {"an action without \"Type\"", clickRunning(actionWithKeys(text("Message", "m"))),
         "Decoding error at '" + firstAction +
             "'. Missing required key 'Type' or wrong value. Expected type: string | Possible values: 'Log', "
             "'SaveInputs', 'SendRequest', 'DisplayAlert', 'ExecuteCommand', 'ExecuteScript', "
             "'ExecuteJamfPolicy', 'RestartComputer', 'ShutdownComputer', 'AsleepComputer', 'LogoutUser', "
             "'PlaySound', 'TerminateApp', 'CopyToClipboard', 'OpenWindow', 'CloseOpenedWindow', "
             "'NavigateToSlide', 'DisplayNotification', 'UpdateVariable'.\n"},
        {"a monitor of no kind",
         simpleWindow + "<key>Monitoring</key><dict><key>Monitors</key><array><dict>" + text("Type", "App") +
             "</dict></array></dict>",
         "Decoding error at 'Monitoring.Monitors[0]'. Missing required key 'Type' or wrong value. Expected "
         "type: "
         "string | Possible values: 'Application', 'File'.\n"},
        {"a component whose \"Type\" is no text",
         slideWith("<dict>" + element("Type", "<integer>1</integer>") + "</dict>"),
         "Decoding error at '" + componentPath +
             "'. Missing required key 'Type' or wrong value. Expected type: string | Possible values: "
             "'Text', "
             "'Image', 'Button', 'Web', 'Spacer', 'AppMonitor', 'PDF', 'Video', 'Input', 'Carousel'.\n"},
    });
}

TEST_F(ConfCheckKeyRules, WritesBackRequiredAndGivenKeysAndStrategyArraysByKind) {
    // FileRow compares the whole output, while here a fragment of the encoded file is enough,
    // hence a row type of its own.
    struct EncodeRow {
        const char* what;
        std::string body;
        std::string written;
    };
    // One real makes the whole array real, so 1 beside 2.5 is written as a real element. Texts are
    // converted only if the entire array allows it: "1" and "+2" become the integers 1 and 2,
    // "1.5" and "2" become reals, but "x" keeps "1.5" a string as well. The button row spells out
    // complete dictionaries, so an extra key written between its pieces would break the match.
    const std::vector<EncodeRow> rows{
        {"integers and reals come back as reals",
         listItems("<array><integer>1</integer><real>2.5</real></array>"),
         "<key>Items</key><array><real>1</real><real>2.5</real></array>"},
        {"integer texts come back as integers",
         listItems("<array><string>1</string><string>+2</string></array>"),
         "<key>Items</key><array><integer>1</integer><integer>2</integer></array>"},
        {"real texts come back as reals", listItems("<array><string>1.5</string><string>2</string></array>"),
         "<key>Items</key><array><real>1.5</real><real>2</real></array>"},
        {"other texts stay texts", listItems("<array><string>1.5</string><string>x</string></array>"),
         "<key>Items</key><array><string>1.5</string><string>x</string></array>"},
        {"only required and given keys of a button and its action",
         clickRunning(actionWithKeys(text("Type", "Log") + text("Message", "m"))),
         "<key>Components</key><array><dict><key>Type</key><string>Button</string><key>Style</key><string>"
         "Simple</string><key>OnClick</key><dict><key>Type</key><string>Parallel</string><key>Actions</key>"
         "<array><dict><key>Type</key><string>Log</string><key>Message</key><string>m</string></dict></array>"
         "</dict></dict></array>"},
    };
    for (const EncodeRow& row : rows) {
        // Each row overwrites the same default file name, which works because the run has finished
        // before the next row is written.
        const FileOutcome outcome = runWith({"--encode", writePlist(row.body)});
        EXPECT_EQ(outcome.exitCode, exitSuccess) << row.what << outcome.out;
        // The fragments are written on one line, so the tabs and line breaks of the output have to
        // go before the search. The full output is shown on failure, as a failed search alone
        // would say nothing about what was written.
        EXPECT_NE(withoutLayout(outcome.out).find(row.written), std::string::npos) << row.what << "\n"
                                                                                   << outcome.out;
    }
}

} // namespace
} // namespace vestril::confcheck::test

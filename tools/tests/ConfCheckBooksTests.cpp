// The checker on whole files: the books of named models and of named expressions, and the
// variables that items declare.

#include "ConfCheckFileSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// Joins the pairs in the order given and adds no dictionary around them, so the result can go
// inside any dict or stand next to other keys. Cases rely on that order: they list names out of
// alphabetical order to show that the reported name does not follow the order in the file. Values
// that need escaping arrive already escaped, as the ampersands in the conditions do.
std::string texts(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body;
    for (const auto& [key, value] : entries) {
        body += text(key, value);
    }
    return body;
}

// A book of models, each given as the keys of its dictionary.
std::string models(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The second half of each pair is finished key markup, not a plain value, because a model's
    // body may mix text keys with a parent link. Names go in unescaped, so they must be valid XML
    // text.
    std::string body;
    for (const auto& [name, keys] : entries) {
        body += "<key>" + name + "</key>" + dict(keys);
    }
    return body;
}

// Links a colour or font model to its parent by name. Request models link through "ParentRequest"
// instead, so their cases write that key out by hand.
std::string parent(const std::string& name) {
    return "<key>Style</key><string>" + name + "</string>";
}

// Carries both appearance keys, so a model whose only key is its parent link can still decode once
// it takes these over.
const std::string fullColor = texts({{"DarkMode", "#000000"}, {"LightMode", "#FFFFFF"}});

// An empty second half or a missing parent is passed on as it is, since the checker and not this
// helper has to judge the book.
std::string colorStylesBook(const std::vector<std::pair<std::string, std::string>>& entries) {
    return "<key>ColorStyles</key><dict>" + models(entries) + "</dict>";
}

// Each value is the text of one expression, and the key is the name by which other conditions may
// use it.
std::string conditions(const std::vector<std::pair<std::string, std::string>>& entries) {
    return "<key>Conditions</key><dict>" + texts(entries) + "</dict>";
}

// One action set started at launch, holding these actions' dictionaries.
std::string actions(const std::string& dictionaries) {
    // There is a single set, so an action's path is ActionSets[0].Actions[n], with n its position
    // in the argument. Adding or moving an action therefore shifts the paths that a test expects.
    return "<key>ActionSets</key><array><dict><key>Type</key><string>Chained</string><key>Triggers</key>"
           "<array><string>Launch</string></array><key>Actions</key><array>" +
           dictionaries + "</array></dict></array>";
}

// The variable name goes in as written, so a case can pass a placeholder such as "${NOPE}" or an
// empty name.
std::string textInputNamed(const std::string& variable) {
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>Text</string>"
           "<key>Variable</key><string>" +
           variable + "</string></dict>";
}

// Second line of a failure in the colour book. The leading newline ends the message before it and
// the trailing one ends the output, so rows append this directly after the last word of the
// message.
const std::string colorBook = "\nExpected type: Book<ColorItem> (dictionary).\n";
// Named conditions are reported with a different element type from named variables, hence one
// ending for each of the two expression books.
const std::string conditionsBook = "\nExpected type: ExpressionsBook<ConditionExpression> (dictionary).\n";
const std::string variablesBook = "\nExpected type: ExpressionsBook<String> (dictionary).\n";

using ConfCheckBooks = ConfCheckFileTest;

// Pins which model a failure names. A model that is its own parent gets the "own initial value"
// text, even when another model reaches it first: Aa to Bb to Bb names Bb. Longer loops name the
// member lowest in name order, so Zz, Yy, Xx reports Xx, while Aa leading into Bb and Cc reports
// Bb because Aa is outside the loop. Loops win over undefined parents: Aa has the missing parent
// Nope, yet the Bb and Cc loop is what gets reported.
TEST_F(ConfCheckBooks, ModelBooks) {
    expectRows({
        {"a child takes its parent's keys",
         colorStylesBook({{"Base", fullColor}, {"Primary", parent("Base")}}) + simpleWindow, "OK\n"},
        {"a model naming itself", colorStylesBook({{"Base", parent("Base")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Variable 'Base) used within its own initial value" + colorBook},
        {"a model naming itself that another model names first",
         colorStylesBook({{"Aa", parent("Bb")}, {"Bb", parent("Bb")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Variable 'Bb) used within its own initial value" + colorBook},
        {"a pair loop", colorStylesBook({{"Bb", parent("Aa")}, {"Aa", parent("Bb")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving Aa" + colorBook},
        {"a chain that runs into a loop not through its first model",
         colorStylesBook({{"Aa", parent("Bb")}, {"Bb", parent("Cc")}, {"Cc", parent("Bb")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving Bb" + colorBook},
        {"a loop of three named after its first name",
         colorStylesBook({{"Zz", parent("Yy")}, {"Yy", parent("Xx")}, {"Xx", parent("Zz")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving Xx" + colorBook},
        {"a loop beats an undefined parent",
         colorStylesBook({{"Aa", parent("Nope")}, {"Bb", parent("Cc")}, {"Cc", parent("Bb")}}) + simpleWindow,
         "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving Bb" + colorBook},
        {"an undefined parent of a font style",
         "<key>FontStyles</key><dict>" + models({{"Title", parent("Body")}}) + "</dict>" + simpleWindow,
         "Decoding error at 'FontStyles'. FontItem Title has an undefined parent Body\n"
         "Expected type: Book<FontItem> (dictionary).\n"},
        {"a font style naming a colour style that does not exist is no error",
         "<key>FontStyles</key><dict>" + models({{"Body", texts({{"Color", "Nope"}})}}) + "</dict>" +
             simpleWindow,
         "OK\n"},
        {"a request model naming itself",
         "<key>APIRequests</key><dict><key>Models</key><dict>" +
             models({{"Req", "<key>ParentRequest</key><string>Req</string>"}}) + "</dict></dict>" +
             simpleWindow,
         "Decoding error at 'APIRequests.Models'. Variable 'Req) used within its own initial value\n"
         "Expected type: Book<APIRequestItem> (dictionary).\n"},
        {"a model's own failure keeps its own path",
         colorStylesBook({{"Base", texts({{"DarkMode", "zz"}, {"LightMode", "#FFFFFF"}})}}) + simpleWindow,
         "Invalid string color specification 'zz' at ColorStyles.Base.DarkMode. Color specification: "
         "'#NNNNNN' "
         "where N is a number between 0 and F.\n"},
        {"a book that is no dictionary", "<key>ColorStyles</key><array/>" + simpleWindow,
         "Decoding error at 'ColorStyles'. The data couldn't be read because it isn't in the correct "
         "format." +
             colorBook},
    });
}

// Loops are found by following names through the expressions. A, B, C, B names B, and its
// traceback leaves out A, which only leads in. Reaching a name twice is allowed: IS_A uses IS_B
// directly and again through IS_C. Undefined names are reported in name order, so GREETING fails
// before WHO although WHO is written first, and the message quotes GREETING's own text because
// that is where NOBODY stands. A placeholder with an empty name is legal once an input declares
// the empty name.
TEST_F(ConfCheckBooks, ExpressionBooks) {
    expectRows({
        {"empty books", variables("") + conditions({}) + simpleWindow, "OK\n"},
        {"a chain of variables coming back to its second name",
         variables(texts({{"A", "${B}"}, {"B", "${C}"}, {"C", "${B}"}})) + simpleWindow,
         "Decoding error at 'General.Variables'. Circular reference involving B. Traceback: "
         "'B \u2192 C \u2192 B \u2192 B'." +
             variablesBook},
        {"two conditions using each other",
         conditions({{"IS_A", "IS_B || X1 == 1"}, {"IS_B", "IS_A"}}) + simpleWindow,
         "Decoding error at 'Conditions'. Circular reference involving IS_A. Traceback: 'IS_B \u2192 IS_A "
         "\u2192 "
         "IS_B'." +
             conditionsBook},
        {"two references meeting again are no loop",
         variables(texts({{"X1", "x"}})) +
             conditions({{"IS_A", "IS_B &amp;&amp; IS_C"}, {"IS_B", "X1 == 1"}, {"IS_C", "IS_B"}}) +
             simpleWindow,
         "OK\n"},
        {"a named variable may not use a named condition",
         variables(texts({{"VV", "${IS_C}"}})) + conditions({{"IS_C", "VV == 1"}}) + simpleWindow,
         "Undefined variable in expression at 'General.Variables.VV'. Use of undefined variable 'IS_C' in "
         "condition [ ${IS_C} ].\n"},
        {"the first named variable in name order fails, quoting the text that uses the name",
         variables(texts({{"WHO", "${GREETING}!"}, {"GREETING", "Hello ${NOBODY}"}})) + simpleWindow,
         "Undefined variable in expression at 'General.Variables.GREETING'. Use of undefined variable "
         "'NOBODY' in "
         "condition [ Hello ${NOBODY} ].\n"},
        {"a declared name holding an undefined placeholder fails at its item",
         slideWith(textInputNamed("${NOPE}")),
         "Undefined variable in expression at 'Slides[0].Containers[0].Components[0]'. Use of undefined "
         "variable "
         "'NOPE' in condition [ ${NOPE} ].\n"},
        {"a declared name holding a named variable passes",
         variables(texts({{"NOPE", "n"}})) + slideWith(textInputNamed("${NOPE}")), "OK\n"},
        {"the empty name is defined by an input declaring it",
         variables(texts({{"AA", "${}"}})) + slideWith(textInputNamed("")), "OK\n"},
        {"the empty name undefined", variables(texts({{"AA", "${}"}})) + simpleWindow,
         "Undefined variable in expression at 'General.Variables.AA'. Use of undefined variable '' in "
         "condition [ ${} ].\n"},
    });
}

// The lines of --declared that are not built-in placeholders.
std::vector<std::string> itemDeclarations(const std::string& printed) {
    // Each printed line is a name, a tab and a path. Filtering leaves the expected lists
    // independent of how many built-in names the checker has.
    std::vector<std::string> lines;
    std::istringstream stream(printed);
    for (std::string line; std::getline(stream, line);) {
        // The tab ties the match to the start of the path, so a variable whose name contains
        // "General." is kept. Everything declared at a path under General is dropped, whatever
        // kind it is.
        if (line.find("\tGeneral.") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Puts the different kinds of declaring items into one file, then checks it twice: once to show
// that a condition can use the declared names, and once to compare the names and paths themselves.
TEST_F(ConfCheckBooks, DeclaredVariablesAndTheirPaths) {
    // Two items make two variables, box-0 and box-1, numbered by position. The bare name box is
    // not declared.
    const std::string checkboxes =
        "<dict><key>Type</key><string>Input</string><key>InputType</key>"
        "<string>Checkboxes</string><key>Variable</key><string>box</string>"
        "<key>Items</key><array><string>a</string><string>b</string></array></dict>";
    // The declared name derives from the monitor's name: "straße app" becomes STRASSE_APP, with ß
    // upper-cased to two letters and the space turned into an underscore, followed by
    // _INSTALLATION_STATE.
    const std::string monitor = "<key>Monitoring</key><dict><key>Monitors</key><array><dict><key>Type</key>"
                                "<string>Application</string><key>Name</key><string>straße app</string>"
                                "<key>Installer</key><string>Jamf</string></dict></array></dict>";
    // The keys of the reading paths, ORDER_ID and STATUS, are the variables. The values only say
    // where to read them, so a.b and c do not appear among the declarations.
    const std::string requests =
        "<key>APIRequests</key><dict><key>Models</key><dict><key>Base</key><dict><key>Endpoint</key>"
        "<string>https://example.org</string><key>VariableReadingPaths</key><dict><key>ORDER_ID</key>"
        "<string>a.b</string><key>STATUS</key><string>c</string></dict></dict></dict></dict>";
    // Positions matter here. Action 0 declares UPDATED, action 1 ANSWER, action 2 nothing, and
    // action 3 declares OWN at its inline request. Action 4 names the model Base and adds no line,
    // since ORDER_ID and STATUS are listed once, at the model; action 3 does not repeat them
    // either, although Base is its parent.
    const std::string file = writePlist(
        slideWith(textInputNamed("USER_CHOICE") + checkboxes) + monitor + requests +
        actions(dict(texts({{"Type", "UpdateVariable"}, {"Variable", "UPDATED"}, {"NewValue", "x"}})) +
                dict(texts({{"Type", "DisplayAlert"},
                            {"Title", "t"},
                            {"Message", "m"},
                            {"Style", "Critical"},
                            {"Variable", "ANSWER"}})) +
                dict(texts({{"Type", "ExecuteCommand"}, {"Command", "true"}})) +
                dict(texts({{"Type", "SendRequest"}}) +
                     "<key>Request</key><dict><key>ParentRequest</key><string>Base</string>"
                     "<key>VariableReadingPaths</key><dict><key>OWN</key><string>x</string></dict></dict>") +
                dict(texts({{"Type", "SendRequest"}, {"Request", "Base"}}))) +
        conditions(
            {{"IS_SET", "USER_CHOICE == 'x' &amp;&amp; box-1 == true &amp;&amp; ORDER_ID == 1 &amp;&amp; "
                        "OWN == 2 &amp;&amp; STRASSE_APP_INSTALLATION_STATE == 1"}}));

    // IS_SET uses five names, one each from the text input, the checkboxes, the request model, the
    // inline request and the monitor. An undefined one would make the check fail, so this result
    // shows that conditions see them all.
    EXPECT_EQ(runWith({file}).out, "OK\n");
    const FileOutcome declared = runWith({"--declared", file});
    EXPECT_EQ(declared.exitCode, exitSuccess);
    // The vectors are compared in order. Names sort by character code, which puts capitals before
    // small letters, so USER_CHOICE precedes box-0. The full output is attached because the filter
    // hides part of it.
    EXPECT_EQ(
        itemDeclarations(declared.out),
        (std::vector<std::string>{
            "ANSWER\tActionSets[0].Actions[1]", "ORDER_ID\tAPIRequests.Models.Base",
            "OWN\tActionSets[0].Actions[3].Request", "STATUS\tAPIRequests.Models.Base",
            "STRASSE_APP_INSTALLATION_STATE\tMonitoring.Monitors[0]", "UPDATED\tActionSets[0].Actions[0]",
            "USER_CHOICE\tSlides[0].Containers[0].Components[0]",
            "box-0\tSlides[0].Containers[0].Components[1]", "box-1\tSlides[0].Containers[0].Components[1]"}))
        << declared.out;
}

} // namespace
} // namespace vestril::confcheck::test

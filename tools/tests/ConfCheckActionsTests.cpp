// The checker on files with action sets, triggers, monitors and API requests: the exact text of
// each failure, and the variables that commands, alerts, requests and monitors declare.

#include "ConfCheckFileSupport.h"

#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// A dictionary entry with an integer value, used where a number is right and also where it serves
// as a value of the wrong type.
std::string integer(const std::string& key, int value) {
    return element(key, "<integer>" + std::to_string(value) + "</integer>");
}
// One action as a dictionary: its Type, then the caller's entries as ready markup. With empty
// `keys` the action has nothing but its Type.
std::string actionOfType(const std::string& type, const std::string& keys) {
    return "<dict>" + text("Type", type) + keys + "</dict>";
}
// A valid action placed ahead of the tested one, so that the expected path has index 1. A checker
// that reported index 0 for every action would otherwise go unnoticed.
const std::string logAction = actionOfType("Log", text("Message", "next"));

// A simple window with three slides and one action set started at launch.
const std::string threeSlides = windowOnScreen("Simple") +
                                "<key>Slides</key><array><dict><key>Containers</key><array/></dict>"
                                "<dict><key>Containers</key><array/></dict>"
                                "<dict><key>Containers</key><array/></dict></array>";
// The single set always gets a type, triggers and actions, so a failure comes from the markup
// passed in. Both arguments go into the arrays unescaped.
std::string actionSet(const std::string& actions, const std::string& triggers = "<string>Launch</string>") {
    return "<key>ActionSets</key><array><dict>" + text("Type", "Parallel") +
           element("Triggers", "<array>" + triggers + "</array>") +
           element("Actions", "<array>" + actions + "</array>") + "</dict></array>";
}
// The three slides matter to the navigation tests: the valid indexes are 0 to 2 and the count in
// the message is 3.
std::string withActions(const std::string& actions) {
    return threeSlides + actionSet(actions);
}
// The action list stays empty, so that the triggers are the only part of the set that can fail.
std::string withTriggers(const std::string& triggers) {
    return threeSlides + actionSet("", triggers);
}
// Leaves out the action sets altogether; monitors decode without them.
std::string withMonitors(const std::string& monitors) {
    return threeSlides + "<key>Monitoring</key><dict>" +
           element("Monitors", "<array>" + monitors + "</array>") + "</dict>";
}
// Models is a dictionary keyed by model name, not an array, so `models` is a run of key and
// dictionary pairs and the paths end in a name, as in APIRequests.Models.A.
std::string withModels(const std::string& models) {
    return threeSlides + "<key>APIRequests</key><dict>" + element("Models", "<dict>" + models + "</dict>") +
           "</dict>";
}

// The paths of the first two actions in the one set that actionSet builds. They do not fit a
// button's actions, whose path starts at its slide.
const std::string first = "ActionSets[0].Actions[0]";
const std::string second = "ActionSets[0].Actions[1]";
const std::string actionsWrongFormat = "The data couldn't be read because it isn't in the correct format.";
// Holds neither the path nor the line end, because the rows use it with both `first` and `second`.
// The order and spelling of the kinds are part of the expected text, so adding or moving a kind
// means changing it here.
const std::string kindError =
    "Missing required key 'Type' or wrong value. Expected type: string | Possible values: 'Log', "
    "'SaveInputs', "
    "'SendRequest', 'DisplayAlert', 'ExecuteCommand', 'ExecuteScript', 'ExecuteJamfPolicy', "
    "'RestartComputer', "
    "'ShutdownComputer', 'AsleepComputer', 'LogoutUser', 'PlaySound', 'TerminateApp', 'CopyToClipboard', "
    "'OpenWindow', 'CloseOpenedWindow', 'NavigateToSlide', 'DisplayNotification', 'UpdateVariable'.";
// Complete with path and line end, unlike kindError, since each row that uses it has its faulty
// monitor at index 0.
const std::string monitorKindError =
    "Decoding error at 'Monitoring.Monitors[0]'. Missing required key 'Type' or wrong value. Expected type: "
    "string | Possible values: 'Application', 'File'.\n";
// Must stay below `second`: the constants of a file are initialised from top to bottom, and placed
// higher this one would read a string that is not yet constructed.
const std::string bothOrNeither =
    "Decoding error at '" + second +
    "'. One of the keys [\"Index\", \"Offset\"] has to be specified. But only one "
    "can be specified.\n";

// The path is that of the dictionary that lacks the key, not of the key itself. The default suits
// a file whose tested action comes first.
std::string missing(const std::string& key, const std::string& path = first) {
    return "Missing required key '" + key + "' at '" + path + "'.\n";
}
// The path appears twice, once for the action and once with .Index for the value. With index 3 and
// count 3 the text says that (3) should be lesser than the slides count (3).
std::string indexOutOfRange(const std::string& path, int index, int count) {
    return "Decoding error at '" + path + "'. Error at '" + path + ".Index'. When specified, the index (" +
           std::to_string(index) +
           ") should be greater than or equal to 0 and lesser than the slides count (" +
           std::to_string(count) + ").\n";
}
// Here the path includes the key of the wrong value, unlike in missing(). For a value from a fixed
// list, `type` also carries the possible values after a bar.
std::string wrongType(const std::string& path, const std::string& type) {
    return "Decoding error at '" + path + "'. " + actionsWrongFormat + "\nExpected type: " + type + ".\n";
}

using ConfCheckActions = ConfCheckFileTest;

// A missing Type, an unknown one and one that is no text give the same message, so only the path
// tells which action is at fault. Names must match exactly: "log", "SaveInput" and
// "CloseOpenWindow" fail although "Log", "SaveInputs" and "CloseOpenedWindow" exist.
TEST_F(ConfCheckActions, KindTextsAreExact) {
    // Each row holds a label, the body of a file and the expected output. The last row's kinds
    // need no key besides Type, and its TerminateApp carries a Command to show that a surplus key
    // does no harm.
    expectRows({
        {"no \"Type\"", withActions("<dict/>"), "Decoding error at '" + first + "'. " + kindError + "\n"},
        {"lower case", withActions(logAction + actionOfType("log", text("Message", "a"))),
         "Decoding error at '" + second + "'. " + kindError + "\n"},
        {"singular", withActions(actionOfType("SaveInput", "")),
         "Decoding error at '" + first + "'. " + kindError + "\n"},
        {"the identifier's own name", withActions(actionOfType("CloseOpenWindow", "")),
         "Decoding error at '" + first + "'. " + kindError + "\n"},
        {"a number", withActions("<dict>" + integer("Type", 3) + "</dict>"),
         "Decoding error at '" + first + "'. " + kindError + "\n"},
        {"kinds with only \"Type\", extra keys unread",
         withActions(actionOfType("LogoutUser", "") + actionOfType("RestartComputer", "") +
                     actionOfType("ShutdownComputer", "") + actionOfType("AsleepComputer", "") +
                     actionOfType("CloseOpenedWindow", "") + actionOfType("SaveInputs", "") +
                     actionOfType("TerminateApp", text("Command", "x")) + actionOfType("SendRequest", "")),
         "OK\n"},
    });
}

// Covers the keys that must be written in the file. Style and Size have defaults, yet leaving them
// out is still an error. An alert without Title and with a numeric Message reports Title, which
// fixes the order in which the two are checked.
TEST_F(ConfCheckActions, RequiredKeysOfEachKind) {
    // Valid entries shared by the alert and notification rows, so that these rows fail only for
    // the key under test.
    const std::string title = text("Title", "t");
    const std::string message = text("Message", "m");
    // Failures inside an action extend its path. The second notification button lacks its Trigger
    // and gives ActionSets[0].Actions[0].Actions[1], where the inner Actions is the list of
    // buttons. A wrong element of Arguments, in contrast, is reported at the array, without an
    // index. The last row shows that a required text may be empty, although Style still needs one
    // of its listed values.
    expectRows({
        {"command", withActions(actionOfType("ExecuteCommand", text("Variable", "OUT"))), missing("Command")},
        {"script", withActions(actionOfType("ExecuteScript", "")), missing("ScriptPath")},
        {"Jamf policy", withActions(actionOfType("ExecuteJamfPolicy", "")), missing("Name")},
        {"log", withActions(actionOfType("Log", "")), missing("Message")},
        {"sound", withActions(actionOfType("PlaySound", "")), missing("SoundNameOrFilePath")},
        {"clipboard", withActions(actionOfType("CopyToClipboard", element("Log", "<false/>"))),
         missing("Text")},
        {"alert without title, message of the wrong type",
         withActions(actionOfType("DisplayAlert", integer("Message", 1))), missing("Title")},
        {"alert without style although it has a default",
         withActions(actionOfType("DisplayAlert", title + message)), missing("Style")},
        {"alert style in lower case",
         withActions(actionOfType("DisplayAlert", title + message + text("Style", "warning"))),
         wrongType(first + ".Style", "string | Possible values: 'Informational', 'Warning', 'Critical'")},
        {"notification", withActions(actionOfType("DisplayNotification", text("Body", "b"))),
         missing("Title")},
        {"notification button without trigger",
         withActions(
             actionOfType("DisplayNotification",
                          title + element("Actions", "<array><dict>" + title + text("Trigger", "go") +
                                                         "</dict><dict>" + title + "</dict></array>"))),
         missing("Trigger", first + ".Actions[1]")},
        {"variable update without the value",
         withActions(actionOfType("UpdateVariable", text("Variable", "X"))), missing("NewValue")},
        {"variable update without the variable",
         withActions(actionOfType("UpdateVariable", text("NewValue", ""))), missing("Variable")},
        {"window without size although it has a default",
         withActions(
             actionOfType("OpenWindow", element("Slide", "<dict><key>Containers</key><array/></dict>"))),
         missing("Size")},
        {"window slide checked under the action's path",
         withActions(logAction +
                     actionOfType("OpenWindow", element("Slide", "<dict/>") + element("Size", "<dict/>"))),
         missing("Containers", second + ".Slide")},
        {"script arguments are texts only",
         withActions(actionOfType(
             "ExecuteScript",
             text("ScriptPath", "/s") +
                 element("Arguments", "<array><string>-v</string><integer>2</integer></array>"))),
         wrongType(first + ".Arguments", "array")},
        {"every kind with its required keys, empty texts accepted",
         withActions(actionOfType("ExecuteCommand", text("Command", "")) +
                     actionOfType("ExecuteScript", text("ScriptPath", "")) +
                     actionOfType("ExecuteJamfPolicy", text("Name", "")) +
                     actionOfType("Log", text("Message", "")) +
                     actionOfType("PlaySound", text("SoundNameOrFilePath", "")) +
                     actionOfType("CopyToClipboard", text("Text", "")) +
                     actionOfType("DisplayAlert",
                                  text("Title", "") + text("Message", "") + text("Style", "Warning")) +
                     actionOfType("DisplayNotification", text("Title", "")) +
                     actionOfType("UpdateVariable", text("Variable", "MY_VAR") + text("NewValue", ""))),
         "OK\n"},
    });
}

// The name is compared as a whole and with its case: "user_name" and "USER_NAME " with a trailing
// blank count as other names and may be updated.
TEST_F(ConfCheckActions, UpdateVariableRefusesOnlyTheBuiltInNamesExactly) {
    // The tested action comes after a log action, so refused() has to expect index 1. Change the
    // position in both lambdas together.
    const auto update = [](const std::string& name) {
        return withActions(logAction +
                           actionOfType("UpdateVariable", text("Variable", name) + text("NewValue", "v")));
    };
    // The path occurs once for the action and once with .Variable, and the name is repeated as
    // given. This message ends without a full stop, and the comparison depends on that.
    const auto refused = [](const std::string& name) {
        return "Decoding error at '" + second + "'. Error at '" + second +
               ".Variable'. Updating a placeholder (" + name +
               ") with the 'UpdateVariable' action is not allowed\n";
    };
    expectRows({
        {"a built-in name", update("USER_NAME"), refused("USER_NAME")},
        {"the slide index", update("CURRENT_SLIDE_INDEX"), refused("CURRENT_SLIDE_INDEX")},
        {"the last built-in name", update("OS_VERSION"), refused("OS_VERSION")},
        {"lower case", update("user_name"), "OK\n"},
        {"with a trailing blank", update("USER_NAME "), "OK\n"},
    });
}

// Exactly one of Index and Offset must be there. Presence counts, not the value: two zeros are
// still both keys. Only Index is compared with the number of slides.
TEST_F(ConfCheckActions, SlideNavigation) {
    const auto navigate = [](const std::string& keys) {
        return withActions(logAction + actionOfType("NavigateToSlide", keys));
    };
    // The expected slide count of this file is 0, so no index can be in range and even 0 is
    // refused.
    const std::string noSlides = windowOnScreen("MenuBar") + menuBarSlide;
    // With three slides, 2 passes, 3 fails at the upper bound and -1 at the lower one, while an
    // offset of -7 is accepted. The file without slides expects `first`, because its navigation
    // action has no log action before it.
    expectRows({
        {"neither key", navigate(""), bothOrNeither},
        {"both keys", navigate(integer("Index", 0) + integer("Offset", 0)), bothOrNeither},
        {"the last slide", navigate(integer("Index", 2)), "OK\n"},
        {"past the last slide", navigate(integer("Index", 3)), indexOutOfRange(second, 3, 3)},
        {"a negative index", navigate(integer("Index", -1)), indexOutOfRange(second, -1, 3)},
        {"an offset is not checked", navigate(integer("Offset", -7)), "OK\n"},
        {"no slides at all", noSlides + actionSet(actionOfType("NavigateToSlide", integer("Index", 0))),
         indexOutOfRange(first, 0, 0)},
    });

    // A button of the first slide counts the slides of the same file, the later ones included.
    const auto buttonGoingTo = [](int index) {
        // The button sits in the first of three slides. A count taken while that slide was being
        // decoded would be too small, and index 2 would be refused.
        return windowOnScreen("Simple") +
               "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>"
               "<dict>" +
               text("Type", "Button") + text("Style", "Simple") + text("Text", "Go") +
               element("OnClick",
                       "<dict>" + text("Type", "Chained") +
                           element("Actions", "<array>" +
                                                  actionOfType("NavigateToSlide", integer("Index", index)) +
                                                  "</array>") +
                           "</dict>") +
               "</dict></array></dict></array></dict><dict><key>Containers</key><array/></dict>"
               "<dict><key>Containers</key><array/></dict></array>";
    };
    // The path runs through every level down to the button's action, and each index in it is 0.
    // The 3 that follows is the refused index, and the last 3 is the count of slides.
    expectRows({
        {"a button going to a later slide", buttonGoingTo(2), "OK\n"},
        {"a button going past the slides", buttonGoingTo(3),
         indexOutOfRange("Slides[0].Containers[0].Components[0].OnClick.Actions[0]", 3, 3)},
    });
}

// Type, Triggers and Actions must be present, but both arrays may be empty. Each failing row omits
// or spoils one key and keeps the others valid, so the expected error cannot come from elsewhere.
TEST_F(ConfCheckActions, ActionSetKeys) {
    // Builds the set from the given keys alone, since actionSet adds all three required keys and
    // could not show one missing.
    const auto set = [](const std::string& keys) {
        return threeSlides + "<key>ActionSets</key><array><dict>" + keys + "</dict></array>";
    };
    const std::string actions = element("Actions", "<array/>");
    const std::string triggers = element("Triggers", "<array/>");
    // A missing key is reported at ActionSets[0], a wrong value at its own path, such as
    // ActionSets[0].Type. ContinueAfterFailure may be left out, as the last row does, but the text
    // "yes" is not taken as a boolean.
    expectRows({
        {"no type although it has a default", set(triggers + actions), missing("Type", "ActionSets[0]")},
        {"no triggers", set(text("Type", "Chained") + actions), missing("Triggers", "ActionSets[0]")},
        {"no actions", set(text("Type", "Chained") + triggers), missing("Actions", "ActionSets[0]")},
        {"type in lower case", set(text("Type", "parallel") + triggers + actions),
         wrongType("ActionSets[0].Type", "string | Possible values: 'Parallel', 'Chained'")},
        {"triggers as one text", set(text("Type", "Chained") + text("Triggers", "Launch") + actions),
         wrongType("ActionSets[0].Triggers", "array")},
        {"continuation as a text",
         set(text("Type", "Chained") + text("ContinueAfterFailure", "yes") + triggers + actions),
         wrongType("ActionSets[0].ContinueAfterFailure", "bool")},
        {"no triggers, no actions", set(text("Type", "Chained") + triggers + actions), "OK\n"},
    });
}

// Tells three failures apart: a text that fits no trigger form, a fitting form whose parameter is
// no valid regular expression, and a value that is no text at all.
TEST_F(ConfCheckActions, TriggerGrammar) {
    // The value goes into the XML as it stands, so a trigger containing & or < would have to be
    // escaped in its row.
    const auto trigger = [](const std::string& value) {
        return withTriggers("<string>" + value + "</string>");
    };
    // The message names the key 'Trigger' although the file's key is Triggers; the index in the
    // path points to the element.
    const std::string wrongTrigger =
        "Wrong value for key 'Trigger' when decoding at 'ActionSets[0].Triggers[0]'.\n";
    // Words must match exactly, and empty parentheses are refused. For "AppLaunch([)" the message
    // quotes just the parameter "[". "Every(abc)" is accepted next to "Every(2.5)", so decoding
    // does not demand a number as the interval.
    expectRows({
        {"lower case", trigger("launch"), wrongTrigger},
        {"trailing blank", trigger("Launch "), wrongTrigger},
        {"empty interval", trigger("Every()"), wrongTrigger},
        {"empty update", trigger("Update()"), wrongTrigger},
        {"invalid application pattern", trigger("AppLaunch([)"),
         "The regular expression pattern '[' at 'ActionSets[0].Triggers[0]' is invalid.\n"},
        {"a number", withTriggers("<integer>5</integer>"), wrongType("ActionSets[0].Triggers[0]", "string")},
        {"every form",
         withTriggers(
             "<string>Launch</string><string>Termination</string><string>PreviousButtonClick</string>"
             "<string>NextButtonClick</string><string>Every(2.5)</string><string>Every(abc)</string>"
             "<string>AppLaunch(com\\.example\\..*)</string><string>Custom(Go)</string>"),
         "OK\n"},
    });
}

// Uses --encode because OK would only say that a trigger was accepted. The text written back shows
// which form it was read as and with which parameter.
TEST_F(ConfCheckActions, TriggerTextForms) {
    // Written back in their text form: the keyword may stand anywhere, the update form is tried
    // before the custom one, and the parameter runs to the last closing parenthesis.
    const std::string written = writePlist(withTriggers(
        "<string>OnUpdate(NAME)</string><string>Custom(Update(x))</string><string>Update())</string>"
        "<string>AppLaunch(com\\.example\\..*)</string><string>Every(5)</string><string>Custom(NAME)</"
        "string>"));
    // "OnUpdate(NAME)" contains the update form and comes back as "Update(NAME)", without its
    // "On". "Custom(Update(x))" is read as an update whose parameter is "x)", so it comes back as
    // "Update(x))". In "Update())" the parameter is ")".
    const FileOutcome encoded = runWith({"--encode", written});
    // Stops the test here, because searching the output of a failed run would only add a second,
    // misleading failure.
    ASSERT_EQ(encoded.exitCode, exitSuccess) << encoded.out;
    // The expected text has no white space between its tags, so the layout has to go before the
    // search.
    const std::string compact = withoutLayout(encoded.out);
    // Searching for the whole array in one piece also checks the order of the six triggers and
    // that none is lost or added.
    EXPECT_NE(
        compact.find("<key>Triggers</key><array><string>Update(NAME)</string><string>Update(x))</string>"
                     "<string>Update())</string><string>AppLaunch(com\\.example\\..*)</string>"
                     "<string>Every(5)</string><string>Custom(NAME)</string></array>"),
        std::string::npos)
        << encoded.out;
}

// Type decides which other keys are needed: an application needs Name and Installer, a file needs
// Path. While Type is missing or unknown, the message is about the kind, whatever other keys are
// there.
TEST_F(ConfCheckActions, Monitors) {
    const auto monitor = [](const std::string& keys) { return withMonitors("<dict>" + keys + "</dict>"); };
    // Incomplete by itself: the rows add Name and Installer, or leave one out to get its error.
    const std::string app = text("Type", "Application");
    // A missing key is reported at the monitor and a wrong value at the key. When Monitors is a
    // dictionary, the failure is at the list itself, without an index. The last row accepts four
    // installers; Jamf is accepted in the test of declared variables.
    expectRows({
        {"kind in lower case", monitor(text("Type", "application") + text("Name", "X")), monitorKindError},
        {"kind with a trailing blank", monitor(text("Type", "Application ")), monitorKindError},
        {"kind as a number", monitor(integer("Type", 1)), monitorKindError},
        {"no kind", monitor(text("Name", "X")), monitorKindError},
        {"application without name", monitor(app + text("Installer", "Jamf")),
         missing("Name", "Monitoring.Monitors[0]")},
        {"application without installer although it has a default", monitor(app + text("Name", "X")),
         missing("Installer", "Monitoring.Monitors[0]")},
        {"installer in lower case", monitor(app + text("Name", "X") + text("Installer", "jamf")),
         wrongType("Monitoring.Monitors[0].Installer",
                   "string | Possible values: 'System', 'Jamf', 'AirWatch', 'Managed', 'Intune'")},
        {"file without path", monitor(text("Type", "File")), missing("Path", "Monitoring.Monitors[0]")},
        {"mandatory flag as a text",
         monitor(text("Type", "File") + text("Path", "/f") + text("IsMandatory", "yes")),
         wrongType("Monitoring.Monitors[0].IsMandatory", "bool")},
        {"monitors as a dictionary",
         threeSlides + "<key>Monitoring</key><dict><key>Monitors</key><dict/></dict>",
         wrongType("Monitoring.Monitors", "array")},
        {"every installer and a file",
         withMonitors("<dict>" + app + text("Name", "A") + text("Installer", "AirWatch") + "</dict><dict>" +
                      app + text("Name", "B") + text("Installer", "Intune") + "</dict><dict>" + app +
                      text("Name", "C") + text("Installer", "Managed") + "</dict><dict>" + app +
                      text("Name", "D") + text("Installer", "System") + "</dict><dict>" +
                      text("Type", "File") + text("Path", "/f") + "</dict>"),
         "OK\n"},
    });
}

// ParentRequest links models by name, so the links can only be judged across all models. A model
// naming itself, a loop of two and an unknown parent have separate texts, all reported at
// APIRequests.Models and not at the single model. In a SendRequest action an unknown name passes.
TEST_F(ConfCheckActions, RequestModelsAndBodies) {
    const auto model = [](const std::string& name, const std::string& keys) {
        return "<key>" + name + "</key><dict>" + keys + "</dict>";
    };
    // The shared end of the three errors about parents. It begins with a line break because the
    // expected type stands on a line of its own.
    const std::string bookType = "\nExpected type: Book<APIRequestItem> (dictionary).\n";
    // The API list spells "Airwatch" with a small w, so "AirWatch", which is right for a monitor's
    // installer, is refused here. In the last row C has the parent B, and B has A: a chain without
    // a loop is accepted, with a dictionary, a text and a boolean as bodies.
    expectRows({
        {"a model naming itself", withModels(model("A", text("ParentRequest", "A"))),
         "Decoding error at 'APIRequests.Models'. Variable 'A) used within its own initial value" + bookType},
        {"two models naming each other",
         withModels(model("A", text("ParentRequest", "B")) + model("B", text("ParentRequest", "A"))),
         "Decoding error at 'APIRequests.Models'. Circular reference for APIRequestItems involving A" +
             bookType},
        {"an undefined parent", withModels(model("A", text("ParentRequest", "Z"))),
         "Decoding error at 'APIRequests.Models'. APIRequestItem A has an undefined parent Z" + bookType},
        {"a method in no list", withModels(model("A", text("Method", "PATCH"))),
         wrongType("APIRequests.Models.A.Method",
                   "string | Possible values: 'GET', 'POST', 'PUT', 'DELETE'")},
        {"a method in lower case", withModels(model("A", text("Method", "post"))),
         wrongType("APIRequests.Models.A.Method",
                   "string | Possible values: 'GET', 'POST', 'PUT', 'DELETE'")},
        {"an API in no list", withModels(model("A", text("MDMApi", "AirWatch"))),
         wrongType("APIRequests.Models.A.MDMApi",
                   "string | Possible values: 'Jamf', 'JamfPro', 'Airwatch', 'DirectRequest'")},
        {"headers as a text", withModels(model("A", text("Headers", "h"))),
         wrongType("APIRequests.Models.A.Headers", "dictionary")},
        {"a request that is a number", withActions(actionOfType("SendRequest", integer("Request", 1))),
         wrongType(first + ".Request", "APIRequestItem (dictionary)")},
        {"a request naming no model, in an action",
         withActions(actionOfType("SendRequest", text("Request", "Nope")) +
                     actionOfType("SendRequest",
                                  element("Request", "<dict>" + text("ParentRequest", "Nope") + "</dict>"))),
         "OK\n"},
        {"bodies of every kind, a model and its child",
         withModels(
             model("A", text("Method", "POST") +
                            element("Body", "<dict><key>k</key><array><string>a</string><integer>1</integer>"
                                            "<true/><real>2.5</real><dict/></array></dict>")) +
             model("B", text("ParentRequest", "A") + text("Body", "b")) +
             model("C", text("ParentRequest", "B") + element("Body", "<false/>"))) +
             actionSet(actionOfType("SendRequest", text("Request", "C"))),
         "OK\n"},
    });

    // The failure names the coding path as a list of coding keys; the list's form is ours.
    const std::string dated = "<date>2020-01-01T00:00:00Z</date>";
    // Dates and binary data are refused in a request body, and the date inside an array shows that
    // the elements are checked too.
    for (const std::string& body :
         {dated, std::string("<array>" + dated + "</array>"), std::string("<data>AAAA</data>")}) {
        // The path is passed without an option, so the command that only checks a file runs.
        const FileOutcome outcome = runWith({writePlist(withModels(model("A", element("Body", body))))});
        // These checks do not end the loop, so the remaining bodies are still tried after a
        // failure, and the added text tells which one failed.
        EXPECT_EQ(outcome.exitCode, exitFailure) << body;
        // Only the quoted key and the end of the message are compared, so the form of the list
        // between them may change without breaking the test.
        EXPECT_NE(outcome.out.find("\"Body\""), std::string::npos) << outcome.out;
        EXPECT_TRUE(outcome.out.ends_with("]. Error while decoding the request body.\n")) << outcome.out;
    }
}

// Brings every source of variables tested here into one file, so that the names, the paths and the
// order of the output are checked together.
TEST_F(ConfCheckActions, DeclaredVariablesOfActionsRequestsAndMonitors) {
    // The actions have the indexes 0 command, 1 script, 2 alert, 3 variable update and 4 request.
    // The script has no Variable key and declares nothing, but it still counts in the indexes of
    // those after it.
    const std::string body =
        threeSlides + "<key>APIRequests</key><dict><key>Models</key><dict><key>A</key><dict>" +
        element("VariableReadingPaths", "<dict>" + text("SERIAL", "computer.serial") + "</dict>") +
        "</dict></dict></dict>"
        "<key>Monitoring</key><dict><key>Monitors</key><array><dict>" +
        text("Type", "Application") + text("Name", "Text Editor") + text("Installer", "Jamf") +
        "</dict><dict>" + text("Type", "Application") + text("Name", "my-app  2.0") +
        text("Installer", "System") + element("GenerateVariable", "<false/>") + "</dict><dict>" +
        text("Type", "File") + text("Path", "/f") + "</dict></array></dict>" +
        actionSet(actionOfType("ExecuteCommand", text("Command", "id -un") + text("Variable", "OUTPUT")) +
                  actionOfType("ExecuteScript", text("ScriptPath", "/s")) +
                  actionOfType("DisplayAlert", text("Title", "t") + text("Message", "m") +
                                                   text("Style", "Critical") + text("Variable", "CHOICE")) +
                  actionOfType("UpdateVariable", text("Variable", "MY_VAR") + text("NewValue", "")) +
                  actionOfType("SendRequest",
                               element("Request", "<dict>" +
                                                      element("VariableReadingPaths",
                                                              "<dict>" + text("TOKEN", "t") + "</dict>") +
                                                      "</dict>")));
    const FileOutcome declared = runWith({"--declared", writePlist(body)});
    EXPECT_EQ(declared.exitCode, exitSuccess);
    std::string own;
    std::string line;
    // Splits the output into lines and keeps those that do not have a path under General, which
    // are not the subject of this test. The tab in the search ties "General." to the start of the
    // path, so a name containing it would not be dropped.
    for (const char character : declared.out) {
        line += character;
        if (character == '\n') {
            if (line.find("\tGeneral.") == std::string::npos) {
                own += line;
            }
            // Needed for dropped lines too; otherwise the text of a General line would stay in
            // front of the next one and remove it as well.
            line.clear();
        }
    }
    // A monitor's variable is its name in upper case with each blank as an underscore: "my-app
    // 2.0" has two blanks and becomes MY-APP__2.0, its dash and dot kept. It is listed although
    // GenerateVariable is false, while the file monitor adds no line. A request's variables carry
    // the path of the request, hence .Request after Actions[4]. Sorting is by character code, so
    // MY-APP comes before MY_VAR.
    EXPECT_EQ(own, "CHOICE\tActionSets[0].Actions[2]\n"
                   "MY-APP__2.0_INSTALLATION_STATE\tMonitoring.Monitors[1]\n"
                   "MY_VAR\tActionSets[0].Actions[3]\n"
                   "OUTPUT\tActionSets[0].Actions[0]\n"
                   "SERIAL\tAPIRequests.Models.A\n"
                   "TEXT_EDITOR_INSTALLATION_STATE\tMonitoring.Monitors[0]\n"
                   "TOKEN\tActionSets[0].Actions[4].Request\n");
}

} // namespace
} // namespace vestril::confcheck::test

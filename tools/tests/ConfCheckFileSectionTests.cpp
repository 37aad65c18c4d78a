// The checker on whole files: the messages of the general, input, admin, app-termination,
// navigation, window and side-container sections.

#include "ConfCheckFileSupport.h"

#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// Each row's body is the section's entry of the top-level dictionary; the file also holds a simple
// window with one slide unless the entry gives its own window.
class ConfCheckFileSection : public ConfCheckFileTest {
protected:
    // Hides the base function of the same name, so the tests of this fixture get the completed
    // bodies without asking for them. The rows are taken by value because their bodies are changed
    // here.
    void expectRows(std::vector<FileRow> rows) const {
        for (FileRow& row : rows) {
            // The choice is made by searching the text of the body. A row with its own window
            // lacks just the slide; adding the simple window there would put the key Window twice
            // into one dictionary. A row such as an empty Admin gets both window and slide, so the
            // section under test is the one thing that can fail.
            const bool ownWindow = row.body.find("<key>Window</key>") != std::string::npos;
            row.body += ownWindow ? oneSlide : simpleWindow;
        }
        // The qualified name is needed: a plain call would find this function again and recurse
        // without end.
        ConfCheckFileTest::expectRows(rows);
    }
};

// Variables pass two stages. The book is decoded as a whole, and a wrong type, a self-use or a
// circle is reported at 'General.Variables' with the expected type. Undefined names are looked for
// afterwards and reported at the single variable.
TEST_F(ConfCheckFileSection, GeneralVariables) {
    // Two rows show how a chain is reported. With A as ${B} and B as ${A}, the trace starts at A
    // and ends where it closes: 'B → A → B' is printed as the way round. With B as ${C} and A as
    // ${B}, the file lists B first, but the path names A, the first by name, while the quoted text
    // is B's, where the undefined C stands. The last row shows that a variable declared by an
    // action counts as defined, although no value exists before the action runs.
    expectRows({
        {"no General at all", "", "OK\n"},
        {"General without Variables", "<key>General</key><dict/>",
         "Missing required key 'Variables' at 'General'.\n"},
        {"Variables empty", variables(""), "OK\n"},
        {"Variables that are no dictionary", "<key>General</key><dict><key>Variables</key><array/></dict>",
         "Decoding error at 'General.Variables'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: ExpressionsBook<String> (dictionary).\n"},
        {"a variable that is no text", variables("<key>AGE</key><integer>4</integer>"),
         "Decoding error at 'General.Variables'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: ExpressionsBook<String> (dictionary).\n"},
        {"a variable used within its own value", variables("<key>A</key><string>x${A}</string>"),
         "Decoding error at 'General.Variables'. Variable 'A' used within its own initial value.\n"
         "Expected type: ExpressionsBook<String> (dictionary).\n"},
        {"two variables using each other",
         variables("<key>A</key><string>${B}</string><key>B</key><string>${A}</string>"),
         "Decoding error at 'General.Variables'. Circular reference involving A. Traceback: 'B → A → B'.\n"
         "Expected type: ExpressionsBook<String> (dictionary).\n"},
        {"an undefined variable in a variable",
         variables("<key>GREETING</key><string>Hello ${NAME}</string>"),
         "Undefined variable in expression at 'General.Variables.GREETING'. Use of undefined variable 'NAME' "
         "in "
         "condition [ Hello ${NAME} ].\n"},
        {"an undefined variable two variables down: the first name, the text that uses it",
         variables("<key>B</key><string>${C}</string><key>A</key><string>${B}</string>"),
         "Undefined variable in expression at 'General.Variables.A'. Use of undefined variable 'C' in "
         "condition [ ${C} ].\n"},
        {"variables using each other, a later one and built-in placeholders",
         variables("<key>WELCOME</key><string>Welcome to ${COMPANY}, ${USER_FIRST_NAME}!</string>"
                   "<key>SIGNATURE</key><string>${COMPANY} IT on ${OS_NAME} ${OS_VERSION}</string>"
                   "<key>COMPANY</key><string>Corvane</string>"),
         "OK\n"},
        {"a variable named like a built-in placeholder",
         variables("<key>OS_NAME</key><string>Debian</string><key>SYSTEM</key><string>${OS_NAME}</string>"),
         "OK\n"},
        {"a variable that only an item declares",
         variables("<key>REPORT</key><string>Status: ${STATUS}</string>") +
             "<key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string><key>Triggers</key>"
             "<array><string>Launch</string></array><key>Actions</key><array><dict><key>Type</key>"
             "<string>ExecuteCommand</string><key>Command</key><string>true</string><key>Variable</key>"
             "<string>STATUS</string></dict></array></dict></array>",
         "OK\n"},
    });
}

// The section may be left out, but once it is there FileFormat is required, and FilePath alone
// does not replace it. A placeholder in the path is checked after decoding, so the unknown WHO is
// reported at the section, 'Input', and not at 'Input.FilePath'.
TEST_F(ConfCheckFileSection, Input) {
    // Shared by four rows: two accepted names in the wrong case, an unknown name and a number. A
    // value of the wrong type and a text outside the list get the same answer, possible values
    // included.
    const std::string wrongFormat = "Decoding error at 'Input.FileFormat'. The data couldn't be read because "
                                    "it isn't in the correct format.\n"
                                    "Expected type: string | Possible values: 'PLIST', 'JSON'.\n";
    // Called with an empty text this gives an Input dictionary without keys, which must fail. The
    // row 'no Input' has no such entry at all and must pass.
    const auto input = [](const std::string& keys) { return "<key>Input</key><dict>" + keys + "</dict>"; };
    // The row 'JSON with a path' holds ${USER_NAME}, a built-in name, and passes; the last row has
    // the same shape with an undefined name and fails. Together they show that it is the name that
    // is refused, not the use of a placeholder in a path.
    expectRows({
        {"no Input", "", "OK\n"},
        {"Input without FileFormat", input(""), "Missing required key 'FileFormat' at 'Input'.\n"},
        {"Input with only FilePath", input("<key>FilePath</key><string>/tmp/inputs.json</string>"),
         "Missing required key 'FileFormat' at 'Input'.\n"},
        {"PLIST", input("<key>FileFormat</key><string>PLIST</string>"), "OK\n"},
        {"JSON with a path",
         input("<key>FileFormat</key><string>JSON</string><key>FilePath</key>"
               "<string>/Users/Shared/${USER_NAME}.json</string>"),
         "OK\n"},
        {"json in lower case", input("<key>FileFormat</key><string>json</string>"), wrongFormat},
        {"Plist", input("<key>FileFormat</key><string>Plist</string>"), wrongFormat},
        {"YAML", input("<key>FileFormat</key><string>YAML</string>"), wrongFormat},
        {"a number", input("<key>FileFormat</key><integer>1</integer>"), wrongFormat},
        {"a path that is no text",
         input("<key>FileFormat</key><string>JSON</string><key>FilePath</key><true/>"),
         "Decoding error at 'Input.FilePath'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: string.\n"},
        {"an undefined placeholder in the path",
         input("<key>FileFormat</key><string>JSON</string><key>FilePath</key><string>/tmp/${WHO}.json</"
               "string>"),
         "Undefined variable(s) [\"WHO\"] in expression at Input\n"},
    });
}

// The three sections differ in what an empty dictionary means. Admin has a required key and fails
// without it, even when another of its keys is given; AppTermination and Navigation have none that
// is required and accept an empty dictionary.
TEST_F(ConfCheckFileSection, AdminAppTerminationAndNavigation) {
    // Values are not converted to the expected type: the text 'true' is no bool, and the numbers 7
    // and 1 are no strings. The path in a type error goes down to the key, as in
    // 'Navigation.IsHidden', whereas the undefined placeholder in the last row is reported at
    // 'Navigation' alone, because that check works on a section's texts together. For a section of
    // the wrong type the expected type is the section's own name followed by '(dictionary)'.
    expectRows({
        {"Admin without IsAdminModeEnabled", "<key>Admin</key><dict/>",
         "Missing required key 'IsAdminModeEnabled' at 'Admin'.\n"},
        {"Admin with only IsMenuBarSemiTransient",
         "<key>Admin</key><dict><key>IsMenuBarSemiTransient</key><true/></dict>",
         "Missing required key 'IsAdminModeEnabled' at 'Admin'.\n"},
        {"Admin given", "<key>Admin</key><dict><key>IsAdminModeEnabled</key><false/></dict>", "OK\n"},
        {"Admin that is no dictionary", "<key>Admin</key><true/>",
         "Decoding error at 'Admin'. The data couldn't be read because it isn't in the correct format.\n"
         "Expected type: AdminSection (dictionary).\n"},
        {"an empty AppTermination", "<key>AppTermination</key><dict/>", "OK\n"},
        {"a force-quit key that is a number",
         "<key>AppTermination</key><dict><key>ForceQuitShortcutKey</key>"
         "<integer>7</integer></dict>",
         "Decoding error at 'AppTermination.ForceQuitShortcutKey'. The data couldn't be read because it "
         "isn't in "
         "the correct format.\nExpected type: string.\n"},
        {"RelaunchAtLogin as a text",
         "<key>AppTermination</key><dict><key>RelaunchAtLogin</key>"
         "<string>yes</string></dict>",
         "Decoding error at 'AppTermination.RelaunchAtLogin'. The data couldn't be read because it isn't in "
         "the "
         "correct format.\nExpected type: bool.\n"},
        {"an empty Navigation", "<key>Navigation</key><dict/>", "OK\n"},
        {"IsHidden as a text", "<key>Navigation</key><dict><key>IsHidden</key><string>true</string></dict>",
         "Decoding error at 'Navigation.IsHidden'. The data couldn't be read because it isn't in the correct "
         "format.\nExpected type: bool.\n"},
        {"a button title that is a number",
         "<key>Navigation</key><dict><key>NextButtonText</key><real>1</real></dict>",
         "Decoding error at 'Navigation.NextButtonText'. The data couldn't be read because it isn't in the "
         "correct "
         "format.\nExpected type: string.\n"},
        {"an undefined placeholder in a quit text",
         "<key>Navigation</key><dict><key>InstallationIncompleteQuitText</key><string>Wait, "
         "${NAME}</string></dict>",
         "Undefined variable(s) [\"NAME\"] in expression at Navigation\n"},
    });
}

// Sizes, positions and containers are dictionaries inside a section, so these rows also fix how
// paths grow: 'Window.Position' for a missing key, 'Window.Position.Horizontal' for a wrong value
// in it.
TEST_F(ConfCheckFileSection, WindowSizesPositionAndSideContainer) {
    // OnScreen is always given here, since a window without it would fail before the key under
    // test mattered. The result contains the Window key, so the fixture adds just a slide to these
    // rows. The side-container rows at the end do not use this helper and get the simple window.
    const auto window = [](const std::string& keys) {
        return "<key>Window</key><dict><key>OnScreen</key><string>Simple</string>" + keys + "</dict>";
    };
    // The first row shows what is not checked: a height of -1 and a width of 0 pass, as does an
    // integer where other rows give a real. Sizes need both their keys. A position needs both
    // placements, and when both are missing, Horizontal is the one reported. The two placements
    // have separate lists that share just 'Center', so 'Left' is right for Horizontal and refused
    // for Vertical, with the other list printed. For a side container, an empty Components array
    // is enough, but leaving out the key fails at the inner container's path.
    expectRows({
        {"every key of the window",
         window("<key>MinimumSize</key><dict><key>Height</key><real>-1</real><key>Width</key><integer>0</"
                "integer></dict>"
                "<key>MaximumSize</key><dict><key>Height</key><real>900</real><key>Width</key><real>1440</"
                "real></dict>"
                "<key>MenuBarSize</key><dict><key>Height</key><real>480</real><key>Width</key><real>380</"
                "real></dict>"
                "<key>IsClosable</key><false/><key>IsResizable</key><false/><key>IsMovable</key><false/>"
                "<key>IsTitleBarHidden</key><true/><key>Title</key><string>Setup</string>"
                "<key>Position</key><dict><key>Horizontal</key><string>Right</string><key>Vertical</key>"
                "<string>Bottom</string><key>Padding</key><real>0</real></dict>"
                "<key>ScreenIndex</key><integer>1</integer><key>MenuBarIconPath</key><string>/a.png</string>"
                "<key>AppIconPath</key><string>/b.png</string><key>AlwaysOnTop</key><true/>"),
         "OK\n"},
        {"a size with only its height",
         window("<key>MinimumSize</key><dict><key>Height</key><real>1</real></dict>"),
         "Missing required key 'Width' at 'Window.MinimumSize'.\n"},
        {"a size with only its width",
         window("<key>MenuBarSize</key><dict><key>Width</key><real>1</real></dict>"),
         "Missing required key 'Height' at 'Window.MenuBarSize'.\n"},
        {"a size that is no dictionary", window("<key>MaximumSize</key><string>800 x 600</string>"),
         "Decoding error at 'Window.MaximumSize'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: SizeItem (dictionary).\n"},
        {"a position with only its padding",
         window("<key>Position</key><dict><key>Padding</key><real>4</real></dict>"),
         "Missing required key 'Horizontal' at 'Window.Position'.\n"},
        {"a position without its vertical placement",
         window("<key>Position</key><dict><key>Horizontal</key><string>Left</string></dict>"),
         "Missing required key 'Vertical' at 'Window.Position'.\n"},
        {"a placement in lower case",
         window("<key>Position</key><dict><key>Horizontal</key><string>left</string><key>Vertical</key>"
                "<string>Top</string></dict>"),
         "Decoding error at 'Window.Position.Horizontal'. The data couldn't be read because it isn't in the "
         "correct "
         "format.\nExpected type: string | Possible values: 'Left', 'Center', 'Right'.\n"},
        {"a vertical placement of the other list",
         window("<key>Position</key><dict><key>Horizontal</key><string>Left</string><key>Vertical</key>"
                "<string>Left</string></dict>"),
         "Decoding error at 'Window.Position.Vertical'. The data couldn't be read because it isn't in the "
         "correct "
         "format.\nExpected type: string | Possible values: 'Top', 'Center', 'Bottom'.\n"},
        {"a screen index that is a text", window("<key>ScreenIndex</key><string>0</string>"),
         "Decoding error at 'Window.ScreenIndex'. The data couldn't be read because it isn't in the correct "
         "format.\nExpected type: integer (number).\n"},
        {"an undefined placeholder in the title", window("<key>Title</key><string>${COMPANY}</string>"),
         "Undefined variable(s) [\"COMPANY\"] in expression at Window\n"},
        {"a side container",
         "<key>SideContainer</key><dict><key>Container</key><dict><key>Components</key><array/>"
         "</dict><key>Width</key><real>300</real></dict>",
         "OK\n"},
        {"a side container without its container",
         "<key>SideContainer</key><dict><key>Width</key><real>300</real></dict>",
         "Missing required key 'Container' at 'SideContainer'.\n"},
        {"a side container whose container has no components",
         "<key>SideContainer</key><dict><key>Container</key><dict/></dict>",
         "Missing required key 'Components' at 'SideContainer.Container'.\n"},
    });
}

} // namespace
} // namespace vestril::confcheck::test

// The checker on whole files: what the root decides (the slides each kind of window needs, the
// required window, the checks after decoding, the top level) and the file commands' output.

#include "ConfCheckFileSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vestril::confcheck::test {
namespace {

// The text writes 'Fullscreen', but the value that decodes is 'FullScreen', as the rows of the
// first test show. Both spellings are expected output, so changing one here to match the other
// would make rows fail.
const std::string slidesMessage =
    "Error at 'Slides'. The 'Slides' configuration array should be specified and cannot be empty when "
    "'Window.OnScreen' is set to 'Simple', 'BlurredBackground', or 'Fullscreen'.\n";
// Also expected from --declared in a later test, where a file that fails this check prints the
// message in place of its list.
const std::string menuBarSlideMessage =
    "Error at 'MenuBarSlide'. The 'MenuBarSlide' should be specified when 'Window.OnScreen' is set to "
    "'MenuBar'.\n";
// The key is present with nothing in it. This differs from a body without the key, and the rows
// expect the same answer for both.
const std::string emptySlides = "<key>Slides</key><array/>";

using ConfCheckFileRoot = ConfCheckFileTest;

// Every kind of window is tried with its own need absent and then met, and with the other kind of
// slide in its place. Neither stands in for the other: a menu-bar slide leaves 'Simple' failing,
// and slides leave 'MenuBar' failing.
TEST_F(ConfCheckFileRoot, SlidesThatEachKindOfWindowNeeds) {
    // The last two rows fail earlier than the others. 'Fullscreen' and 'menubar' differ from
    // accepted values by case alone, so OnScreen does not decode, and the decoding error is the
    // whole output although a slide or menu-bar slide is supplied. An empty Slides array is
    // harmless for 'MenuBar', which has no need of it.
    expectRows({
        {"Simple without slides", windowOnScreen("Simple"), slidesMessage},
        {"BlurredBackground without slides", windowOnScreen("BlurredBackground"), slidesMessage},
        {"FullScreen without slides", windowOnScreen("FullScreen"), slidesMessage},
        {"an empty array counts as no slides", windowOnScreen("Simple") + emptySlides, slidesMessage},
        {"empty slides in full screen", windowOnScreen("FullScreen") + emptySlides, slidesMessage},
        {"a menu-bar slide does not stand for the slides", windowOnScreen("Simple") + menuBarSlide,
         slidesMessage},
        {"Simple with a slide", windowOnScreen("Simple") + oneSlide, "OK\n"},
        {"BlurredBackground with a slide", windowOnScreen("BlurredBackground") + oneSlide, "OK\n"},
        {"FullScreen with a slide", windowOnScreen("FullScreen") + oneSlide, "OK\n"},
        {"MenuBar without a menu-bar slide", windowOnScreen("MenuBar"), menuBarSlideMessage},
        {"MenuBar with slides but no menu-bar slide", windowOnScreen("MenuBar") + oneSlide,
         menuBarSlideMessage},
        {"MenuBar with a menu-bar slide and no slides", windowOnScreen("MenuBar") + menuBarSlide, "OK\n"},
        {"MenuBar with a menu-bar slide and empty slides",
         windowOnScreen("MenuBar") + menuBarSlide + emptySlides, "OK\n"},
        {"OnScreen written Fullscreen", windowOnScreen("Fullscreen") + oneSlide,
         "Decoding error at 'Window.OnScreen'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: string | Possible values: 'Simple', 'BlurredBackground', 'FullScreen', "
         "'MenuBar'.\n"},
        {"OnScreen in lower case", windowOnScreen("menubar") + menuBarSlide,
         "Decoding error at 'Window.OnScreen'. The data couldn't be read because it isn't in the correct "
         "format.\n"
         "Expected type: string | Possible values: 'Simple', 'BlurredBackground', 'FullScreen', "
         "'MenuBar'.\n"},
    });
}

// Absence is reported in two forms here. A missing Window is a decoding error with an expected
// type, while a missing OnScreen is a 'Missing required key' message that gives the parent's path.
TEST_F(ConfCheckFileRoot, TheWindowIsRequiredAndTheTopLevelIsADictionary) {
    // Shared by three rows whose other content differs, which shows that the message does not
    // depend on what else the file holds.
    const std::string missingWindow =
        "Decoding error at 'Window'. The data couldn't be read because it is missing.\n"
        "Expected type: WindowSection (dictionary).\n";
    // The third row fixes the order of the checks. Its body is empty, so both window and slides
    // are absent, yet the window alone is reported: the need for slides depends on OnScreen and
    // cannot be judged without it. The last row shows that an unknown top-level key is no error.
    expectRows({
        {"no window", oneSlide, missingWindow},
        {"no window in an otherwise right menu-bar file", menuBarSlide + oneSlide, missingWindow},
        {"no window and no slides: the window first", "", missingWindow},
        {"a window that is no dictionary", "<key>Window</key><string>Simple</string>" + oneSlide,
         "Decoding error at 'Window'. The data couldn't be read because it isn't in the correct format.\n"
         "Expected type: WindowSection (dictionary).\n"},
        {"a window without OnScreen",
         "<key>Window</key><dict><key>Title</key><string>Hi</string></dict>" + oneSlide,
         "Missing required key 'OnScreen' at 'Window'.\n"},
        {"a key of no section is ignored", simpleWindow + "<key>Colour</key><integer>1</integer>", "OK\n"},
    });

    // Written as a whole document because the rows supply entries of a top-level dictionary, and
    // so cannot express a file whose root is an array.
    const std::string array =
        writeFile("array.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                 "<array/></plist>\n");
    const FileOutcome outcome = runWith({array});
    // No 'Decoding error at' prefix and no expected type: the failure is at the root, where there
    // is no key path to print.
    EXPECT_EQ(outcome.out, "The data couldn't be read because it isn't in the correct format.\n");
    EXPECT_EQ(outcome.exitCode, exitFailure);
}

// These checks come after decoding and use two forms of message. Texts of a section report a list
// of names and the section's path, while a named condition reports one name, its own path and the
// condition that failed.
TEST_F(ConfCheckFileRoot, PlaceholdersAndNamedConditionsAreCheckedOnceTheFileDecoded) {
    // NOPE stands before ALSO in the title, but the expected list is ["ALSO", "NOPE"], so names
    // are sorted and not given in order of use. USER_NAME, between them, is built in and is left
    // out.
    const std::string withTitle = [] {
        return std::string("<key>Window</key><dict><key>OnScreen</key><string>Simple</string>"
                           "<key>Title</key><string>${NOPE} for ${USER_NAME} at ${ALSO}</string></dict>") +
               oneSlide;
    }();
    // IS_READY uses ON_POWER, which uses the undefined UNKNOWN_FLAG. The expected path is the
    // outer condition, 'Conditions.IS_READY', while the quoted condition is the inner one. That
    // one is printed from its parsed form: the file has '== 1' and the message '== 1.0'. The
    // ampersands are escaped because the text sits in XML.
    const std::string conditions =
        "<key>Conditions</key><dict>"
        "<key>IS_READY</key><string>ON_POWER &amp;&amp; OS_NAME == 'macOS'</string>"
        "<key>ON_POWER</key><string>UNKNOWN_FLAG == 1</string></dict>";
    // A condition that uses itself fails while the book decodes, so it is reported at 'Conditions'
    // with an expected type, unlike an undefined name, which is reported at the single condition.
    // The last row marks the limit of the check: a component's own Condition may use the undefined
    // NOPE and the file still prints OK.
    expectRows({
        {"undefined placeholders in a text", withTitle,
         "Undefined variable(s) [\"ALSO\", \"NOPE\"] in expression at Window\n"},
        {"a built-in placeholder needs no variable",
         "<key>Window</key><dict><key>OnScreen</key><string>Simple</string>"
         "<key>Title</key><string>Hello ${USER_FIRST_NAME}</string></dict>" +
             oneSlide,
         "OK\n"},
        {"a placeholder of a named variable",
         variables("<key>COMPANY</key><string>Corvane</string>") +
             "<key>Navigation</key><dict><key>QuitButtonText</key>"
             "<string>Leave ${COMPANY}</string></dict>" +
             simpleWindow,
         "OK\n"},
        {"a named condition through another one", conditions + simpleWindow,
         "Undefined variable in expression at 'Conditions.IS_READY'. Use of undefined variable "
         "'UNKNOWN_FLAG' in "
         "condition [ UNKNOWN_FLAG == 1.0 ].\n"},
        {"a named condition using itself",
         "<key>Conditions</key><dict><key>IS_A</key><string>IS_A == true</string>"
         "</dict>" +
             simpleWindow,
         "Decoding error at 'Conditions'. Variable 'IS_A' used within its own initial value.\n"
         "Expected type: ExpressionsBook<ConditionExpression> (dictionary).\n"},
        {"named conditions over variables and built-ins",
         variables("<key>AGE</key><string>4</string>") +
             "<key>Conditions</key><dict><key>IS_OLD</key><string>AGE &gt; 3 &amp;&amp; IS_MAC</string>"
             "<key>IS_MAC</key><string>OS_NAME == 'macOS'</string></dict>" +
             simpleWindow,
         "OK\n"},
        {"an item's condition is not checked",
         windowOnScreen("Simple") +
             "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>"
             "<dict><key>Type</key><string>Spacer</string><key>Condition</key><string>NOPE == "
             "1</string></dict>"
             "</array></dict></array></dict></array>",
         "OK\n"},
    });
}

// A colour can be given as the name of a style, which can be resolved only if the colour styles
// are already known. Decoding fonts or navigation ahead of them would break the first row.
TEST_F(ConfCheckFileRoot, StylesDecodeBeforeWhatNamesThem) {
    // There are two steps of dependence here: the font style Title takes its colour from the
    // colour style Brand, so ColorStyles has to be complete before FontStyles, and both before the
    // sections that use them.
    const std::string styles =
        "<key>ColorStyles</key><dict><key>Brand</key><dict><key>DarkMode</key><string>#0A84FF</string>"
        "<key>LightMode</key><string>#0060DF</string></dict></dict>"
        "<key>FontStyles</key><dict><key>Title</key><dict><key>Size</key><real>20</real>"
        "<key>Color</key><string>Brand</string></dict></dict>";
    // The second row gives a colour as a dictionary holding just AlphaDark. DarkMode may be left
    // out when Style supplies it; with neither present, the message names DarkMode as required and
    // Style as the key that would have replaced it.
    expectRows({
        {"a font style and the navigation name a colour style",
         styles + "<key>Navigation</key><dict><key>NextButtonTextColor</key><string>Brand</string></dict>" +
             simpleWindow,
         "OK\n"},
        {"a colour without its texts and without a style",
         "<key>Navigation</key><dict><key>NextButtonTextColor</key><dict><key>AlphaDark</key><real>0.5</real>"
         "</dict></dict>" +
             simpleWindow,
         "Decoding error at 'Navigation.NextButtonTextColor'. The key DarkMode is required when one of the "
         "following keys is missing: [\"Style\"].\n"},
    });
}

// Indexes start at zero, so with two slides Index 1 is the last one there is. Checking against the
// slides decoded so far would refuse it, because the button sits inside slide 0, which is not
// finished when its action is decoded.
TEST_F(ConfCheckFileRoot, SlideNavigationIsCheckedAgainstTheSlidesOfTheSameFile) {
    // The button of the first of two slides goes to the second one: the count is known before the
    // slides decode.
    const std::string navigatingButton =
        "<dict><key>Type</key><string>Button</string><key>Style</key><string>Simple</string>"
        "<key>Text</key><string>Next</string>"
        "<key>OnClick</key><dict><key>Type</key><string>Parallel</string><key>Actions</key><array>"
        "<dict><key>Type</key><string>NavigateToSlide</string><key>Index</key><integer>1</integer></dict>"
        "</array></dict></dict>";
    // The first dictionary carries the button and the second is its target. The target's
    // Containers array is empty, which is accepted, so the target needs no content of its own.
    const std::string slides = "<key>Slides</key><array><dict><key>Containers</key><array><dict>"
                               "<key>Components</key><array>" +
                               navigatingButton +
                               "</array></dict></array></dict>"
                               "<dict><key>Containers</key><array/></dict></array>";
    expectRows({{"a button going to the second slide", windowOnScreen("Simple") + slides, "OK\n"}});
}

// Refusals come in three groups: no item at the path, an item of the wrong kind or size, and a
// readable file that is no property list. All of them print to the normal output and end with
// exitFailure.
TEST_F(ConfCheckFileRoot, FilesThatCannotBeDecoded) {
    // Never created, and used again after the rows to try the other two commands.
    const std::string missing = (folder() / "none.plist").string();
    // The space must come out as %20 in the printed address. The folder's own path is put into the
    // expected text unescaped, so these rows rely on a temporary folder whose name needs no
    // escaping.
    const std::string spaced = (folder() / "no file.plist").string();
    const std::string text = writeFile("text.plist", "Hello\n");
    const std::string fifo = (folder() / "fifo.plist").string();
    // An assertion that stops the test, because without the FIFO its row would meet a missing file
    // and fail for the wrong reason. Mode 0600 lets the owner read it, so the refusal comes from
    // the kind of item and not from its permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: no 65 MiB are written.
    const std::string large = writeFile("large.plist", "");
    // 65 * 1024 * 1024 is 68157440 bytes, one MiB over the limit. Growing a file this way fills it
    // with zero bytes.
    std::filesystem::resize_file(large, 65 * 1024 * 1024);
    const std::string atLimit = writeFile("limit.plist", "");
    // Exactly 67108864 bytes, the largest size still accepted. The file therefore passes the size
    // check and is refused for its content, as its row expects; a limit that excluded 64 MiB
    // itself would print the 'larger than' message instead.
    std::filesystem::resize_file(atLimit, 64 * 1024 * 1024);
    // The row of the missing file has to stay first, since the loop over the options below takes
    // its expected text from rows[0].
    const struct {
        std::string path;
        std::string printed;
    } rows[] = {
        // What the application says of a file it cannot read: the file's address, escaped.
        {missing, "Configuration file is missing. [file://" + missing + "]\n"},
        {spaced, "Configuration file is missing. [file://" + folder().string() + "/no%20file.plist]\n"},
        // An item that is there but no regular file is not missing.
        {folder().string(), "The configuration file at '" + folder().string() + "' is not a regular file.\n"},
        {"/dev/zero", "The configuration file at '/dev/zero' is not a regular file.\n"},
        {"/dev/null", "The configuration file at '/dev/null' is not a regular file.\n"},
        {fifo, "The configuration file at '" + fifo + "' is not a regular file.\n"},
        {large, "The configuration file at '" + large + "' is larger than 64 MiB.\n"},
        {atLimit, "Invalid property list: it is neither an XML nor a binary property list.\n"},
        {text, "Invalid property list: it is neither an XML nor a binary property list.\n"},
    };
    for (const auto& row : rows) {
        // A steady clock does not jump when the system time is set, so the measured span is the
        // time the run took.
        const auto start = std::chrono::steady_clock::now();
        const FileOutcome outcome = runWith({row.path});
        // A FIFO or /dev/zero read as a file never ends; the bound leaves room for a loaded machine
        // reading the 64 MiB file.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
            << row.path << ": refused at once";
        // The path is added to each failure message because the rows share these lines, and the
        // line number alone would not tell which file failed.
        EXPECT_EQ(outcome.out, row.printed) << row.path;
        EXPECT_EQ(outcome.exitCode, exitFailure) << row.path;
    }
    // Both commands load the file as the plain check does, so the same message is expected. It
    // arrives where the list or the encoded file would have been, and a caller has to tell the two
    // apart by the exit code.
    for (const auto& option : {"--declared", "--encode"}) {
        const FileOutcome outcome = runWith({option, missing});
        EXPECT_EQ(outcome.out, rows[0].printed) << option;
        EXPECT_EQ(outcome.exitCode, exitFailure) << option;
    }
}

// A wrong command line is kept apart from a wrong file: it has its own exit code, prints to the
// error stream and leaves the normal output empty.
TEST_F(ConfCheckFileRoot, WrongCommandLines) {
    // A file that would pass the check, so that a failure can come from the arguments alone.
    const std::string file = writePlist(simpleWindow);
    // The rows give too many and too few files. With '-x' there are two arguments, as in the first
    // row, but the message is about the unknown command and not about the number of files.
    const struct {
        Arguments arguments;
        std::string problem;
    } rows[] = {
        {{file, file}, "vestril-confcheck: the checker takes exactly one FILE\n"},
        {{"--declared"}, "vestril-confcheck: --declared takes exactly one FILE\n"},
        {{"--encode", file, file}, "vestril-confcheck: --encode takes exactly one FILE\n"},
        {{"-x", file}, "vestril-confcheck: unknown command '-x'\n"},
    };
    for (const auto& row : rows) {
        const FileOutcome outcome = runWith(row.arguments);
        EXPECT_EQ(outcome.exitCode, exitUsage) << row.problem;
        EXPECT_EQ(outcome.out, "") << row.problem;
        // The problem already ends its own line, so the added line break makes a blank line before
        // the usage text.
        EXPECT_EQ(outcome.err, row.problem + "\n" + usage()) << row.problem;
    }
}

// Each line is a name, a tab and the path that declares it. The listings are compared whole, so an
// extra line, a missing one or a changed order fails the test.
TEST_F(ConfCheckFileRoot, DeclaredVariablesSortedByNameThenPath) {
    std::string builtIns;
    // The list is in the order of the expected output and has to be complete. A new built-in name
    // must be put in at its sorted place here: nothing in the test sorts the names.
    for (const char* name : {"ALL_MANDATORY_FILES_PRESENT",
                             "CURRENT_SLIDE_INDEX",
                             "CURRENT_SLIDE_VALID",
                             "DEVICE_BATTERY_IS_CHARGING",
                             "DEVICE_BATTERY_IS_CRITICAL",
                             "DEVICE_BATTERY_IS_FULLY_CHARGED",
                             "DEVICE_BATTERY_STATUS",
                             "DEVICE_MARKETING_MODEL_NAME",
                             "DEVICE_MODEL_NAME",
                             "DEVICE_NAME",
                             "DEVICE_PROCESSOR",
                             "DEVICE_SERIAL_NUMBER",
                             "DEVICE_UUID",
                             "FAILED_INSTALL_MONITORS_COUNT",
                             "INSTALLATION_COMPLETE",
                             "INSTALLED_MONITORS_COUNT",
                             "MONITORS_COUNT",
                             "NOT_INSTALLED_MONITORS_COUNT",
                             "OS_NAME",
                             "OS_VERSION",
                             "PROCESSOR_TYPE",
                             "USER_FIRST_NAME",
                             "USER_FULL_NAME",
                             "USER_LAST_NAME",
                             "USER_NAME",
                             "VESTRIL_DIRECTORY"}) {
        builtIns += std::string(name) + "\tGeneral." + name + "\n";
    }
    // A file that declares nothing itself, which leaves the built-in names as the whole listing.
    const FileOutcome bare = runWith({"--declared", writePlist(simpleWindow, "bare.plist")});
    EXPECT_EQ(bare.out, builtIns);
    EXPECT_EQ(bare.exitCode, exitSuccess);

    // A monitor and two commands declare; the same name from two places gives two lines; a
    // variable named like a built-in keeps both records. Named variables are no records.
    const std::string command = "<dict><key>Type</key><string>ExecuteCommand</string><key>Command</key>"
                                "<string>id -un</string><key>Variable</key><string>ACCOUNT</string></dict>";
    // The monitor's variable is derived from its Name: capitals, the space turned into an
    // underscore, then _INSTALLATION_STATE. The Log action uses three variables but declares none,
    // so Actions[2] has no line in the expected list.
    const std::string body =
        variables("<key>OS_NAME</key><string>Debian</string><key>COMPANY</key><string>Corvane</string>") +
        simpleWindow +
        "<key>Monitoring</key><dict><key>Monitors</key><array><dict><key>Type</key><string>Application</"
        "string>"
        "<key>Name</key><string>Google "
        "Chrome</string><key>Installer</key><string>Jamf</string></dict></array>"
        "</dict><key>ActionSets</key><array><dict><key>Type</key><string>Chained</string><key>Triggers</key>"
        "<array><string>Launch</string></array><key>Actions</key><array>" +
        command + command +
        "<dict><key>Type</key><string>Log</string><key>Message</key>"
        "<string>${ACCOUNT} ${GOOGLE_CHROME_INSTALLATION_STATE} ${COMPANY}</string></dict></array></dict>"
        "<dict><key>Type</key><string>Parallel</string><key>Triggers</key><array><string>Termination</string>"
        "</array><key>Actions</key><array>" +
        command + "</array></dict></array>";
    const FileOutcome declared = runWith({"--declared", writePlist(body)});
    // ACCOUNT sorts before ALL_MANDATORY_FILES_PRESENT, so its lines can simply precede the
    // built-in ones. Among themselves they follow the path: both actions of set 0, then the one of
    // set 1.
    std::string expected = "ACCOUNT\tActionSets[0].Actions[0]\n"
                           "ACCOUNT\tActionSets[0].Actions[1]\n"
                           "ACCOUNT\tActionSets[1].Actions[0]\n" +
                           builtIns;
    // The monitor's name starts with G and belongs between FAILED_INSTALL_MONITORS_COUNT and
    // INSTALLATION_COMPLETE. The search finds the start of that line, since the text does not
    // occur earlier in the list.
    expected.insert(expected.find("INSTALLATION_COMPLETE"),
                    "GOOGLE_CHROME_INSTALLATION_STATE\tMonitoring.Monitors[0]\n");
    EXPECT_EQ(declared.out, expected);
    EXPECT_EQ(declared.exitCode, exitSuccess);

    // This file decodes, but a menu-bar window without its slide fails the root's check. The
    // command runs that check too and prints no part of the list.
    const FileOutcome failed =
        runWith({"--declared", writePlist(windowOnScreen("MenuBar"), "menubar.plist")});
    EXPECT_EQ(failed.out, menuBarSlideMessage);
    EXPECT_EQ(failed.exitCode, exitFailure);
}

// The encoding is proved by a round trip: it must pass the check, and encoding it once more must
// give the same text. The input itself is no measure, because its layout and order of keys need
// not match the output.
TEST_F(ConfCheckFileRoot, EncodingDecodesBackToTheSameConfiguration) {
    // Every section and book, defaults and given values, styles named by other keys.
    const std::string body =
        "<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/></dict>"
        "<key>Input</key><dict><key>FileFormat</key><string>PLIST</string>"
        "<key>FilePath</key><string>/Users/Shared/${USER_NAME}.plist</string></dict>"
        "<key>ColorStyles</key><dict><key>Brand</key><dict><key>DarkMode</key><string>#0A84FF</string>"
        "<key>LightMode</key><string>#0060DF</string><key>AlphaDark</key><real>0.5</real></dict>"
        "<key>Muted</key><dict><key>Style</key><string>Brand</string><key>AlphaLight</key><real>0.25</real>"
        "</dict></dict>"
        "<key>FontStyles</key><dict><key>DefaultPrimary</key><dict><key>Size</key><real>13</real>"
        "<key>Color</key><string>Muted</string></dict></dict>"
        "<key>Navigation</key><dict><key>NextButtonText</key><string>Go on</string>"
        "<key>PreviousButtonTextColor</key><string>Brand</string></dict>"
        "<key>AppTermination</key><dict><key>ForceQuitShortcutKey</key><string>q</string></dict>" +
        variables(
            "<key>COMPANY</key><string>Corvane</string><key>TITLE</key><string>${COMPANY} setup</string>") +
        "<key>Conditions</key><dict><key>IS_MAC</key><string>OS_NAME == 'macOS'</string></dict>"
        "<key>Window</key><dict><key>OnScreen</key><string>BlurredBackground</string>"
        "<key>Title</key><string>${TITLE}</string><key>ScreenIndex</key><integer>0</integer>"
        "<key>Position</key><dict><key>Horizontal</key><string>Left</string><key>Vertical</key>"
        "<string>Top</string></dict><key>MinimumSize</key><dict><key>Height</key><real>500</real>"
        "<key>Width</key><real>700.5</real></dict></dict>"
        "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array/>"
        "<key>WidthRatio</key><real>0.4</real></dict><dict><key>Components</key><array/></dict></array>"
        "<key>HideNextButton</key><true/></dict></array>"
        "<key>SideContainer</key><dict><key>Container</key><dict><key>Components</key><array/></dict></dict>";
    const FileOutcome encoding = runWith({"--encode", writePlist(body)});
    // Stops the test on failure, because the output would then be an error message and the steps
    // below would treat it as a property list.
    ASSERT_EQ(encoding.exitCode, exitSuccess) << encoding.out;
    ASSERT_EQ(runWith({writeFile("encoded.plist", encoding.out)}).out, "OK\n");
    const FileOutcome reencoding = runWith({"--encode", writeFile("encoded.plist", encoding.out)});
    // Equal text means that the second decoding lost nothing the encoder writes. What the encoder
    // might leave out both times cannot show here, which is why single pieces are looked for
    // further down.
    EXPECT_EQ(reencoding.out, encoding.out);
    EXPECT_EQ(runWith({"--declared", writeFile("encoded.plist", encoding.out)}).out,
              runWith({"--declared", writePlist(body)}).out);

    // What the encoding holds: the books whole, a style's completed model, what the file gave;
    // keys left at their defaults are not written.
    for (const char* piece :
         {"<key>Muted</key>\n\t\t<dict>\n\t\t\t<key>Style</key>\n\t\t\t<string>Brand</string>",
          "<key>IsAdminModeEnabled</key>\n\t\t<true/>",
          "<key>OnScreen</key>\n\t\t<string>BlurredBackground</string>",
          "<key>IS_MAC</key>\n\t\t<string>OS_NAME == 'macOS'</string>"}) {
        // The pieces include line breaks and tabs, so they fix the indentation as well as the
        // content. The whole encoding is added to the message because a piece can be absent
        // through layout alone.
        EXPECT_NE(encoding.out.find(piece), std::string::npos) << piece << "\n" << encoding.out;
    }
    // The body gives a MinimumSize but no MaximumSize, so the latter is a key left at its default.
    EXPECT_EQ(encoding.out.find("<key>MaximumSize</key>"), std::string::npos) << encoding.out;
}

TEST_F(ConfCheckFileRoot, TheExampleWithEveryKindEncodesBackToItself) {
    // Every action, component, input and monitor kind: each is written with the text naming it.
    const char* example = std::getenv("VESTRIL_EXAMPLE");
    // Without the environment variable the path is relative, so the test must then run from the
    // directory that holds 'examples'.
    const std::string path = example ? example : "examples/Vestril.plist";
    const FileOutcome encoding = runWith({"--encode", path});
    // The output is shown on failure because it then holds the checker's message, which tells
    // where the example does not decode.
    ASSERT_EQ(encoding.exitCode, exitSuccess) << encoding.out;
    const std::string encoded = writeFile("encoded.plist", encoding.out);
    ASSERT_EQ(runWith({encoded}).out, "OK\n") << encoding.out;
    EXPECT_EQ(runWith({"--encode", encoded}).out, encoding.out);
    // With the layout gone, a piece can run across several tags without spelling out the tabs and
    // line breaks between them, whose depth differs from place to place in the example.
    const std::string compact = withoutLayout(encoding.out);
    // The first piece spans two keys: an input component is written with its general Type and
    // directly after it the InputType that tells which input it is. Both are needed to decode it
    // again.
    for (const char* piece :
         {"<key>Type</key><string>Input</string><key>InputType</key><string>Checkboxes</string>",
          "<key>Type</key><string>UpdateVariable</string>", "<key>Type</key><string>Application</string>"}) {
        EXPECT_NE(compact.find(piece), std::string::npos) << piece;
    }
}

} // namespace
} // namespace vestril::confcheck::test

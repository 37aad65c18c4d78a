// The window and the slides through the driver, each on a small configuration of its own.
#include "Platform/tests/TestSupport.h"
#include "tools/tests/DriverProcess.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Names = std::vector<std::string>;

// The outermost of the builders below: entries are key and value pairs placed directly in the top
// dictionary. None of the builders escapes XML, so a caller has to pass text that is already valid
// there, with & written as &amp;.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>";
}

// keys goes inside the Window dictionary, after OnScreen, and has to hold whole key and value
// pairs, such as the result of size().
std::string window(const std::string& onScreen, const std::string& keys = {}) {
    return "<key>Window</key><dict><key>OnScreen</key><string>" + onScreen + "</string>" + keys + "</dict>";
}

// Gives one entry, its key included, so it can be joined to others: size("Size", 500, 300) becomes
// a Size dictionary with Width 500 and Height 300.
std::string size(const char* key, int width, int height) {
    return "<key>" + std::string(key) + "</key><dict><key>Width</key><real>" + std::to_string(width) +
           "</real><key>Height</key><real>" + std::to_string(height) + "</real></dict>";
}

// A container without components, enough for tests that measure frames. Tests that need components
// write the container's dictionary out themselves.
std::string container(const std::string& keys = {}) {
    return "<dict><key>Components</key><array/>" + keys + "</dict>";
}

// containers is the dictionaries one after another, with no separator. Called with no arguments it
// gives a slide with an empty Containers array, enough for tests of navigation.
std::string slide(const std::string& containers = {}, const std::string& keys = {}) {
    return "<dict><key>Containers</key><array>" + containers + "</array>" + keys + "</dict>";
}

// The order of the list is the order of the slides: the entry at position 2 is the view slide-2
// and the index 2 in CURRENT_SLIDE_INDEX.
std::string slides(const std::vector<std::string>& list) {
    std::string text = "<key>Slides</key><array>";
    for (const auto& entry : list) {
        text += entry;
    }
    return text + "</array>";
}

// A complete top-level entry, to be joined with window() and slides() inside plist(). Its width of
// 250 is the one the layout test calculates with. It calls container() during static
// initialisation, which works since that function needs no other global.
const std::string sideContainer250 = "<key>SideContainer</key><dict><key>Container</key>" + container() +
                                     "<key>Width</key><real>250</real></dict>";

// The driver on a configuration of the test's, as a script drives it: a line out, a line back.
class DriverSession : public vestril::uidriver::test::DriverTest {
protected:
    // Writes the configuration file (readable by all, writable by its owner only, as the
    // application wants it).
    void writeConfiguration(const std::string& contents) {
        // Truncate matters when a test writes a second configuration over the first: without it,
        // the end of a longer old file could remain after the new text.
        QFile file(configurationPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(contents));
        // Closing flushes the buffered text, so the whole file is on disk before the driver is
        // started or told to reload.
        file.close();
        ASSERT_TRUE(
            QFile::setPermissions(configurationPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    // Returns nothing because the ASSERT macros need a void function. One QProcess serves the
    // whole test, so a test that calls this again must first quit the driver and wait for it to
    // finish; QProcess does not start a second process while one is running.
    void start(const std::string& contents) {
        writeConfiguration(contents);
        m_driver.setProgram(QStringLiteral(VESTRIL_UI_DRIVER));
        m_driver.setArguments({QStringLiteral("-c"), configurationPath()});
        m_driver.setProcessChannelMode(QProcess::SeparateChannels);
        m_driver.start();
        ASSERT_TRUE(m_driver.waitForStarted(10000));
        // The first slide is selected on the next turn of the event loop.
        ASSERT_EQ(ask("wait 100"), "ok");
    }

    Json dump(const std::string& path) {
        const std::string answer = ask("dump " + path);
        // Parsed without exceptions, so that an answer such as "error: no view at path ..." is
        // reported here with its path and text. The caller then gets a discarded value, on which
        // at() throws and ends the test as failed.
        const Json parsed = Json::parse(answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << path << ": " << answer;
        return parsed;
    }

    // [x, y, width, height] in window coordinates.
    std::vector<int> frame(const std::string& path) { return dump(path).at("frame").get<std::vector<int>>(); }

    // The notifications of the slides' model, without those the navigation bar posts when its
    // animations end (their timing is the bar's).
    Names notifications() {
        // Reading takes the notifications away: a second call gives those posted since the first.
        // Tests therefore compare whole lists, and a call they make or leave out changes what the
        // next one sees.
        Names names;
        // get<Names>() returns a vector of its own, which the loop keeps alive. The parsed JSON it
        // came from may go before the first round.
        for (const auto& name : Json::parse(ask("notifications")).get<Names>()) {
            if (name.rfind("didReach", 0) != 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    // The messages of the log lines since the last look, without their heads.
    Names logMessages() {
        Names messages;
        for (const auto& line : Json::parse(ask("log"))) {
            const std::string text = line.get<std::string>();
            const auto head = text.find(" > ");
            // Cuts at the first " > " and skips its three characters, so a later " > " within the
            // message stays. A line without one is kept whole.
            messages.push_back(head == std::string::npos ? text : text.substr(head + 3));
        }
        return messages;
    }

    // Compares the start of each message, so a test can give the fixed beginning and leave out a
    // varying end.
    static bool logged(const Names& messages, const std::string& message) {
        for (const auto& line : messages) {
            if (line.rfind(message, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    QString configurationPath() const { return m_folder.filePath(QStringLiteral("Vestril.plist")); }
    std::string pathIn(const char* name) const {
        return m_folder.filePath(QString::fromUtf8(name)).toStdString();
    }

    // Writes an opaque black square with sides of the given number of pixels and returns its full
    // path. A file of the same name is replaced. The check is an EXPECT because an ASSERT cannot
    // stand in a function that returns a value.
    std::string icon(const char* name, int side) const {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(Qt::black));
        EXPECT_TRUE(image.save(QString::fromStdString(pathIn(name)), "PNG"));
        return pathIn(name);
    }
};

// Short names for the notifications, so the expected lists below stay readable. The lists are
// compared with ==, so order and repetition count as well as the names.
const std::string first = "willReachFirstSlideNotification";
const std::string last = "willReachLastSlideNotification";
const std::string nth = "navigateToNthSlide";
const std::string showPrevious = "currentSlideWantsToShowPreviousButton";
const std::string hidePrevious = "currentSlideWantsToHidePreviousButton";
const std::string showNext = "currentSlideWantsToShowNextButton";
const std::string allValid = "allMandatoryElementsInSlideAreValid";

struct IconCase {
    std::string what;
    std::string onScreen;
    std::string key;
    int side;
    // In the order they are logged, height before width; empty when the size is accepted.
    Names warnings;
};

// A side of 40 breaks both rules, being above the menu bar's 30 and below the application icon's
// 128. A side of 15 is the lowest the menu bar takes and must give no warning. Each round starts a
// driver of its own on a new configuration.
TEST_F(DriverSession, IconsOfTheWrongSizeOrUnusableAreWarnedAbout) {
    const std::string tail = " pixels which is not valid and can lead to unexpected graphics behaviours.";
    for (const IconCase& c : std::vector<IconCase>{
             {"menu-bar icon 40 × 40",
              "MenuBar",
              "MenuBarIconPath",
              40,
              {"Custom menu bar icon has a height of 40.0" + tail +
                   "Valid height: 15...30 pixels and a relevant width for this height.",
               "Custom menu bar icon has a width of 40.0" + tail +
                   "Valid width: 15...30 pixels and a relevant width for this height."}},
             {"menu-bar icon 15 × 15", "MenuBar", "MenuBarIconPath", 15, {}},
             {"application icon 40 × 40",
              "Simple",
              "AppIconPath",
              40,
              {"Custom app icon has a height of 40.0" + tail +
                   "Valid height: above 128 pixels and a relevant width for this height.",
               "Custom app icon has a width of 40.0" + tail +
                   "Valid width: above 128 pixels and a relevant width for this height."}},
         }) {
        SCOPED_TRACE(c.what);
        const std::string path = icon("icon.png", c.side);
        start(plist(window(c.onScreen, "<key>" + c.key + "</key><string>" + path + "</string>") +
                    slides({slide()}) + "<key>MenuBarSlide</key>" + slide()));
        Names warnings;
        for (const auto& message : logMessages()) {
            // The log holds other messages too; this part of the sentence is shared by the width
            // and height warnings of both kinds of icon.
            if (message.find(" icon has a ") != std::string::npos) {
                warnings.push_back(message);
            }
        }
        EXPECT_EQ(warnings, c.warnings);
        // The next round writes the same icon and configuration files and starts the same
        // QProcess, so this driver has to be gone first.
        ASSERT_EQ(ask("quit"), "ok");
        m_driver.waitForFinished(10000);
    }

    // The file exists and can be read but holds plain text, so the message expected is about its
    // use as an image and not about a missing file.
    const std::string unusable = pathIn("not-an-image.png");
    QFile text(QString::fromStdString(unusable));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    start(plist(window("MenuBar", "<key>MenuBarIconPath</key><string>" + unusable + "</string>") +
                "<key>MenuBarSlide</key>" + slide()));
    EXPECT_TRUE(logged(logMessages(), "Window. The file at '" + unusable + "' cannot be used as an image"));
}

TEST_F(DriverSession, TheRootLaysOutA1000By600WindowWithA250WideSideContainer) {
    start(plist(window("Simple", size("MinimumSize", 1000, 600)) + sideContainer250 + slides({slide()})));
    // The configured size is the content's: the window is taller by the main menu above it.
    const auto root = frame("main-window/root");
    // The height of the main menu, which depends on style and font. It is measured and then used
    // in the expected frames, so no number for it is fixed here.
    const int top = root[1];
    const int height = root[3];
    EXPECT_EQ(root, (std::vector<int>{0, top, 1000, 600}));
    EXPECT_EQ(frame("main-window"), (std::vector<int>{0, 0, 1000, 600 + top}))
        << "under the main menu, down to the bottom";
    // The side container takes the right edge, 1000 − 250 = 750, and keeps 15 points free above
    // and below: 600 − 30 = 570 high.
    EXPECT_EQ(frame("main-window/root/sideContainer"), (std::vector<int>{750, top + 15, 250, height - 30}));
    // The content gets the remaining 750 points of width. Of the height, 45 go to the navigation
    // bar: 30 for the bar itself and 15 below it. The content is thus 555 high, the bar starts 555
    // below the top of the root and ends at 585.
    EXPECT_EQ(frame("main-window/root/content"), (std::vector<int>{0, top, 750, height - 45}));
    EXPECT_EQ(frame("main-window/root/navigation"), (std::vector<int>{0, top + height - 45, 750, 30}));
    EXPECT_EQ(dump("main-window/root/content/slide-0").at("visible"), true);
}

TEST_F(DriverSession, AnInterfaceReloadReadsTheChangedFile) {
    // The Admin menu is there in admin mode only.
    const std::string admin = "<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/></dict>";
    start(plist(admin + window("Simple", size("MinimumSize", 800, 600)) + slides({slide(), slide()})));
    const auto root = frame("main-window/root");
    EXPECT_EQ(dump("main-window/root/navigation").at("visible"), true);
    EXPECT_EQ(frame("main-window/root/content")[3], root[3] - 45);
    // Two slides are configured, so the highest is slide-1. The same path must be found after the
    // reload, which shows that the slides were built anew from the file.
    EXPECT_EQ(ask("dump main-window/root/content/slide-2"),
              "error: no view at path 'main-window/root/content/slide-2'");

    // Written while the driver is running: the changes are a hidden navigation bar and a third
    // slide. Nothing is expected to change on screen until the menu item below is chosen.
    writeConfiguration(plist(admin + window("Simple", size("MinimumSize", 800, 600)) +
                             "<key>Navigation</key><dict><key>IsHidden</key><true/></dict>" +
                             slides({slide(), slide(), slide()})));
    EXPECT_EQ(ask("menu Admin/Reload interface"), "ok");
    // Asked straight after the menu command, with no wait: the new interface has to be in place
    // when the command is answered.
    EXPECT_EQ(dump("main-window/root/navigation").at("visible"), false);
    EXPECT_EQ(frame("main-window/root/content"), root) << "the content takes the navigation bar's place";
    EXPECT_EQ(dump("main-window/root/content/slide-2").at("name"), "slide-2");
    EXPECT_EQ(ask("wait 100"), "ok");
    EXPECT_EQ(notifications().back(), first) << "the selected slide announced again";
    EXPECT_EQ(ask("menu Admin/Nothing"), "error: no menu item 'Admin/Nothing'");
}

TEST_F(DriverSession, NextPreviousAndJumpsMoveTheSlidesAndTellTheNavigation) {
    start(plist(window("Simple") +
                slides({slide(), slide({}, "<key>HidePreviousButton</key><true/>"), slide()})));
    // The first slide says it is valid as it comes on screen, then the selection is announced.
    EXPECT_EQ(notifications(), (Names{allValid, showPrevious, showNext, first}));
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");

    EXPECT_EQ(ask("post willNavigateToNextSlideNotification"), "ok");
    EXPECT_EQ(ask("wait 50"), "ok");
    // The posted notification is itself in the list, ahead of what it sets off. The second slide
    // is configured with HidePreviousButton, hence hidePrevious where the first slide gave
    // showPrevious.
    EXPECT_EQ(notifications(),
              (Names{"willNavigateToNextSlideNotification", hidePrevious, showNext, nth, allValid}));
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "1");

    // Called for its effect alone: it empties the log, so the message looked for next can come
    // from the jump and nothing earlier.
    logMessages();
    // An offset counts from the current slide: 1 + 5 = 6, while the last index is 2. The command
    // still answers ok; the refusal shows in the log, in the lack of notifications and in the
    // unchanged index.
    EXPECT_EQ(ask("relay jump 5"), "ok");
    EXPECT_TRUE(
        logged(logMessages(), "Slide jump with offset 5 at slide 1 is out of bounds. Slides count: 3."));
    EXPECT_TRUE(notifications().empty());
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "1");

    // An action's request from a worker thread: done on the main thread when the call returns.
    EXPECT_EQ(ask("relay navigate 2"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "2");
    EXPECT_EQ(ask("wait 600"), "ok");
    // Index 2 is the last of three slides, so the list has the notification for the last slide in
    // place of nth. The previous button is shown again, since this slide does not hide it.
    EXPECT_EQ(notifications(), (Names{showPrevious, showNext, last, allValid}));
    EXPECT_EQ(dump("main-window/root/content/slide-2").at("visible"), true);
    EXPECT_EQ(frame("main-window/root/content/slide-2"), frame("main-window/root/content"));
    EXPECT_EQ(dump("main-window/root/content/slide-1").at("visible"), false);
    EXPECT_TRUE(logged(logMessages(), "Successfully operated the slide transition"));

    // Back to the first slide, where there is no previous one. The log is emptied after the move,
    // so its own messages are not mixed with those of the next command.
    EXPECT_EQ(ask("relay navigate 0"), "ok");
    logMessages();
    EXPECT_EQ(ask("post willNavigateToPreviousSlideNotification"), "ok");
    const auto messages = logMessages();
    EXPECT_TRUE(logged(messages, "No previous slide to transition to")) << Json(messages).dump();
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");
    // A negative number is still a well-formed index for the command, so the answer is ok. The two
    // lines after it differ: an unknown word and a value that is not a number are refused with the
    // same text.
    EXPECT_EQ(ask("relay navigate -1"), "ok");
    EXPECT_EQ(ask("relay fly 1"), "error: relay needs navigate INDEX or jump OFFSET");
    EXPECT_EQ(ask("relay jump x"), "error: relay needs navigate INDEX or jump OFFSET");
}

TEST_F(DriverSession, TheNavigationButtonsFollowTheFirstMiddleAndLastSlides) {
    start(plist(window("Simple") +
                "<key>Navigation</key><dict><key>PreviousButtonText</key><string>Back</string>"
                "<key>NextButtonText</key><string>Onwards</string><key>QuitButtonText</key><string>Done</"
                "string></dict>" +
                slides({slide(), slide(), slide()})));
    // The steps build on each other: each move starts from the slide where the step before it
    // ended. An empty move checks the state after the start.
    struct Step {
        std::string move;
        bool previousVisible;
        // On the last slide the next button reads, and is named, as the quit button.
        std::string nextName;
        std::string nextText;
    };
    for (const Step& step :
         std::vector<Step>{{"", false, "next", "Onwards"},
                           {"post willNavigateToNextSlideNotification", true, "next", "Onwards"},
                           {"post willNavigateToNextSlideNotification", true, "quit", "Done"}}) {
        SCOPED_TRACE(step.move);
        if (!step.move.empty()) {
            EXPECT_EQ(ask(step.move), "ok");
        }
        // The bar's animation groups run for a second.
        EXPECT_EQ(ask("wait 1300"), "ok");
        // The view is found by its path even while it is hidden, so the first step can read
        // visible as false.
        EXPECT_EQ(dump("main-window/root/navigation/previous").at("visible"), step.previousVisible);
        const Json next = dump("main-window/root/navigation/" + step.nextName);
        EXPECT_EQ(next.at("visible"), true);
        EXPECT_EQ(next.at("text"), step.nextText);
        // The text of the previous button is compared just on the slides that show it.
        if (step.previousVisible) {
            EXPECT_EQ(dump("main-window/root/navigation/previous").at("text"), "Back");
        }
    }
}

// The slides have no inputs here; the test posts the notifications of validity itself, so the
// model's rule is checked apart from the components that normally lead to it.
TEST_F(DriverSession, AnInvalidSlideHoldsNextBackUntilItIsValid) {
    start(plist(window("Simple") + slides({slide(), slide()})));
    EXPECT_EQ(ask("post slideHasInvalidMandatoryElements"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_VALID"), "false");
    logMessages();
    // The answer ok says that the notification was posted, not that the slide changed. The refusal
    // is read from the log and from the index.
    EXPECT_EQ(ask("post willNavigateToNextSlideNotification"), "ok");
    EXPECT_TRUE(logged(
        logMessages(),
        "Transition to the next slides prevented since the slide contains invalid mandatory elements"));
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");

    EXPECT_EQ(ask("post allMandatoryElementsInSlideAreValid"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_VALID"), "true");
    EXPECT_EQ(ask("post willNavigateToNextSlideNotification"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "1");
}

TEST_F(DriverSession, AMandatoryInputHoldsTheSlideUntilValidAndIsSavedOnQuitting) {
    const std::string inputs = pathIn("inputs.json");
    // The text is component-0 and the input component-1. Both name the variable NAME, so a value
    // accepted by the input should show up in the text.
    const std::string components =
        "<dict><key>Type</key><string>Text</string><key>Text</key><string>Hello ${NAME}</string></dict>"
        "<dict><key>Type</key><string>Input</string><key>InputType</key><string>Text</string>"
        "<key>Variable</key><string>NAME</string><key>IsMandatory</key><true/>"
        "<key>Validation</key><dict><key>Regex</key><string>a+b</string></dict></dict>";
    start(plist(
        window("Simple") +
        "<key>Input</key><dict><key>FileFormat</key><string>JSON</string><key>FilePath</key><string>" +
        inputs + "</string></dict>" +
        slides({slide("<dict><key>Components</key><array>" + components + "</array></dict>"), slide()})));
    const std::string input = "main-window/root/content/slide-0/container-0/component-1";
    // Nothing has been typed yet, so the empty mandatory field holds the slide at 0.
    EXPECT_EQ(ask("click main-window/root/navigation/next"), "ok");
    EXPECT_EQ(ask("wait 100"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");

    // Only a value matching the whole pattern is written.
    EXPECT_EQ(ask("type " + input + "/field aa"), "ok");
    EXPECT_EQ(ask("wait 100"), "ok");
    EXPECT_NE(ask("get NAME"), "aa");
    EXPECT_EQ(ask("click main-window/root/navigation/next"), "ok");
    EXPECT_EQ(ask("wait 100"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");

    // Typing adds to what the field holds: "aa" and then "b" give "aab", which matches the whole
    // pattern. NAME and the text that uses it follow, and the slide can be left.
    EXPECT_EQ(ask("type " + input + "/field b"), "ok");
    EXPECT_EQ(ask("wait 200"), "ok");
    EXPECT_EQ(ask("get NAME"), "aab");
    EXPECT_EQ(dump("main-window/root/content/slide-0/container-0/component-0/content/text").at("text"),
              "Hello aab");
    EXPECT_EQ(ask("click main-window/root/navigation/next"), "ok");
    EXPECT_EQ(ask("wait 500"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "1");

    EXPECT_EQ(ask("quit"), "ok");
    // The file is looked at after the process has ended, so that it is complete however late in
    // quitting it is written.
    ASSERT_TRUE(m_driver.waitForFinished(10000));
    QFile saved(QString::fromStdString(inputs));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << inputs;
    // Both sides are parsed, so spaces and line breaks in the saved file do not matter.
    EXPECT_EQ(Json::parse(saved.readAll().toStdString()), Json::parse(R"({"NAME": "aab"})"));
    // Compared as a whole: read and write for the owner, and any further permission bit fails the
    // test.
    EXPECT_EQ(std::filesystem::status(inputs).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// With the navigation bar hidden, a slide takes the full 1000 by 600. Containers have 15 points
// around them and between them, and what remains of the width is divided. The tolerance of 1
// leaves room for rounding to whole pixels.
TEST_F(DriverSession, ContainersShareTheSlidesWidthByTheirRatios) {
    start(plist(
        window("Simple", size("MinimumSize", 1000, 600)) +
        "<key>Navigation</key><dict><key>IsHidden</key><true/></dict>" +
        slides({slide(container("<key>IsLarge</key><true/>") + container()),
                slide(container("<key>WidthRatio</key><real>0.5</real>") + container() + container())})));
    const auto slideFrame = frame("main-window/root/content/slide-0");
    const auto large = frame("main-window/root/content/slide-0/container-0");
    const auto small = frame("main-window/root/content/slide-0/container-1");
    // 1000 − 2 × 15 − 15 = 955 points: two thirds and one third.
    EXPECT_EQ(large[0], slideFrame[0] + 15);
    EXPECT_EQ(large[1], slideFrame[1] + 15);
    // 955 × 2 / 3 = 636.7 and 955 / 3 = 318.3. The small container then starts at about 15 + 637 +
    // 15 = 667.
    EXPECT_NEAR(large[2], 637, 1);
    EXPECT_NEAR(small[2], 318, 1);
    EXPECT_NEAR(small[0], large[0] + large[2] + 15, 1);
    EXPECT_EQ(large[3], slideFrame[3] - 30);

    // The second slide is brought on screen before it is measured, and the wait lets the
    // transition end.
    EXPECT_EQ(ask("relay navigate 1"), "ok");
    EXPECT_EQ(ask("wait 600"), "ok");
    std::vector<int> widths;
    for (const char* index : {"0", "1", "2"}) {
        widths.push_back(frame(std::string("main-window/root/content/slide-1/container-") + index)[2]);
    }
    // 1000 − 30 − 30 = 940 points: a half and two quarters.
    EXPECT_NEAR(widths[0], 470, 1);
    // The first container's ratio of 0.5 takes 470; the two without a ratio share the other 470
    // equally.
    EXPECT_NEAR(widths[1], 235, 1);
    EXPECT_NEAR(widths[2], 235, 1);
}

TEST_F(DriverSession, AButtonOpensTheSlideOfItsActionInAWindowOfItsOwn) {
    // A single slide dictionary, not a list: it becomes the value of the action's Slide key below.
    const std::string windowSlide =
        slide("<dict><key>Components</key><array><dict><key>Type</key><string>Text</string><key>Text</key>"
              "<string>On its own</string></dict></array></dict>");
    const std::string openWindow = "<dict><key>Type</key><string>OpenWindow</string><key>Slide</key>" +
                                   windowSlide + size("Size", 500, 300) + "</dict>";
    // The action is put inside a Chained action, so the test also covers opening a window from a
    // list of actions.
    const std::string button =
        "<dict><key>Type</key><string>Button</string><key>Style</key><string>Simple</"
        "string><key>Text</key><string>Open</string><key>OnClick</key><dict><key>Type</"
        "key><string>Chained</string><key>Actions</key><array>" +
        openWindow + "</array></dict></dict>";
    start(plist(window("Simple") +
                slides({slide("<dict><key>Components</key><array>" + button + "</array></dict>")})));
    EXPECT_EQ(ask("dump opened-window"), "error: no view at path 'opened-window'");
    EXPECT_EQ(ask("click main-window/root/content/slide-0/container-0/component-0/button"), "ok");
    EXPECT_EQ(ask("wait 300"), "ok");
    // The frame starts at 0, 0 because it is measured in the opened window, not in the main one.
    EXPECT_EQ(frame("opened-window"), (std::vector<int>{0, 0, 500, 300}));
    EXPECT_EQ(frame("opened-window/slide-0"), (std::vector<int>{0, 0, 500, 300}));
    EXPECT_EQ(frame("opened-window/slide-0/container-0"), (std::vector<int>{0, 0, 500, 300}))
        << "a slide alone has no margins";
    EXPECT_EQ(dump("opened-window/slide-0/container-0/component-0/content/text").at("text"), "On its own");

    // A second click replaces the window: one stays open.
    EXPECT_EQ(ask("click main-window/root/content/slide-0/container-0/component-0/button"), "ok");
    EXPECT_EQ(ask("wait 300"), "ok");
    // A dump without a path lists the windows shown. Counting by name catches a second window that
    // a lookup by path could miss.
    int opened = 0;
    for (const auto& shown : Json::parse(ask("dump"))) {
        opened += shown.at("name") == "opened-window" ? 1 : 0;
    }
    EXPECT_EQ(opened, 1);
}

// The web, PDF and video views are modules of their own: a configuration maps the libraries of the
// kinds it shows and no others.
struct MappedLibrariesCase {
    std::string what;
    std::string component;
    // The path of the view below its component, used to make sure that the view was built before
    // the libraries are looked at.
    std::string view;
    // Parts of file names, searched for in the text of the process's memory map; no version or
    // folder is needed.
    Names mapped;
    Names unmapped;
};

// Reads the list of files mapped into a running process, which Linux offers under /proc. The
// process must still be alive, so the test quits the driver afterwards. If the file cannot be
// opened, the EXPECT has already failed the test and the result is empty.
std::string mappedFiles(qint64 process) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().toStdString();
}

TEST_F(DriverSession, AConfigurationMapsOnlyTheViewModulesItsComponentsNeed) {
    const Names webPdfVideo = {"libQt6WebEngineCore", "libQt6WebEngineWidgets", "libQt6Pdf", "libpoppler",
                               "libQt6Multimedia"};
    for (const MappedLibrariesCase& c : std::vector<MappedLibrariesCase>{
             {"a text",
              "<key>Type</key><string>Text</string><key>Text</key><string>Welcome</string>",
              "content/text",
              {},
              [&] {
                  // A copy of the shared list with one more entry. "libvestril-" is the common
                  // beginning of the view modules' names, so a configuration with just a text must
                  // map none of them.
                  Names names = webPdfVideo;
                  names.push_back("libvestril-");
                  return names;
              }()},
             {"a PDF",
              "<key>Type</key><string>PDF</string><key>URL</key><string>" + pathIn("absent.pdf") +
                  "</string>",
              "content/pdf",
              {"libvestril-pdf-views.so", "libQt6Pdf"},
              {"libQt6WebEngineCore", "libQt6Multimedia", "libvestril-web-views", "libvestril-video-views"}},
         }) {
        SCOPED_TRACE(c.what);
        start(plist(window("Simple") + slides({slide("<dict><key>Components</key><array><dict>" +
                                                     c.component + "</dict></array></dict>")})));
        // Asked before the map is read: once the view is there, whatever library it needs has been
        // loaded. The PDF file is never written, so the module has to be loaded for the component
        // even without a document.
        EXPECT_EQ(dump("main-window/root/content/slide-0/container-0/component-0/" + c.view).at("path"),
                  "main-window/root/content/slide-0/container-0/component-0/" + c.view);
        const std::string maps = mappedFiles(m_driver.processId());
        for (const auto& library : c.mapped) {
            EXPECT_NE(maps.find(library), std::string::npos) << library << " is not mapped";
        }
        for (const auto& library : c.unmapped) {
            EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
        }
        ASSERT_EQ(ask("quit"), "ok");
        m_driver.waitForFinished(10000);
    }
}

} // namespace

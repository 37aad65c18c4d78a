// What the root's sections hold when the file leaves their keys out, and the given values they
// read back.

#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistReader.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// A file of the given top-level entries; a simple window with one slide unless they give a window.
Configuration decodeFile(const std::string& entries) {
    // The search is plain text over the entries, so the tag counts at whatever depth it stands. A
    // test that wrote it below the top level would get a file without a window.
    const bool ownWindow = entries.find("<key>Window</key>") != std::string::npos;
    // Left empty when the entries bring a window, so that the dictionary does not hold the same
    // key twice.
    const std::string window =
        ownWindow ? "" : "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>";
    DecodingSession session;
    // "Slides" is appended on each call, so the entries must not give that key themselves. The
    // session ends on return, and the tests read the returned values after that.
    return Configuration::decode(Decoder(PlistReader::read(
        "<plist version=\"1.0\"><dict>" + entries + window +
        "<key>Slides</key><array><dict><key>Containers</key><array/></dict></array></dict></plist>")));
}

// Height comes first, as in the constructor of SizeItem: {600, 800} is 600 high and 800 wide.
struct SizeValues {
    double height;
    double width;
};

// Compares both sides exactly, without a tolerance. The label tells the sizes of one window apart
// in a failure message, since the failing line is the same for all of them.
void expectSize(const SizeItem& size, SizeValues expected, const char* what) {
    EXPECT_EQ(size.height->wrappedValue(), expected.height) << what;
    EXPECT_EQ(size.width->wrappedValue(), expected.width) << what;
}

TEST(SectionWindow, AWindowGivingOnlyItsKindTakesEveryDefault) {
    // The kind must not change a default, so the whole set of expectations runs again on a freshly
    // decoded window for each one.
    for (const char* kind : {"Simple", "BlurredBackground", "FullScreen"}) {
        const WindowSection window = decodeFile("<key>Window</key><dict><key>OnScreen</key><string>" +
                                                std::string(kind) + "</string></dict>")
                                         .window;
        // Turns the decoded kind back into text, which shows that the loop really reached three
        // different kinds and not one fallback.
        EXPECT_EQ(rawText(window.onScreen->wrappedValue()), kind);
        expectSize(window.minimumSize->wrappedValue(), {600, 800}, "minimum");
        expectSize(window.maximumSize->wrappedValue(), {768, 1280}, "maximum");
        expectSize(window.menuBarSize->wrappedValue(), {600, 800}, "menu bar");
        EXPECT_TRUE(window.isClosable->wrappedValue());
        EXPECT_TRUE(window.isResizable->wrappedValue());
        EXPECT_TRUE(window.isMovable->wrappedValue());
        EXPECT_FALSE(window.hideTitleBar->wrappedValue());
        // No title is a state of its own, distinct from the empty title that the next test reads
        // back.
        EXPECT_EQ(window.title->wrappedValue(), std::nullopt);
        const WindowPositionItem position = window.position->wrappedValue();
        EXPECT_EQ(position.horizontal->wrappedValue(), WindowPositionItem::Horizontal::center);
        EXPECT_EQ(position.vertical->wrappedValue(), WindowPositionItem::Vertical::center);
        EXPECT_EQ(position.padding->wrappedValue(), 20.0);
        // Without a given index there is none at all, rather than index 0, which a file can ask
        // for.
        EXPECT_EQ(window.screenIndex->wrappedValue(), std::nullopt);
        EXPECT_EQ(window.menuBarIconPath->wrappedValue(), std::nullopt);
        EXPECT_EQ(window.appIconPath->wrappedValue(), std::nullopt);
        EXPECT_FALSE(window.alwaysOnTop->wrappedValue());
    }
}

// Mixes given and missing keys on two levels: the window leaves out its maximum size, and the
// given position leaves out its padding. Both gaps must still be filled from the defaults.
TEST(SectionWindow, GivenValuesReplaceTheDefaultsWhole) {
    const WindowSection window =
        decodeFile(
            "<key>Window</key><dict><key>OnScreen</key><string>FullScreen</string>"
            "<key>MinimumSize</key><dict><key>Height</key><real>500</real><key>Width</key><real>700.5</real>"
            "</dict><key>Position</key><dict><key>Horizontal</key><string>Right</string>"
            "<key>Vertical</key><string>Top</string></dict><key>ScreenIndex</key><integer>0</integer>"
            "<key>Title</key><string></string></dict>")
            .window;
    // The fraction in 700.5 survives decoding; it is dropped just in the text form of a size.
    expectSize(window.minimumSize->wrappedValue(), {500, 700.5}, "minimum");
    expectSize(window.maximumSize->wrappedValue(), {768, 1280}, "maximum");
    EXPECT_EQ(window.position->wrappedValue().horizontal->wrappedValue(),
              WindowPositionItem::Horizontal::right);
    EXPECT_EQ(window.position->wrappedValue().vertical->wrappedValue(), WindowPositionItem::Vertical::top);
    // The default is filled in key by key inside a given dictionary, so naming the two alignments
    // does not lose the padding of 20.
    EXPECT_EQ(window.position->wrappedValue().padding->wrappedValue(), 20.0);
    // Zero is a given value here and must not be taken for a missing one.
    EXPECT_EQ(window.screenIndex->wrappedValue(), 0);
    EXPECT_EQ(window.title->wrappedValue(), std::string());
}

// The constructor takes height then width, while the text puts the width first, so (600, 800)
// reads "800 x 600".
TEST(SectionWindow, SizesCompareAndReadAsWidthByHeight) {
    EXPECT_EQ(SizeItem(600, 800).description(), "800 x 600");
    // Fractions are cut off, not rounded: rounding would give "801 x 601".
    EXPECT_EQ(SizeItem(600.9, 800.99).description(), "800 x 600");
    // The cut goes toward zero, also below it: -12.7 becomes -12, where rounding down would give
    // -13, and -0.5 becomes 0 without a minus sign.
    EXPECT_EQ(SizeItem(-0.5, -12.7).description(), "-12 x 0");
    EXPECT_EQ(SizeItem(600, 800), SizeItem(600, 800));
    EXPECT_NE(SizeItem(600, 800), SizeItem(800, 600));
    const SizeItem unset;
    // A size built without values can still be described, and reads as zero on both sides.
    EXPECT_EQ(unset.description(), "0 x 0");
}

TEST(SectionDefaults, SectionsTheFileLeavesOut) {
    // With no entries the file holds just the window and the slides, so the sections checked below
    // come from defaults alone.
    const Configuration configuration = decodeFile("");

    EXPECT_FALSE(configuration.admin.isAdminModeOn->wrappedValue());
    EXPECT_FALSE(configuration.admin.isMenuBarSemiTransient->wrappedValue());

    EXPECT_EQ(configuration.input.fileFormat->wrappedValue(), InputFileFormat::JSON);
    EXPECT_EQ(configuration.input.filePath->wrappedValue(), std::nullopt);

    const AppTerminationSection& termination = configuration.appTermination;
    EXPECT_TRUE(termination.isQuitShortcutEnabled->wrappedValue());
    EXPECT_TRUE(termination.isForceQuitShortcutEnabled->wrappedValue());
    EXPECT_EQ(termination.forceQuitShortcutKey->wrappedValue(), "F");
    EXPECT_EQ(termination.incompleteInstallationScriptPath->wrappedValue(), std::nullopt);
    EXPECT_EQ(termination.completeInstallationScriptPath->wrappedValue(), std::nullopt);
    EXPECT_FALSE(termination.waitForExecutionScriptExecution->wrappedValue());
    EXPECT_FALSE(termination.executeAsRoot->wrappedValue());
    EXPECT_TRUE(termination.relaunchAtLogin->wrappedValue());

    const NavigationSection& navigation = configuration.navigation;
    EXPECT_FALSE(navigation.isHidden->wrappedValue());
    EXPECT_EQ(navigation.previousButtonText->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.previousButtonTextColor->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.nextButtonText->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.nextButtonTextColor->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.quitButtonText->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.installationIncompleteQuitText->wrappedValue(), std::nullopt);
    EXPECT_FALSE(navigation.userCanQuitIfInstallationIsIncomplete->wrappedValue());
    EXPECT_EQ(navigation.mandatoryFilesMissingQuitText->wrappedValue(), std::nullopt);
    EXPECT_EQ(navigation.pendingActionsLoadingQuitText->wrappedValue(), std::nullopt);

    EXPECT_TRUE(configuration.general.variables->rawValue().models().empty());
    // Unlike the sections above, which exist with default values, a missing side container stays
    // absent, so callers have to test for it before use.
    EXPECT_FALSE(configuration.sideContainer.has_value());
    EXPECT_TRUE(configuration.conditions.models().empty());
    EXPECT_TRUE(configuration.actionSets.empty());
    EXPECT_FALSE(configuration.menuBarSlideWasSpecified);
    // True because decodeFile writes "Slides" into the file; the menu bar slide, which it does not
    // write, gives false one line above.
    EXPECT_TRUE(configuration.slidesWereSpecified);

    // Empty dictionaries where every key is optional give the same.
    const Configuration empty =
        decodeFile("<key>AppTermination</key><dict/><key>Navigation</key><dict/><key>General</key><dict>"
                   "<key>Variables</key><dict/></dict>");
    EXPECT_TRUE(empty.appTermination.relaunchAtLogin->wrappedValue());
    EXPECT_EQ(empty.appTermination.forceQuitShortcutKey->wrappedValue(), "F");
    EXPECT_FALSE(empty.navigation.isHidden->wrappedValue());
}

// The values given for keys that have a default differ from it, such as "q" for "F" and false for
// RelaunchAtLogin, so an ignored key cannot pass unnoticed.
TEST(SectionDefaults, GivenSectionValues) {
    const Configuration configuration =
        decodeFile("<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/><key>IsMenuBarSemiTransient</"
                   "key><true/></dict>"
                   "<key>Input</key><dict><key>FileFormat</key><string>PLIST</string><key>FilePath</key>"
                   "<string>/Users/Shared/inputs.plist</string></dict>"
                   "<key>AppTermination</key><dict><key>ForceQuitShortcutKey</key><string>q</string>"
                   "<key>ForceQuitShortcutIsEnabled</key><false/><key>CompleteInstallationScriptPath</key>"
                   "<string>/usr/local/bin/done.sh</string><key>RelaunchAtLogin</key><false/></dict>"
                   "<key>SideContainer</key><dict><key>Container</key><dict><key>Components</key><array/></"
                   "dict></dict>");
    EXPECT_TRUE(configuration.admin.isAdminModeOn->wrappedValue());
    EXPECT_TRUE(configuration.admin.isMenuBarSemiTransient->wrappedValue());
    EXPECT_EQ(configuration.input.fileFormat->wrappedValue(), InputFileFormat::PLIST);
    EXPECT_EQ(configuration.input.filePath->wrappedValue(), "/Users/Shared/inputs.plist");
    // The letter keeps its case; it is not raised to match the default "F".
    EXPECT_EQ(configuration.appTermination.forceQuitShortcutKey->wrappedValue(), "q");
    EXPECT_FALSE(configuration.appTermination.isForceQuitShortcutEnabled->wrappedValue());
    EXPECT_EQ(configuration.appTermination.completeInstallationScriptPath->wrappedValue(),
              "/usr/local/bin/done.sh");
    EXPECT_FALSE(configuration.appTermination.relaunchAtLogin->wrappedValue());
    // Stops the test when the section is absent, because the next line reads through the optional.
    ASSERT_TRUE(configuration.sideContainer.has_value());
    // The file gives the side container no width, so this is the default of a section that is
    // present.
    EXPECT_EQ(configuration.sideContainer->width->wrappedValue(), 250.0);
}

TEST(SectionGeneral, TheBuiltInPlaceholdersInTheirOrder) {
    const std::vector<std::string> names = GeneralSection::placeholderNames();
    // Must stop the test on a mismatch, as the fixed indexes below would otherwise read past the
    // end of a shorter list.
    ASSERT_EQ(names.size(), 26u);
    EXPECT_EQ(names.front(), "VESTRIL_DIRECTORY");
    EXPECT_EQ(names[19], "INSTALLED_MONITORS_COUNT");
    EXPECT_EQ(names[20], "NOT_INSTALLED_MONITORS_COUNT");
    EXPECT_EQ(names[21], "FAILED_INSTALL_MONITORS_COUNT");
    EXPECT_EQ(names[23], "ALL_MANDATORY_FILES_PRESENT");
    EXPECT_EQ(names.back(), "OS_VERSION");
    EXPECT_EQ(enumFromRawText<GeneralSection::Placeholders>("OS_NAME"),
              GeneralSection::Placeholders::OS_NAME);
    // The match is case-sensitive, and a text that names no placeholder gives an empty result.
    EXPECT_EQ(enumFromRawText<GeneralSection::Placeholders>("os_name"), std::nullopt);
}

TEST(SectionGeneral, TheCheckRegistersEachBuiltInPlaceholderAtItsPath) {
    // A variable named like a built-in placeholder is a named variable and a built-in record.
    const Configuration configuration = decodeFile(
        "<key>General</key><dict><key>Variables</key><dict><key>OS_NAME</key><string>Debian</string>"
        "</dict></dict>");
    const VariablesBook& book = configuration.general.variables->rawValue();
    // The user's variable is kept under its own name, although a built-in placeholder has the same
    // one.
    EXPECT_EQ(book.models().count("OS_NAME"), 1u);
    std::vector<std::string> records;
    for (const auto& record : book.registeredExpressions()) {
        // Joins name and path into one text, so that a single comparison checks that they belong
        // together.
        records.push_back(record.expression + " at " + record.codingPath);
    }
    // Still 26: the variable OS_NAME adds no record to those of the built-in placeholders. A
    // further record for it would make 27.
    ASSERT_EQ(records.size(), 26u);
    EXPECT_EQ(records.front(), "VESTRIL_DIRECTORY at General.VESTRIL_DIRECTORY");
    // The path lies directly under General, not under General.Variables, so this is the built-in
    // record and not the user's variable. Index 24 is the last but one, just before OS_VERSION.
    EXPECT_EQ(records[24], "OS_NAME at General.OS_NAME");
}

} // namespace
} // namespace vestril::config::test

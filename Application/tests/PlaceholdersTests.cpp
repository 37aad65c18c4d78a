/*
 * Checks the variables that three launch services publish: the user's names, the operating
 * system's name and version, and the starting values of configured inputs. Each test fills a fake
 * account table, a release file or a configuration, sends the launch notification to a service and
 * compares the store straight afterwards. Most comparisons take in the whole variable table, so a
 * variable published in excess fails as well. A log recorder that lives alongside shows what was
 * reported on the way.
 */
#include "Application/Placeholders/DomainPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/OsPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/UserNames.h"
#include "Application/Placeholders/UserPlaceholdersAppDelegateService.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/tests/CaseNames.h"
#include "Foundation/tests/TemporaryFolder.h"
#include "Platform/Session/AccountDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace vestril::app {
namespace {

using platform::LogLevel;
using Entries = std::vector<test::LogRecorder::Entry>;
using Variables = config::VariableTable;

// Users by account name with the full names their comments give.
class NamedAccounts : public platform::AccountDatabase {
public:
    std::map<std::string, std::string> fullNames;

    // A name missing from the table has no entry, which is how the tests create a user the system
    // does not know.
    std::optional<platform::AccountIdentity> user(const std::string& name) const override {
        const auto found = fullNames.find(name);
        if (found == fullNames.end()) {
            return std::nullopt;
        }
        return platform::AccountIdentity{found->second, name, 1000};
    }
    std::optional<platform::AccountIdentity> group(const std::string&) const override { return std::nullopt; }
    bool isMember(const std::string&, std::int64_t) const override { return false; }
    std::optional<std::string> userName(uid_t) const override { return std::nullopt; }
    std::optional<std::string> groupName(gid_t) const override { return std::nullopt; }
};

struct NameRow {
    std::string what;
    std::string fullName;
    UserNames expected;
};

class FullNameSplit : public testing::TestWithParam<NameRow> {};

// The full name is kept exactly as given, blanks included; only the first and last names are cut
// out of it. Words in between are in neither, and a single word serves as both.
TEST_P(FullNameSplit, TakesTheFirstAndLastWordsBetweenBlanks) {
    EXPECT_EQ(UserNames::of(GetParam().fullName), GetParam().expected);
}

// Only the space separates words, so a name with a tab counts as one word. Without any word, the
// first and last names become the names of their own variables.
INSTANTIATE_TEST_SUITE_P(
    Rows, FullNameSplit,
    testing::Values(
        NameRow{"three words, two blanks before the third",
                "Ada Mary  Lovelace",
                {"Ada Mary  Lovelace", "Ada", "Lovelace"}},
        NameRow{"one word", "Ada", {"Ada", "Ada", "Ada"}},
        NameRow{"blanks around", " Ada Lovelace ", {" Ada Lovelace ", "Ada", "Lovelace"}},
        NameRow{"tabs are no blanks", "Ada\tLovelace", {"Ada\tLovelace", "Ada\tLovelace", "Ada\tLovelace"}},
        NameRow{"empty", "", {"", "USER_FIRST_NAME", "USER_LAST_NAME"}},
        NameRow{"only blanks", "   ", {"   ", "USER_FIRST_NAME", "USER_LAST_NAME"}}),
    testsupport::rowName);

class UserPlaceholdersTest : public testing::Test {
protected:
    // The process user and the console user are passed in rather than looked up, so a test can
    // play root without being root.
    UserPlaceholdersAppDelegateService service(const std::string& processUser,
                                               const std::string& consoleUser) {
        return UserPlaceholdersAppDelegateService({store, accounts, processUser, consoleUser});
    }
    // The service lasts only for this call, and the tests read the store right after it, so
    // publishing has to be finished when the notification returns.
    void launch(const std::string& processUser, const std::string& consoleUser) {
        service(processUser, consoleUser)
            .applicationWillFinishLaunching(AppNotification{"applicationWillFinishLaunching"});
    }

    ContentManager store;
    NamedAccounts accounts;
    test::LogRecorder recorder;
};

// The process is not run by root, so its own user is the one published. Nothing is logged on this
// path, neither a success message nor the values written.
TEST_F(UserPlaceholdersTest, PublishesTheProcessUsersNames) {
    accounts.fullNames = {{"ada", "Ada King Lovelace"}};
    launch("ada", "ada");
    EXPECT_EQ(store.variables(), (Variables{{"USER_NAME", "ada"},
                                            {"USER_FULL_NAME", "Ada King Lovelace"},
                                            {"USER_FIRST_NAME", "Ada"},
                                            {"USER_LAST_NAME", "Lovelace"}}));
    EXPECT_TRUE(recorder.entries().empty());
}

// Without an entry the account name stands in for the full name and is then split like one. As it
// is a single word, all four variables become "ghost".
TEST_F(UserPlaceholdersTest, AUserWithoutAnEntryIsNamedByTheAccountName) {
    launch("ghost", "ghost");
    EXPECT_EQ(store.variables(), (Variables{{"USER_NAME", "ghost"},
                                            {"USER_FULL_NAME", "ghost"},
                                            {"USER_FIRST_NAME", "ghost"},
                                            {"USER_LAST_NAME", "ghost"}}));
}

TEST_F(UserPlaceholdersTest, AsRootPublishesTheConsoleUsersNamesWithItsAccountName) {
    // Root has an entry of its own, which must not be published: the console user's names are
    // expected in all four variables, with the blanks around the full name kept.
    accounts.fullNames = {{"root", "root"}, {"ada", " Ada Lovelace "}};
    launch("root", "ada");
    EXPECT_EQ(store.variables(), (Variables{{"USER_NAME", "ada"},
                                            {"USER_FULL_NAME", " Ada Lovelace "},
                                            {"USER_FIRST_NAME", "Ada"},
                                            {"USER_LAST_NAME", "Lovelace"}}));
    EXPECT_EQ(recorder.entries(),
              (Entries{{LogLevel::info, "Sucessfully retrieved user names when running Vestril as root"}}));
}

// Unlike the case without root, the account name does not stand in for the missing full name. The
// earlier value stays, and no first or last name is written.
TEST_F(UserPlaceholdersTest, AsRootAConsoleUserWithoutAnEntryLeavesTheFullNameAlone) {
    // Set silently, so that this preparation does not add to the log entries counted below.
    store.setVariable("USER_FULL_NAME", "kept", VariableLogging::silent);
    launch("root", "ghost");
    EXPECT_EQ(store.variables(), (Variables{{"USER_NAME", "ghost"}, {"USER_FULL_NAME", "kept"}}));
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries()[0].first, LogLevel::warning);
    // A search for the last occurrence starting at position 0 succeeds only for a prefix, so
    // whatever follows the colon is left open.
    EXPECT_EQ(recorder.entries()[0].second.rfind(
                  "Failed to retrieve the full user name hen when running as root: ", 0),
              0U);
}

TEST_F(UserPlaceholdersTest, AsRootAFullNameWithoutWordsPublishesOnlyTheFullName) {
    // The line break is removed, which leaves an empty full name. It is published, but the first
    // and last names are left out instead of falling back to the names of their variables.
    accounts.fullNames = {{"ada", "\n"}};
    launch("root", "ada");
    EXPECT_EQ(store.variables(), (Variables{{"USER_NAME", "ada"}, {"USER_FULL_NAME", ""}}));
    EXPECT_TRUE(recorder.entries().empty());
}

struct ReleaseRow {
    std::string what;
    std::string osRelease;
    std::string osName;
    std::string osVersion;
};

class OsPlaceholdersFromRelease : public testing::TestWithParam<ReleaseRow> {};

// Writes the row's text to a temporary release file and expects exactly two variables from it: the
// name followed by the codename if there is one, and a version of three numbers.
TEST_P(OsPlaceholdersFromRelease, PublishNameAndCodenameAndThreeNumbers) {
    testsupport::TemporaryFolder folder;
    const auto path = folder.write("os-release", GetParam().osRelease);
    ContentManager store;
    test::LogRecorder recorder;
    OsPlaceholdersAppDelegateService(path, store).applicationWillFinishLaunching(AppNotification{"x"});
    EXPECT_EQ(store.variables(),
              (Variables{{"OS_NAME", GetParam().osName}, {"OS_VERSION", GetParam().osVersion}}));
}

// Values may stand bare, in single quotes or in double quotes with escapes, and comments and
// leading blanks are skipped. The version is read as numbers and filled up with zeros: "24.04"
// becomes 24, 4, 0 and so "24.4.0". Without a name, the version is looked up in the table, where
// 14 gives "Sonoma".
INSTANTIATE_TEST_SUITE_P(
    Rows, OsPlaceholdersFromRelease,
    testing::Values(
        ReleaseRow{"debian",
                   "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                   "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\nID=debian\n",
                   "Debian GNU/Linux bookworm", "12.0.0"},
        ReleaseRow{"ubuntu with minor number",
                   "NAME='Ubuntu'\nVERSION_ID=\"24.04\"\nVERSION_CODENAME=noble\n", "Ubuntu noble", "24.4.0"},
        ReleaseRow{"three numbers and comments",
                   "# a comment\n  NAME=\"Fedora \\\"Linux\\\"\"\nVERSION_ID=40.1.2\n", "Fedora \"Linux\"",
                   "40.1.2"},
        ReleaseRow{"no version", "NAME=\"Debian GNU/Linux\"\nVERSION_CODENAME=trixie\n",
                   "Debian GNU/Linux trixie", "0.0.0"},
        ReleaseRow{"no name: the version table", "VERSION_ID=14.6.1\n", "Sonoma", "14.6.1"}),
    testsupport::rowName);

// With no file the version is 0.0.0, which the table does not hold either. The fallback text is
// therefore both the published name and the one warning.
TEST(OsPlaceholders, WithoutAReleaseFileTheNameIsUnknownAndLoggedOnce) {
    ContentManager store;
    test::LogRecorder recorder;
    OsPlaceholdersAppDelegateService("/nonexistent/os-release", store)
        .applicationWillFinishLaunching(AppNotification{"x"});
    EXPECT_EQ(store.variables(),
              (Variables{{"OS_NAME", "Unknown macOS version name"}, {"OS_VERSION", "0.0.0"}}));
    EXPECT_EQ(recorder.entries(), (Entries{{LogLevel::warning, "Unknown macOS version name"}}));
}

struct VersionRow {
    std::array<int, 3> version;
    std::string expected;
};

// Major version 10 needs the minor number to tell its three names apart, while from 11 on the
// major number is enough: 11.7.10 is found through 11 alone.
TEST(OsPlaceholders, VersionNamesGoByMajorAndMinorThenByMajor) {
    ContentManager store;
    const OsPlaceholdersAppDelegateService service("/nonexistent", store);
    EXPECT_EQ(service.versionNames().size(), 8U);
    const std::vector<VersionRow> rows{{{10, 15, 7}, "Catalina"},    {{10, 14, 0}, "Mojave"},
                                       {{10, 13, 6}, "High Sierra"}, {{11, 7, 10}, "Big Sur"},
                                       {{12, 0, 0}, "Monterey"},     {{13, 6, 0}, "Ventura"},
                                       {{14, 0, 0}, "Sonoma"},       {{15, 1, 0}, "Sequoia"}};
    for (const VersionRow& row : rows) {
        EXPECT_EQ(service.macOSVersionName(row.version), row.expected) << row.expected;
    }
    // Created after the known versions have been looked up, so it counts only the three failing
    // lookups, each of which logs once.
    test::LogRecorder recorder;
    // The first two have a known major number but a minor one that is not in the table, and 10 has
    // no name of its own to fall back on. The third has an unknown major number.
    for (const std::array<int, 3> unknown :
         {std::array{10, 12, 6}, std::array{10, 16, 0}, std::array{26, 0, 0}}) {
        EXPECT_EQ(service.macOSVersionName(unknown), "Unknown macOS version name");
    }
    EXPECT_EQ(recorder.entries().size(), 3U);
    EXPECT_EQ(OsPlaceholdersAppDelegateService::osVersion({15, 0, 0}), "15.0.0");
}

// The arguments go into the property list unescaped, so they must already be valid markup. The
// extra text lands inside the input's dictionary, after the items, as further key and value pairs.
std::string listInput(const std::string& variable, const std::string& items, const std::string& extra = {}) {
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>List</string>"
           "<key>Variable</key><string>" +
           variable + "</string><key>Items</key><array>" + items + "</array>" + extra + "</dict>";
}

// Numbers the boxes from 0. Only their count matters to the test, since the published variables
// are named by position and not by label.
std::string checkboxesInput(const std::string& variable, int count) {
    std::string items;
    for (int index = 0; index < count; ++index) {
        items += "<string>Box " + std::to_string(index) + "</string>";
    }
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>Checkboxes</string>"
           "<key>Variable</key><string>" +
           variable + "</string><key>Items</key><array>" + items + "</array></dict>";
}

std::string containerOf(const std::string& components) {
    return "<dict><key>Components</key><array>" + components + "</array></dict>";
}

TEST(DomainPlaceholders, GivesListsTheirFirstItemAndCheckboxesFalseInEveryContainer) {
    const std::string text =
        "<dict><key>Type</key><string>Text</string><key>Text</key><string>Hi</string></dict>";
    // Two containers on one slide show that the search goes past the first. The second list has a
    // validation and the third has no items, and neither may get a starting value.
    const std::string slides =
        "<key>Slides</key><array><dict><key>Containers</key><array>" +
        containerOf(
            text +
            listInput("COUNTRY", "<string>France</string><string>Spain</string><string>Italy</string>") +
            listInput("MANDATORY", "<string>A</string>",
                      "<key>Validation</key><dict><key>Instruction</key><string>Pick</string></dict>") +
            listInput("EMPTY", "")) +
        containerOf(checkboxesInput("TERMS", 4)) + "</array></dict></array>";
    const std::string side = "<key>SideContainer</key><dict><key>Container</key>" +
                             containerOf(checkboxesInput("SIDE", 1)) + "</dict>";
    // Adds the two places outside the slides that also hold containers, the side container and the
    // menu bar slide, each with an input whose variable occurs nowhere else.
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                             "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>" +
                             slides + side + "<key>MenuBarSlide</key><dict><key>Containers</key><array>" +
                             containerOf(listInput("MENU", "<string>One</string>")) +
                             "</array></dict></dict></plist>";
    const auto loaded = test::loadedConfiguration(file);
    // Stops here if the configuration did not load, as the rest would otherwise run on a null one.
    ASSERT_NE(loaded, nullptr);
    CurrentConfiguration configuration;
    configuration.replace(loaded);
    ContentManager store;
    // Created after loading, so messages from reading the configuration are not among those
    // counted at the end.
    test::LogRecorder recorder;
    testsupport::TemporaryFolder folder;
    DomainPlaceholdersAppDelegateService({store, configuration, folder.path()})
        .applicationWillFinishLaunching(AppNotification{"x"});

    // Four checkboxes become TERMS-0 to TERMS-3, each "false", and the list of countries starts
    // with its first item. The directory is the support folder given to the service with "Vestril"
    // appended.
    const Variables expected{
        {"COUNTRY", "France"}, {"TERMS-0", "false"},
        {"TERMS-1", "false"},  {"TERMS-2", "false"},
        {"TERMS-3", "false"},  {"MENU", "One"},
        {"SIDE-0", "false"},   {"VESTRIL_DIRECTORY", (folder.path() / "Vestril").string()}};
    // A copy, because looking up a missing name with brackets inserts it. A missing variable then
    // shows up as an empty value in the comparison.
    Variables written = store.variables();
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(written[name], value) << name;
    }
    // Counted rather than looked up, since an empty value would not show whether the variable was
    // published at all.
    EXPECT_EQ(written.count("MANDATORY"), 0U);
    EXPECT_EQ(written.count("EMPTY"), 0U);
    // Each starting value is logged with its value, the directory is not.
    EXPECT_EQ(recorder.entries().size(), expected.size() - 1);
}

// No configuration has been loaded either, so there are no inputs to give values to and the store
// must stay completely empty.
TEST(DomainPlaceholders, WithoutAnApplicationSupportFolderTheDirectoryIsNotPublished) {
    CurrentConfiguration configuration;
    ContentManager store;
    DomainPlaceholdersAppDelegateService({store, configuration, std::nullopt})
        .applicationWillFinishLaunching(AppNotification{"x"});
    EXPECT_TRUE(store.variables().empty());
}

} // namespace
} // namespace vestril::app

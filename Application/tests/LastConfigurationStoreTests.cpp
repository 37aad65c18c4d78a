/*
 * Checks that the name of a configuration is stored under one key of a preferences property list
 * and is read back with its .plist extension. The fixture points the store at a file in a
 * temporary folder and also reads and writes that file directly, so what the store does can be
 * judged apart from its own read. The last test covers the default location, which depends on the
 * environment.
 */
#include "Application/Manager/LastConfigurationStore.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vestril::app {
namespace {

namespace fs = std::filesystem;

class LastConfigurationStoreTest : public ::testing::Test {
protected:
    // Neither "config" nor "Vestril" exists at first, so a test that writes through the store also
    // shows that the store makes the folders.
    fs::path preferences() const { return folder.path() / "config" / "Vestril" / "Vestril.plist"; }

    void writePreferences(const std::string& bytes) {
        fs::create_directories(preferences().parent_path());
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the store reads it.
        std::ofstream(preferences(), std::ios::binary) << bytes;
    }

    PlistValue storedPreferences() const { return PlistReader::readFile(preferences()); }

    platform::test::TemporaryFolder folder;
    test::LogRecorder log;
};

TEST_F(LastConfigurationStoreTest, SavesTheNameWithItsExtensionAndReadsItBack) {
    const LastConfigurationStore store(preferences());
    EXPECT_EQ(store.read(), std::nullopt) << "nothing saved yet";

    struct Case {
        std::optional<std::string> written;
        std::string stored;
    };
    // The cases share one file and run in order. The one without a name expects Setup.plist only
    // because the case before it has saved that name.
    const std::vector<Case> cases{
        {"Setup", "Setup.plist"},
        {"Setup.plist", "Setup.plist"},
        // No name leaves the saved one.
        {std::nullopt, "Setup.plist"},
        // The extension is matched case-sensitively.
        {"Other.PLIST", "Other.PLIST.plist"},
        {"folder/Onboarding", "folder/Onboarding.plist"},
    };
    for (const Case& testCase : cases) {
        store.write(testCase.written);
        // Kept in a variable because saved is a pointer obtained from it and must not outlive it.
        const PlistValue stored = storedPreferences();
        const PlistDictionary* saved = stored.asDictionary();
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(saved->find("configuration"), nullptr);
        EXPECT_EQ(*saved->find("configuration")->asString(), testCase.stored);
        EXPECT_EQ(store.read(), testCase.stored);
        // Checked for each case, so the file has to stay readable and writable by its owner alone
        // when it is written again.
        EXPECT_EQ(fs::status(preferences()).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(LastConfigurationStoreTest, ReadsWhatIsStoredAndKeepsOtherKeys) {
    const LastConfigurationStore store(preferences());
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<std::string> read;
    };
    PlistDictionary byHand;
    byHand.insertOrAssign("configuration", PlistValue("Setup"));
    PlistDictionary notText;
    notText.insertOrAssign("configuration", PlistValue(42));
    // The first case is in the binary format and the next three are XML, so both have to be
    // readable. It also shows that read() adds the missing extension, turning a stored "Setup"
    // into "Setup.plist". Content of another kind gives no name and no exception.
    const std::vector<Case> cases{
        {"a name saved without its extension", PlistWriter::toBinary(PlistValue(byHand)), "Setup.plist"},
        {"a number", PlistWriter::toXml(PlistValue(notText)), std::nullopt},
        {"no such key", PlistWriter::toXml(PlistValue(PlistDictionary())), std::nullopt},
        {"no dictionary", PlistWriter::toXml(PlistValue("Setup")), std::nullopt},
        {"no property list", "not a plist", std::nullopt},
    };
    for (const Case& testCase : cases) {
        writePreferences(testCase.bytes);
        EXPECT_EQ(store.read(), testCase.read) << testCase.label;
    }

    // Starts without the configuration key, so write() has to add it to the dictionary that is
    // there and not put a new dictionary in its place.
    PlistDictionary withOtherKeys;
    withOtherKeys.insertOrAssign("Other", PlistValue(true));
    writePreferences(PlistWriter::toXml(PlistValue(withOtherKeys)));
    store.write("Setup");
    const PlistValue stored = storedPreferences();
    const PlistDictionary* saved = stored.asDictionary();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->keys(), (std::vector<std::string>{"Other", "configuration"}));
}

TEST_F(LastConfigurationStoreTest, WithoutAFileReadsNothingAndWritesNothing) {
    const LastConfigurationStore store(std::nullopt);
    store.write("Setup");
    EXPECT_EQ(store.read(), std::nullopt);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    // Having no file is not an error: unlike a write that fails, it leaves the log empty.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(LastConfigurationStoreTest, LogsAFileItCannotWrite) {
    // A plain file takes the name of the folder, so no path below it can be made, and the system's
    // reason is "Not a directory".
    std::ofstream(folder.path() / "config") << "a file where the folder should be";
    const LastConfigurationStore store(preferences());
    store.write("Setup");
    EXPECT_EQ(store.read(), std::nullopt);
    // The read that failed adds no entry; only the write is logged.
    EXPECT_EQ(log.entries(), (std::vector<test::LogRecorder::Entry>{
                                 {platform::LogLevel::error,
                                  "Could not write " + preferences().string() + ": Not a directory"}}));
}

TEST(LastConfigurationStoreFileTest, LivesInTheUsersConfigurationFolder) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once the
    // variable is changed.
    const std::optional<std::string> previous =
        savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;
    const char* home = std::getenv("HOME");
    // Checked before the environment is touched, so a return from here leaves nothing to restore.
    ASSERT_NE(home, nullptr);

    struct Case {
        std::optional<std::string> configHome;
        fs::path expected;
    };
    // The XDG rules ask for an absolute path, so a relative one is ignored and gives the same file
    // as an unset variable.
    const std::vector<Case> cases{
        {"/srv/settings", "/srv/settings/Vestril/Vestril.plist"},
        {"relative/settings", fs::path(home) / ".config/Vestril/Vestril.plist"},
        {std::nullopt, fs::path(home) / ".config/Vestril/Vestril.plist"},
    };
    for (const Case& testCase : cases) {
        if (testCase.configHome) {
            ::setenv("XDG_CONFIG_HOME", testCase.configHome->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        // An expectation and not an assertion: a failure must not skip the code below that puts
        // the variable back for the other tests of this process.
        EXPECT_EQ(LastConfigurationStore::defaultFile(), testCase.expected);
    }
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

} // namespace
} // namespace vestril::app

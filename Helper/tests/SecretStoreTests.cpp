// The secret store: one root-only property list, written whole, never logged.
#include "Helper/SecretStore.h"
#include "Helper/WirePlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

using test::CaptureLog;
using test::TemporaryFolder;

// Drives a SecretStore whose folder lies inside a temporary one and checks it from three sides:
// the value or error it returns, the bytes it leaves on disk and the lines it logs. Tests that
// need a certain state on disk make it behind the store's back and then let the store meet it;
// fileItems goes the other way and decodes what the store wrote. Errors are compared as text
// through keychainText, so their exact wording is under test. The test and the store share one
// log, so a test can also demand that nothing was logged.
const std::string notFound = "The specified item could not be found in the keychain.";

// An error of another kind gives a text that matches no expected description, so the comparison
// fails and prints what really came, and no null pointer is followed.
std::string keychainText(const HelperError& error) {
    const auto* keychain = error.as<HelperError::KeychainError>();
    return keychain ? keychain->description : "not a keychain error: " + error.debugDescription();
}

// An item of the file: a dictionary with its entries in order.
PlistValue itemValue(const std::vector<std::pair<std::string, PlistValue>>& entries) {
    PlistDictionary item;
    for (const auto& [key, value] : entries) {
        item.insertOrAssign(key, value);
    }
    return PlistValue(std::move(item));
}

// The mask drops the file type and keeps the permission, set-ID and sticky bits: a regular file
// with st_mode 0100600 gives 0600. The status starts zeroed, so a path that cannot be examined
// gives 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

// The store is built from the folder and the log, so it must stay declared after both; it is then
// also destroyed before them.
class SecretStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::shared_ptr<CaptureLog> log = std::make_shared<CaptureLog>();
    SecretStore store{{folder.path() / "vestril-helper", "secrets.plist"}, log};

    // The items of the file as written.
    std::vector<PlistValue> fileItems() const {
        std::ifstream file(store.filePath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto root = fromBinaryPropertyList(bytes);
        // A root that does not decode or is no array gives an empty list, so callers assert the
        // size before they index.
        const auto* items = root ? root->asArray() : nullptr;
        return items ? *items : std::vector<PlistValue>{};
    }

    // Makes the folder first, since a stream creates no directories. The folder's mode comes from
    // the umask: one that left it writable by others would make the store refuse the folder.
    void writeFile(const std::string& bytes) const {
        std::filesystem::create_directories(store.filePath().parent_path());
        std::ofstream(store.filePath(), std::ios::binary) << bytes;
    }
};

TEST_F(SecretStoreTest, SavesAndReadsBackAValue) {
    ASSERT_TRUE(store.saveOrUpdate("pässwörd ✓", "jamfBasicAuth", "Vestril MDM credential"));
    EXPECT_EQ(store.readItem("jamfBasicAuth").value(), "pässwörd ✓");
    // A title that was never saved is an error to the caller, but no log line: the log is still
    // empty at the end.
    EXPECT_EQ(keychainText(store.readItem("airwatchApiKey").error()), notFound);
    const std::vector<PlistValue> items = fileItems();
    ASSERT_EQ(items.size(), 1u);
    const std::string secret = "pässwörd ✓";
    // The whole dictionary is compared, so an extra or missing key fails too. The title is stored
    // twice, as service and as label, and the value as raw bytes, not as a string.
    EXPECT_EQ(items[0], itemValue({{"service", "jamfBasicAuth"},
                                   {"label", "jamfBasicAuth"},
                                   {"account", "Vestril Helper"},
                                   {"description", "Vestril MDM credential"},
                                   {"data", PlistData{{secret.begin(), secret.end()}}}}));
    EXPECT_TRUE(log->lines().empty()) << "a secret store that works says nothing";
}

TEST_F(SecretStoreTest, AnUpdateReplacesValueAndDescriptionAndKeepsOtherItems) {
    ASSERT_TRUE(store.saveOrUpdate("one", "first", "old"));
    ASSERT_TRUE(store.saveOrUpdate("two", "second", "kept"));
    ASSERT_TRUE(store.saveOrUpdate("three", "first", "new"));
    EXPECT_EQ(store.readItem("first").value(), "three");
    EXPECT_EQ(store.readItem("second").value(), "two");
    const std::vector<PlistValue> items = fileItems();
    ASSERT_EQ(items.size(), 2u);
    // The updated item is still at index 0: saving first, second, first leaves the order first,
    // second, so the update happens in place.
    EXPECT_EQ(*items[0].asDictionary()->find("description"), PlistValue{"new"});
}

// Where saveOrUpdate replaces, addItem refuses a title that is already there.
TEST_F(SecretStoreTest, DeletesAndAddsItems) {
    ASSERT_TRUE(store.addItem("v", "title", "d"));
    EXPECT_EQ(keychainText(store.addItem("w", "title", "d").error()),
              "The specified item already exists in the keychain.");
    ASSERT_TRUE(store.deleteItem("title"));
    EXPECT_EQ(keychainText(store.readItem("title").error()), notFound);
    EXPECT_EQ(keychainText(store.deleteItem("title").error()), notFound);
    // Exactly two lines: the refused add and the failed delete, which is logged as an update. The
    // failed read between them logs nothing.
    EXPECT_EQ(log->lines(), (std::vector<std::string>{
                                "Error while writing item title in the keychain. keychainError(description: "
                                "\"The specified item already exists in the keychain.\")",
                                "Error while updating item title in the keychain. keychainError(description: "
                                "\"The specified item could not be found in the keychain.\")",
                            }));
}

TEST_F(SecretStoreTest, OnlyItsOwnerMayReadFolderAndFile) {
    ASSERT_TRUE(store.saveOrUpdate("v", "t", "d"));
    // The modes must match exactly. A usual umask of 022 alone would give 0755 and 0644.
    EXPECT_EQ(modeOf(store.filePath().parent_path()), 0700u);
    EXPECT_EQ(modeOf(store.filePath()), 0600u);
}

TEST_F(SecretStoreTest, AFolderThatOthersCouldChangeIsRefusedAndLeftAsItIs) {
    const std::filesystem::path storeFolder = store.filePath().parent_path();
    const std::string refusal =
        "The secret store folder '" + storeFolder.string() +
        "' is refused: it is not owned by the helper's user, or others can write to it";
    struct Row {
        std::string name;
        mode_t mode;
        uid_t owner;
    };
    std::vector<Row> rows{{"writable by all", 0777, ::geteuid()},
                          {"writable by its group", 0770, ::geteuid()}};
    // Only root can give a folder away. The mode 0700 of this row would be accepted by itself, so
    // the owner alone must cause the refusal.
    if (::geteuid() == 0) {
        // Made in advance by a user, with the temporary file of the next write already in place.
        rows.push_back({"made by another user", 0700, 65534});
    }
    for (const Row& row : rows) {
        std::filesystem::remove_all(storeFolder);
        ASSERT_TRUE(std::filesystem::create_directory(storeFolder));
        // Set explicitly because create_directory is subject to the umask: under 022 a folder
        // asked for as 0777 would be 0755, and the row would not test a writable folder.
        ASSERT_EQ(::chmod(storeFolder.c_str(), row.mode), 0);
        std::ofstream(store.filePath().string() + ".new") << "";
        // A group of -1 leaves the group as it is. In the rows with the test's own user this
        // changes nothing.
        ASSERT_EQ(::chown(storeFolder.c_str(), row.owner, static_cast<gid_t>(-1)), 0);

        const auto saved = store.saveOrUpdate("secret", "t", "d");
        ASSERT_FALSE(saved) << row.name;
        EXPECT_EQ(keychainText(saved.error()), refusal) << row.name;
        EXPECT_EQ(keychainText(store.readItem("t").error()), refusal) << row.name;
        EXPECT_FALSE(std::filesystem::exists(store.filePath())) << row.name;
        // The planted file must still be there and empty: a secret written before the folder was
        // checked would show up as its size.
        EXPECT_EQ(std::filesystem::file_size(store.filePath().string() + ".new"), 0u) << row.name;
        EXPECT_EQ(modeOf(storeFolder), row.mode) << row.name << ": the folder was changed";
    }
}

TEST_F(SecretStoreTest, ALeftoverTemporaryFileIsNeverWrittenThrough) {
    ASSERT_TRUE(store.saveOrUpdate("old", "t", "d"));
    const auto elsewhere = folder.path() / "elsewhere";
    std::ofstream(elsewhere) << "untouched";
    // A store that simply opened the temporary name for writing would follow this link and
    // overwrite the file elsewhere.
    std::filesystem::create_symlink(elsewhere, store.filePath().string() + ".new");
    ASSERT_TRUE(store.saveOrUpdate("new", "t", "d"));
    EXPECT_EQ(store.readItem("t").value(), "new");
    // symlink_status does not follow links. A link moved into place as the store file would pass a
    // check that followed it.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(store.filePath())));
    std::ifstream file(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
              "untouched");
}

TEST_F(SecretStoreTest, AFailedWriteLeavesTheOldValue) {
    ASSERT_TRUE(store.saveOrUpdate("old", "t", "d"));
    // The new file is written beside the old one first; make that impossible.
    std::filesystem::create_directory(store.filePath().string() + ".new");
    const auto saved = store.saveOrUpdate("new", "t", "d");
    ASSERT_FALSE(saved);
    // A directory, unlike the leftover link, is not cleared out of the way. It blocks the write
    // for root too, which missing permissions would not.
    EXPECT_EQ(keychainText(saved.error()), "The secret store could not be written: File exists");
    EXPECT_EQ(store.readItem("t").value(), "old");
    EXPECT_EQ(log->lines(),
              (std::vector<std::string>{"Error while writing item t in the keychain. "
                                        "keychainError(description: \"The secret store could not be "
                                        "written: File exists\")"}));
}

TEST_F(SecretStoreTest, AStoreThatCannotBeReadIsNeverOverwritten) {
    writeFile("not a property list");
    // Saving has to read the existing items first. If an undecodable file counted as an empty
    // store, this save would wipe whatever it held.
    const auto saved = store.saveOrUpdate("v", "t", "d");
    ASSERT_FALSE(saved);
    EXPECT_EQ(keychainText(saved.error()),
              "The secret store could not be read: it is not a binary property list");
    std::ifstream file(store.filePath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
              "not a property list");
}

TEST_F(SecretStoreTest, AValueThatIsNoTextCannotBeExtracted) {
    const auto item = [](const char* title, std::optional<std::string> data) {
        std::vector<std::pair<std::string, PlistValue>> entries{
            {"service", title}, {"label", title}, {"account", "Vestril Helper"}, {"description", "d"}};
        // Without data the key is left out altogether, which is a different case from an empty
        // value.
        if (data) {
            entries.emplace_back("data", PlistData{{data->begin(), data->end()}});
        }
        return itemValue(entries);
    };
    // The byte e9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that never follows
    // here, so the value is not valid text. The sound item beside the two broken ones shows that
    // they do not spoil the whole file.
    writeFile(toBinaryPropertyList(PlistValue{std::vector<PlistValue>{item("latin", std::string("caf\xe9")),
                                                                      item("empty", std::nullopt),
                                                                      item("fine", std::string("ok"))}})
                  .value());
    EXPECT_EQ(keychainText(store.readItem("latin").error()), "Unable to extract the item latin");
    EXPECT_EQ(keychainText(store.readItem("empty").error()), "Unable to extract the item empty");
    EXPECT_EQ(store.readItem("fine").value(), "ok");
    // Replacing the broken item mends it.
    ASSERT_TRUE(store.saveOrUpdate("mended", "latin", "d"));
    EXPECT_EQ(store.readItem("latin").value(), "mended");
    EXPECT_TRUE(log->lines().empty());
}

} // namespace
} // namespace vestril::helper

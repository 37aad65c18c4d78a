/*
 * Replaces an existing file through writeWholeFile and checks content, permissions and leftovers,
 * then expects a readable error for a missing folder.
 */
#include "Platform/Files/WholeFile.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vestril::platform {
namespace {

namespace fs = std::filesystem;

TEST(WholeFileTest, ReplacesTheFileInOneStepAndLeavesNothingBeside) {
    test::TemporaryFolder folder;
    const fs::path file = folder.path() / "prefs.plist";
    // Longer than the new content, so an overwrite without truncation would leave a tail and fail
    // the comparison.
    std::ofstream(file) << "a longer old content";
    ASSERT_TRUE(writeWholeFile(file, "new", 0600));
    EXPECT_EQ(test::contentsOf(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // One entry means no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    const fs::path missingFolder = folder.path() / "missing" / "prefs.plist";
    const auto failed = writeWholeFile(missingFolder, "new");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Could not write " + missingFolder.string() + ": No such file or directory");
}

} // namespace
} // namespace vestril::platform

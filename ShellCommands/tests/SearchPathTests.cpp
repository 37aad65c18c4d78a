/*
 * Checks how executableFor turns a command name and a colon-separated search path into the path to
 * run, or into a failure with ENOENT. A name with a slash skips the search, while a bare one is
 * looked up folder by folder. Cases that depend on permissions or file types build real files in a
 * TemporaryFolder.
 */
#include "ShellCommands/SearchPath.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vestril::commander {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

TEST(SearchPath, TakesAPathWithASlashAsWritten) {
    // Even where the search path holds a program of the same name.
    EXPECT_EQ(executableFor("/nowhere/echo", "/usr/bin:/bin"), "/nowhere/echo");
    EXPECT_EQ(executableFor("./tool", "/usr/bin"), "./tool");
    EXPECT_EQ(executableFor("bin/tool", "/usr/bin"), "bin/tool");
}

TEST(SearchPath, FindsABareNameInTheFirstFolderThatHoldsAnExecutableFile) {
    TemporaryFolder folder;
    const std::string first = (folder.path() / "first").string();
    const std::string second = (folder.path() / "second").string();
    const std::string third = (folder.path() / "third").string();
    folder.write("first/tool", "plain text", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(folder.path() / "second/tool");
    const fs::path wanted = folder.write("third/tool", "#!/bin/sh\n");
    folder.write("fourth/tool", "#!/bin/sh\n");

    // A file without execute permission and a folder of that name are passed over.
    const std::string searchPath =
        first + ":" + second + ":" + third + "/:" + (folder.path() / "fourth").string();
    // The third entry ends in a slash, yet only one slash may stand before "tool". The fourth
    // folder holds a match too, so this also fails if a later entry wins.
    EXPECT_EQ(executableFor("tool", searchPath), third + "/tool");
}

TEST(SearchPath, ReadsAnEmptyEntryAsTheWorkingFolder) {
    TemporaryFolder folder;
    folder.write("tool", "#!/bin/sh\n");
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process, so it must be put back. EXPECT_EQ, unlike
    // ASSERT_EQ, goes on to that line after a mismatch.
    fs::current_path(folder.path());
    EXPECT_EQ(executableFor("tool", "/nowhere::/elsewhere"), "./tool");
    fs::current_path(previous);
}

TEST(SearchPath, FailsWithNoSuchFileWhenNothingIsFound) {
    TemporaryFolder folder;
    folder.write("tool", "#!/bin/sh\n");
    const auto rows = {std::pair<std::string, std::string>{"missing", folder.path().string()},
                       {"tool", "/nowhere"},
                       {"", "/usr/bin"}};
    for (const auto& [name, searchPath] : rows) {
        EXPECT_EQ(executableFor(name, searchPath), failure(ENOENT)) << name << " in " << searchPath;
    }
}

} // namespace
} // namespace vestril::commander

/*
 * Tests the console and file log destinations through a real LogFacility, reading back what
 * reached the stream or disk. Lines pass from the facility to the destinations it owns, and they
 * are sure to be written only after flush() or once the facility is destroyed, so the tests do one
 * of these before reading. The file tests also check which paths are refused, and that a refusal
 * is noted once on standard error without disturbing other destinations.
 */
#include "Platform/Logging/ConsoleDestination.h"
#include "Platform/Logging/FileDestination.h"
#include "Platform/Logging/LogFacility.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using test::contentsOf;

void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

TEST(ConsoleDestinationTest, WritesEveryLineItAcceptsInOrder) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    {
        // A fixed clock makes the output predictable: 3600 seconds after the epoch is 01:00 in
        // UTC.
        LogFacility facility([] { return std::chrono::system_clock::time_point(3600s); });
        auto console = std::make_unique<ConsoleDestination>(stream);
        console->setFormat(LineFormat("$DHH:mm$d $L $M $X"));
        // Debug is the lowest level let through, so the verbose line below must leave no trace in
        // the output.
        console->setMinimumLevel(LogLevel::debug);
        facility.addDestination(std::move(console));
        facility.verbose("not shown");
        facility.debug("first");
        facility.error("second", "with context");
        // Enough lines to reveal one that is lost or out of order, since each carries its own
        // number.
        for (int line = 0; line < 200; ++line) {
            facility.info(std::to_string(line));
        }
        facility.flush();
    }
    // The facility and its console are gone by now, yet the stream is still open: the destination
    // does not close it, so the test does.
    const std::string written = contentsOf(stream);
    std::fclose(stream);
    std::string expected = "01:00 DEBUG first\n01:00 ERROR second with context\n";
    for (int line = 0; line < 200; ++line) {
        expected += "01:00 INFO " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(written, expected);
}

class FileDestinationTest : public ::testing::Test {
protected:
    // Writes one line through a fresh destination and waits for it.
    void writeLine(const LogFileLocation& location, const std::string& message) {
        // Destroying the facility on return is what waits for the line; there is no flush() here.
        // Each call therefore also opens the file anew.
        LogFacility facility;
        auto file = std::make_unique<FileDestination>(location);
        file->setFormat(LineFormat("$M"));
        facility.addDestination(std::move(file));
        facility.info(message);
    }

    test::TemporaryFolder folder;
};

TEST_F(FileDestinationTest, CreatesItsFoldersAndAPrivateFileThenAppends) {
    const LogFileLocation location{folder.path(), "Library/Logs/App/app.log", false};
    writeLine(location, "first");
    // This second destination finds the file already there and must add to it, not empty it.
    writeLine(location, "second ünïcode");
    EXPECT_EQ(contentsOf(location.path()), "first\nsecond ünïcode\n");
    struct stat status {};
    ASSERT_EQ(::stat(location.path().c_str(), &status), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(FileDestinationTest, FollowsALocationChangeFromTheNextLine) {
    const LogFileLocation first{folder.path(), "first.log", true};
    const LogFileLocation second{folder.path(), "second.log", true};
    LogFacility facility;
    auto owned = std::make_unique<FileDestination>(first);
    // The facility takes ownership below. This plain pointer stays usable only as long as the
    // facility keeps the destination.
    FileDestination* file = owned.get();
    file->setFormat(LineFormat("$M"));
    facility.addDestination(std::move(owned));
    facility.info("one");
    // Makes sure "one" is in the first file before the location changes under it.
    facility.flush();
    file->setLocation(second);
    facility.info("two");
    facility.flush();
    EXPECT_EQ(file->location(), second);
    EXPECT_EQ(contentsOf(first.path()), "one\n");
    EXPECT_EQ(contentsOf(second.path()), "two\n");
}

// Each case puts something unsuitable at the log path, or at a folder leading to it, before the
// destination is made. Two lines are then logged: the note must appear exactly once, and neither
// the link target nor the other folder may change.
TEST_F(FileDestinationTest, RefusesFilesThatCouldSendTheLinesElsewhere) {
    const fs::path target = folder.path() / "target";
    writeFile(target, "untouched\n");
    fs::create_directory(folder.path() / "elsewhere");

    struct Case {
        const char* label;
        std::function<void(const fs::path&)> prepare;
        fs::path relativePath;
        bool requireOwnFile;
        fs::path named; // what the note names
        const char* reason;
    };
    // The cases share one temporary folder, so each uses its own name. For "Logs/linked.log" the
    // link stands at "Logs", and the note must name that folder rather than the file. Opening a
    // pipe that has no reader can block, so that case would hang if the destination simply opened
    // it for writing.
    const std::vector<Case> cases{
        {"a link to another file", [&](const fs::path& path) { fs::create_symlink(target, path); },
         "link.log", true, "link.log", "is a symbolic link"},
        {"a link in place of a folder",
         [&](const fs::path& path) {
             fs::create_directory_symlink(folder.path() / "elsewhere", path.parent_path());
         },
         "Logs/linked.log", false, "Logs", "is a symbolic link or not a folder"},
        {"a named pipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "pipe.log",
         false, "pipe.log", "is not a regular file"},
        {"a second name of another file", [&](const fs::path& path) { fs::create_hard_link(target, path); },
         "hard.log", true, "hard.log", "has other names (hard links)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const LogFileLocation location{folder.path(), testCase.relativePath, testCase.requireOwnFile};
        testCase.prepare(location.path());
        ::testing::internal::CaptureStderr();
        {
            // This block ends before the captured text is fetched, so both lines have been dealt
            // with by then.
            LogFacility facility;
            facility.addDestination(std::make_unique<FileDestination>(location));
            facility.info("one");
            facility.info("two");
        }
        const std::string notes = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(notes, "Log file skipped: " + (folder.path() / testCase.named).string() + " " +
                             testCase.reason + "\n");
        EXPECT_EQ(contentsOf(target), "untouched\n");
        // An entry here would mean that a log file had been created through the folder link.
        EXPECT_TRUE(fs::is_empty(folder.path() / "elsewhere"));
    }
}

TEST_F(FileDestinationTest, RefusesAnotherUsersFileWhereItMustOwnIt) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    const LogFileLocation location{folder.path(), "root-app.log", true};
    writeFile(location.path(), "theirs\n");
    // Gives the file to a user id other than root's, which is the one the test runs as at this
    // point.
    ASSERT_EQ(::chown(location.path().c_str(), 65534, 65534), 0);
    ::testing::internal::CaptureStderr();
    writeLine(location, "mine");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Log file skipped: " + location.path().string() + " belongs to another user\n");
    EXPECT_EQ(contentsOf(location.path()), "theirs\n");

    // Where ownership does not matter, the same file takes the line.
    writeLine({folder.path(), "root-app.log", false}, "appended");
    // The last argument is the only difference between the two attempts: with true the file is
    // refused, with false the line is appended after the existing text.
    EXPECT_EQ(contentsOf(location.path()), "theirs\nappended\n");
}

TEST_F(FileDestinationTest, NotesAMissingBaseFolderOnceAndLosesOnlyItsOwnLines) {
    // The base folder itself is missing. Unlike the folders below it, which the first file test
    // sees created, it must already exist.
    const LogFileLocation location{folder.path() / "missing", "app.log", false};
    std::FILE* stream = std::tmpfile();
    ::testing::internal::CaptureStderr();
    {
        LogFacility facility;
        facility.addDestination(std::make_unique<FileDestination>(location));
        // A second destination in the same facility shows that the failing file does not hold back
        // lines meant for others.
        auto console = std::make_unique<ConsoleDestination>(stream);
        console->setFormat(LineFormat("$M"));
        facility.addDestination(std::move(console));
        facility.info("one");
        facility.info("two");
    }
    const std::string notes = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the very start, so this is a prefix test. The reason
    // after the colon is left open.
    EXPECT_EQ(notes.rfind("Log file skipped: " + location.baseFolder.string() + ": ", 0), 0u) << notes;
    // Two lines were logged, but a single line break means that only one note was written.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 1);
    EXPECT_EQ(contentsOf(stream), "one\ntwo\n");
    std::fclose(stream);
}

} // namespace
} // namespace vestril::platform

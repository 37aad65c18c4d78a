/*
 * Checks what the log destinations write: the text of a line, the paths of the two log files, and
 * the cases in which a file is skipped. Every facility here runs on a fixed clock, so whole lines
 * can be compared with strings built from one prefix. The console tests write to a temporary
 * stream and read it back. The file tests log below a temporary folder, then look at the files and
 * at what went to standard error.
 */
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Logging/VestrilLogDestinations.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// 14:03:22 in UTC, the zone the test program runs in.
const auto fixedTime = std::chrono::system_clock::time_point(1709647402s);
// Of the 1709647402 seconds, 19787 whole days take 1709596800; the 50602 left are 14 hours, 3
// minutes and 22 seconds.
const std::string prefix = "[Vestril] 14:03:22 ";

using platform::test::contentsOf;

// The lines a console destination wrote, through a facility on the fixed clock.
class ConsoleLines {
public:
    ConsoleLines() : m_stream(std::tmpfile()), m_facility([] { return fixedTime; }) {
        m_facility.addDestination(std::make_unique<VestrilLogConsoleDestination>(m_stream, "Vestril"));
    }
    ~ConsoleLines() { std::fclose(m_stream); }

    platform::LogFacility& facility() { return m_facility; }

    // Flushes before reading, so that nothing the facility may still hold is missing from the
    // result.
    std::string written() {
        m_facility.flush();
        return contentsOf(m_stream);
    }

private:
    std::FILE* m_stream;
    platform::LogFacility m_facility;
};

TEST(LogLineTest, ShowsTheNameTheTimeTheLevelWordAndTheMessage) {
    ConsoleLines console;
    auto& log = console.facility();
    log.verbose("verbose");
    log.debug("debug");
    log.info("info");
    log.warning("warning");
    log.error("error");
    // The two parts become one line: the blanks before the second part and the break after it go,
    // and a single space joins them.
    log.info("Could not read the file", "  The file does not exist.\n");
    // The message's own final break does not lead to an empty line. A break inside a message
    // stays, so the second half of the next one has no prefix.
    log.info("ends in a line break\n");
    log.info("keeps\ninner breaks");
    EXPECT_EQ(console.written(),
              prefix + "\U0001F5A8 > verbose\n" +       //
                  prefix + "\u2699\uFE0F > debug\n" +   //
                  prefix + "\u2139\uFE0F > info\n" +    //
                  prefix + "\u26A0\uFE0F > warning\n" + //
                  prefix + "\U0001F6D1 > error\n" +     //
                  prefix + "\u2139\uFE0F > Could not read the file The file does not exist.\n" + prefix +
                  "\u2139\uFE0F > ends in a line break\n" + prefix + "\u2139\uFE0F > keeps\ninner breaks\n");
}

TEST(LogLineTest, SubjectFunctionsStartWithTheSubjectsEmoji) {
    ConsoleLines console;
    // The Logger functions take no facility, so their lines reach the console only through this
    // replacement. Declared after console, it ends before the facility it was given.
    const ScopedLogReplacement replacement(console.facility());
    struct Case {
        LogSubject subject;
        const char* emoji;
    };
    const std::vector<Case> cases{
        {LogSubject::configuration, "\U0001F39B"}, {LogSubject::variables, "\U0001F4D9"},
        {LogSubject::credentials, "\U0001F511"},   {LogSubject::apiRequests, "\U0001F4E1"},
        {LogSubject::monitoring, "\U0001F50D"},    {LogSubject::actions, "\U0001F5B2"},
        {LogSubject::helper, "\U0001F513"},
    };
    std::string expected;
    for (const Case& testCase : cases) {
        Logger::info(testCase.subject, "about it");
        expected += prefix + "\u2139\uFE0F > " + testCase.emoji + " about it\n";
    }
    Logger::warning(LogSubject::helper, "Helper unreachable");
    expected += prefix + "\u26A0\uFE0F > \U0001F513 Helper unreachable\n";
    Logger::error(LogSubject::configuration, "Decoding failed");
    expected += prefix + "\U0001F6D1 > \U0001F39B Decoding failed\n";
    // Unlike the calls above, this one takes no subject, and its line shows no emoji after the
    // arrow.
    Logger::registeredVariableUsesOtherVariables("TOKEN", "APIRequests.Login.Variables");
    expected +=
        prefix +
        "\u26A0\uFE0F > The value of the variable 'TOKEN' at 'APIRequests.Login.Variables' uses other "
        "variables, which is not allowed outside of 'General.Variables'.\n";
    EXPECT_EQ(console.written(), expected);
}

TEST(LogFilePlacesTest, BuildsBothPathsFromTheUserAndTheirHome) {
    const LogFilePlaces places{"ada", "/home/ada"};
    EXPECT_EQ(places.temporaryLog().path(), fs::path("/tmp/ada-vestril.log"));
    // /tmp is shared between users, so a file of this name may already be there and belong to
    // someone else.
    EXPECT_TRUE(places.temporaryLog().requireOwnFile);
    ASSERT_TRUE(places.permanentLog());
    EXPECT_EQ(places.permanentLog()->path(), fs::path("/home/ada/Library/Logs/Vestril/vestril.log"));
    EXPECT_EQ(places.permanentLog()->baseFolder, fs::path("/home/ada"))
        << "nothing below the home is followed";
    // Without a home there is no place for the permanent log, which gives no value instead of a
    // path relative to nothing.
    EXPECT_EQ(LogFilePlaces({"nobody-home", std::nullopt}).permanentLog(), std::nullopt);
}

// Gives each test its own home and tmp, so the real ones are left alone. places is built from
// folder, which therefore has to be declared before it.
class LogFilesTest : public ::testing::Test {
protected:
    // Makes only the two roots; the folders from Library down to Vestril are left for the
    // permanent destination to create.
    void SetUp() override {
        fs::create_directories(places.temporaryFolder);
        fs::create_directories(*places.homeFolder);
    }

    // Every level once, through the two file destinations.
    void logEveryLevel() {
        // The facility ends with this call and its destinations with it, so the tests read
        // finished files, and a second call acts like a new run of the program.
        platform::LogFacility log([] { return fixedTime; });
        log.addDestination(std::make_unique<VestrilLogFileDestination>(places, "Vestril"));
        log.addDestination(std::make_unique<VestrilLogFilePermanentDestination>(places, "Vestril"));
        log.verbose("v");
        log.debug("d");
        log.info("i");
        log.warning("w");
        log.error("e");
    }

    fs::path temporaryFile() const { return places.temporaryLog().path(); }
    fs::path permanentFile() const { return places.permanentLog()->path(); }

    // The order of these lines has to match the calls in logEveryLevel().
    const std::string everyLevel = prefix + "\U0001F5A8 > v\n" + prefix + "\u2699\uFE0F > d\n" + prefix +
                                   "\u2139\uFE0F > i\n" + prefix + "\u26A0\uFE0F > w\n" + prefix +
                                   "\U0001F6D1 > e\n";
    // Drops everything up to and including the first line break. That is the verbose line, because
    // logEveryLevel() logs it first.
    const std::string allButVerbose = everyLevel.substr(everyLevel.find('\n') + 1);

    platform::test::TemporaryFolder folder;
    LogFilePlaces places{"ada", folder.path() / "home" / "ada", folder.path() / "tmp"};
};

TEST_F(LogFilesTest, TheTemporaryFileTakesEveryLevelAndThePermanentOneAllButVerbose) {
    logEveryLevel();
    EXPECT_EQ(contentsOf(folder.path() / "tmp" / "ada-vestril.log"), everyLevel);
    EXPECT_EQ(contentsOf(folder.path() / "home/ada/Library/Logs/Vestril/vestril.log"), allButVerbose);
    for (const fs::path& file : {temporaryFile(), permanentFile()}) {
        struct stat status {};
        // Asserted, because the mode below means nothing if stat fails. The mask 0777 leaves the
        // permission bits, and 0600 lets only the owner read and write.
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << file;
    }

    // A second run appends.
    logEveryLevel();
    EXPECT_EQ(contentsOf(temporaryFile()), everyLevel + everyLevel);
    EXPECT_EQ(contentsOf(permanentFile()), allButVerbose + allButVerbose);
}

TEST_F(LogFilesTest, ATemporaryFileThatIsALinkIsSkippedWithOneNote) {
    const fs::path target = folder.path() / "elsewhere";
    std::ofstream(target) << "kept\n";
    // The target already holds a known text, so anything written through the link would show up in
    // it.
    fs::create_symlink(target, temporaryFile());
    ::testing::internal::CaptureStderr();
    logEveryLevel();
    // Five messages are logged, yet the whole of standard error is this one note, so it is not
    // repeated for each message.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Log file skipped: " + temporaryFile().string() + " is a symbolic link\n");
    EXPECT_EQ(contentsOf(target), "kept\n");
    EXPECT_EQ(contentsOf(permanentFile()), allButVerbose) << "the other destinations go on";
}

TEST_F(LogFilesTest, ATemporaryFileOfAnotherUserIsSkipped) {
    // Without root the chown below would fail, so the test is skipped instead of failing.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    std::ofstream(temporaryFile()) << "theirs\n";
    ASSERT_EQ(::chown(temporaryFile().c_str(), 65534, 65534), 0);
    ::testing::internal::CaptureStderr();
    logEveryLevel();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Log file skipped: " + temporaryFile().string() + " belongs to another user\n");
    EXPECT_EQ(contentsOf(temporaryFile()), "theirs\n");
}

TEST_F(LogFilesTest, ALinkOnTheWayToThePermanentFileIsNotFollowed) {
    const fs::path elsewhere = folder.path() / "elsewhere";
    fs::create_directories(elsewhere);
    // The link is three levels above the log file, so checking the file alone would not find it.
    fs::create_directory_symlink(elsewhere, *places.homeFolder / "Library");
    ::testing::internal::CaptureStderr();
    logEveryLevel();
    // The note names the folder where the way was broken off, not the log file.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Log file skipped: " + (*places.homeFolder / "Library").string() +
                  " is a symbolic link or not a folder\n");
    // Empty means that not even the Logs folder was made through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_EQ(contentsOf(temporaryFile()), everyLevel);
}

} // namespace
} // namespace vestril::app

/*
 * Tests how input variables set in memory end up in a JSON or property list file below a temporary
 * home folder. The fixture builds managers whose settings are callbacks, and its log recorder
 * collects what they log. A typical test sets values, saves, then compares the exact text of the
 * file, the log entries or the flag for uncommitted changes. Further tests cover a save with
 * nothing to write, a write that fails, and saves from several threads at once.
 */
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Inputs/InputVariablesAppDelegateService.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Foundation/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace vestril::app {
namespace {

using platform::LogLevel;
using Format = InputVariableManager::FileFormat;

// A file that can't be opened gives an empty string, just as an empty file does, so a missing file
// shows up as a failed comparison and not as an exception.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The mask drops the file type bits but keeps the set-id and sticky bits, so a comparison with
// 0600 also shows that none of those is set.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class InputVariableManagerTest : public testing::Test {
protected:
    // The path callback captures this and looks at configuredPath at the time it is called, so the
    // fixture has to outlive the manager. The path argument counts only while configuredPath is
    // unset.
    InputVariableManager manager(Format format = Format::JSON,
                                 std::optional<std::string> path = std::nullopt) {
        return InputVariableManager(
            InputVariableManager::Settings{[this, path] { return configuredPath ? configuredPath : path; },
                                           [format] { return format; }, home.path()});
    }
    std::filesystem::path defaultFile(const std::string& extension) const {
        return home.path() / "Vestril" / ("Vestril_inputs." + extension);
    }

    testsupport::TemporaryFolder home;
    // The managers are never handed this recorder. It lives as long as the fixture, so an empty
    // list of entries means that nothing has been logged since the test began.
    test::LogRecorder recorder;
    std::optional<std::string> configuredPath;
};

const std::string defaultPathLine(const std::filesystem::path& file) {
    return "Setting input file path to " + file.string() +
           " since no file path was specified in the configuration file";
}

TEST_F(InputVariableManagerTest, WritesEveryValueAsPrettyJsonInTheDefaultFileLoggingItsPathOnce) {
    InputVariableManager inputs = manager();
    inputs.setValue("name", "Ada");
    inputs.save();
    // Set after "name" but expected before it in the file: the keys don't come in the order of
    // setting, and an uppercase T sorts before a lowercase n.
    inputs.setValue("TERMS", std::vector<bool>{false, true});
    inputs.save();
    inputs.save();

    const std::filesystem::path file = defaultFile("json");
    EXPECT_EQ(contentOf(file), "{\n  \"TERMS\": [\n    false,\n    true\n  ],\n  \"name\": \"Ada\"\n}\n");
    EXPECT_EQ(modeOf(file), 0600U);
    EXPECT_EQ(modeOf(file.parent_path()), 0700U);
    // The two saves that had changes to write both went to the default file, yet its path is
    // logged a single time.
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{{LogLevel::info, defaultPathLine(file)}}));
}

TEST_F(InputVariableManagerTest, WritesAnXmlPropertyListInTheDefaultPlistFile) {
    InputVariableManager inputs = manager(Format::PLIST);
    inputs.setValue("country", "France");
    inputs.setValue("TERMS", std::vector<bool>{true});
    inputs.save();
    EXPECT_EQ(contentOf(defaultFile("plist")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n<dict>\n\t<key>TERMS</key>\n\t<array>\n\t\t<true/>\n\t</array>\n"
              "\t<key>country</key>\n\t<string>France</string>\n</dict>\n</plist>\n");
}

TEST_F(InputVariableManagerTest, WithoutChangesNothingIsWritten) {
    InputVariableManager inputs = manager();
    inputs.save();
    EXPECT_FALSE(std::filesystem::exists(defaultFile("json")));
    // The default path is not announced either when there is nothing to write.
    EXPECT_TRUE(recorder.entries().empty());
    // The service takes a pointer to the manager, so inputs is declared first and is destroyed
    // last.
    InputVariablesAppDelegateService service(&inputs);
    service.applicationWillTerminate(AppNotification{"applicationWillTerminate"});
    EXPECT_FALSE(std::filesystem::exists(defaultFile("json")));
}

TEST_F(InputVariableManagerTest, TheTerminationServiceSavesTheChanges) {
    InputVariableManager inputs = manager();
    inputs.setValue("name", "Ada");
    InputVariablesAppDelegateService service(&inputs);
    service.applicationWillTerminate(AppNotification{"applicationWillTerminate"});
    EXPECT_EQ(contentOf(defaultFile("json")), "{\n  \"name\": \"Ada\"\n}\n");
    EXPECT_FALSE(inputs.hasUncommittedChanges());
}

TEST_F(InputVariableManagerTest, AConfiguredPathIsUsedAsGivenAndTheDefaultFolderIsStillMade) {
    // The name has no extension, which shows that the format adds none to a configured path.
    const std::string path = (home.path() / "answers").string();
    InputVariableManager inputs = manager(Format::JSON, path);
    inputs.setValue("name", "Ada");
    inputs.save();
    EXPECT_EQ(contentOf(path), "{\n  \"name\": \"Ada\"\n}\n");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "Vestril"));
    // The line about the input file path belongs to the default file, so a configured path leaves
    // the log empty.
    EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(InputVariableManagerTest, AFailedWriteIsLoggedAndTriedAgainAtTheNextSave) {
    // The folder "missing" does not exist, and a save makes no parent folders for a configured
    // path, so opening the file fails.
    configuredPath = (home.path() / "missing" / "answers.json").string();
    InputVariableManager inputs = manager();
    inputs.setValue("name", "Ada");
    inputs.save();
    ASSERT_EQ(recorder.entries().size(), 1U);
    EXPECT_EQ(recorder.entries()[0],
              (test::LogRecorder::Entry{LogLevel::warning, "Input file: Could not write " + *configuredPath +
                                                               ": No such file or directory"}));
    // The failed save must leave the changes marked as uncommitted. The next save below depends on
    // it, as no value is set in between.
    EXPECT_TRUE(inputs.hasUncommittedChanges());

    std::filesystem::create_directory(home.path() / "missing");
    inputs.save();
    EXPECT_EQ(contentOf(*configuredPath), "{\n  \"name\": \"Ada\"\n}\n");
    EXPECT_FALSE(inputs.hasUncommittedChanges());
}

TEST_F(InputVariableManagerTest, ADefaultFolderThatCannotBeMadeIsLogged) {
    // Built by hand because manager() passes a home folder that exists. Here the home itself is
    // absent, and only the last folder of the path would be made, so making "Vestril" fails.
    InputVariableManager inputs(InputVariableManager::Settings{
        [] { return std::optional<std::string>(); }, [] { return Format::JSON; }, home.path() / "nowhere"});
    inputs.checkForDefaultDirectory();
    const std::string folder = (home.path() / "nowhere" / "Vestril").string();
    EXPECT_EQ(recorder.entries(), (std::vector<test::LogRecorder::Entry>{
                                      {LogLevel::warning, "Input file: couldn't create directory at " +
                                                              folder + ": No such file or directory"}}));
}

TEST_F(InputVariableManagerTest, SecretNamesNeverReachTheFile) {
    InputVariableManager inputs = manager();
    inputs.setValue("passcode", "hunter2");
    inputs.markSecret("passcode");
    // One value is set before the name is marked and one after it, so marking has to hide a value
    // that is already stored as well as those that follow.
    inputs.setValue("passcode", "hunter3");
    inputs.setValue("name", "Ada");
    inputs.save();
    const std::string content = contentOf(defaultFile("json"));
    EXPECT_EQ(content, "{\n  \"name\": \"Ada\"\n}\n");
}

TEST_F(InputVariableManagerTest, WritesAndSavesFromManyThreadsLoseNothing) {
    InputVariableManager inputs = manager();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&inputs, thread] {
            for (int index = 0; index < 50; ++index) {
                // The thread number and the index make each name distinct: 4 threads with 50 names
                // each give 200 variables, and none overwrites another.
                inputs.setValue("v" + std::to_string(thread) + "-" + std::to_string(index), "x");
                if (index % 10 == 0) {
                    inputs.save();
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Saves made by the threads may have written only part of the variables. This one runs after
    // the joins, so the file must now hold them all.
    inputs.save();
    EXPECT_EQ(inputs.variables().size(), 200U);
    const std::string content = contentOf(defaultFile("json"));
    // Each of the 200 variables takes a line, and the two braces take one each, which makes 202
    // line ends.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 202);
}

} // namespace
} // namespace vestril::app

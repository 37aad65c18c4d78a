/*
 * Tests where install-completion-script puts its script, what it prints and how it fails. The
 * tests set the shell and prepare folders, run the command in this process, then compare status,
 * both streams and the files on disk. Expected texts hold placeholders that the fixture's expand
 * turns into the folders of the current test. The folders present before the run decide which
 * place is chosen, so they have to be made first.
 */
#include "programs/vesk-notifier/tests/CommandTestSupport.h"

#include <fstream>
#include <sstream>

namespace vestril::notifier {
namespace {

namespace fs = std::filesystem;
using test::Outcome;

const std::string address = "https://zsh.sourceforge.io/Doc/Release/Completion-System.html";
// Start of the expected message when no shell or folder suits, and when the script cannot be
// written.
const std::string failurePrefix = "Error while installating the completion script. ";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string installedContentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Every file below a folder, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    // The folder must exist, since the iterator throws otherwise. Folders found below it are
    // passed over, so an empty folder leaves no trace in the result.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    // The iteration order of a folder is unspecified; sorting makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

class InstallCompletionScriptTest : public test::CommandTest {
protected:
    // Puts the folders of this test in place of "{home}" and "{system}" (the bash-completion folder).
    std::string expand(std::string text, std::optional<fs::path> homeFolder = std::nullopt) const {
        // Without homeFolder the fixture's own home is used. A test that points the tool at
        // another folder passes that one.
        const std::pair<std::string, std::string> placeholders[] = {
            {"{home}", homeFolder.value_or(home()).string()},
            {"{system}", m_environment.bashCompletionDirectory.string()},
        };
        for (const auto& [placeholder, value] : placeholders) {
            // The search goes on behind the inserted value, so a value that itself held a
            // placeholder could not cause an endless loop. With "/tmp/h" as the home, "{home}/a"
            // becomes "/tmp/h/a" and the search resumes at position 6.
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + value.size())) {
                text.replace(at, placeholder.size(), value);
            }
        }
        return text;
    }
};

TEST_F(InstallCompletionScriptTest, InstallsWhereTheShellLooks) {
    struct Case {
        const char* label;
        std::optional<std::string> shell;
        // A parent must come before its child, because create_directory makes one level at a time:
        // ".oh-my-zsh" first, then ".oh-my-zsh/completions".
        std::vector<std::string> folders; // made in the home folder first
        bool systemBashCompletionFolder;
        std::string out;
        std::vector<std::string> files; // in the home folder afterwards
        std::string scriptStart;
    };
    // The shell may lie in different folders: /bin/bash and /usr/local/bin/bash are both taken as
    // bash. With .oh-my-zsh and .zsh both present, Oh My Zsh wins. A completion folder that is
    // missing adds one line to the output and is made.
    const std::vector<Case> cases{
        {"bash without its folder",
         "/bin/bash",
         {},
         false,
         "Bash detected. Installing the completion script at {home}/.bash_completions/kestl.bash\n"
         "Bash completion directory not found. Creating it at {home}/.bash_completions...\n"
         "Re/Installed completion script.\n",
         {".bash_completions/kestl.bash"},
         "# bash completion for vesk-notifier\n"},
        {"bash with its folder",
         "/usr/local/bin/bash",
         {".bash_completions"},
         false,
         "Bash detected. Installing the completion script at {home}/.bash_completions/kestl.bash\n"
         "Re/Installed completion script.\n",
         {".bash_completions/kestl.bash"},
         "# bash completion for vesk-notifier\n"},
        {"Oh My Zsh before Zsh",
         "/bin/zsh",
         {".oh-my-zsh", ".zsh"},
         false,
         "Oh My Zsh detected. Installing the completion script at {home}/.oh-my-zsh/completions/_kestl\n"
         "Oh My Zsh completion directory not found. Creating it at {home}/.oh-my-zsh/completions...\n"
         "Re/Installed completion script.\n",
         {".oh-my-zsh/completions/_kestl"},
         "#compdef vesk-notifier\n"},
        {"Oh My Zsh with its completions folder",
         "/usr/bin/zsh",
         {".oh-my-zsh", ".oh-my-zsh/completions"},
         false,
         "Oh My Zsh detected. Installing the completion script at {home}/.oh-my-zsh/completions/_kestl\n"
         "Re/Installed completion script.\n",
         {".oh-my-zsh/completions/_kestl"},
         "#compdef vesk-notifier\n"},
        {"Zsh",
         "/bin/zsh",
         {".zsh"},
         false,
         "Zsh detected. Installing the completion script at {home}/.zsh/completion/kestl.sh\n"
         "Zsh completion directory not found. Creating it at {home}/.zsh/completion...\n"
         "Re/Installed completion script.\n",
         {".zsh/completion/kestl.sh"},
         "#compdef vesk-notifier\n"},
    };
    for (const auto& testCase : cases) {
        // A folder for each case, since files left by one case would change the output and the
        // file list of the next.
        const test::TemporaryFolder folder;
        m_environment.homeDirectory = folder.path();
        m_environment.shell = testCase.shell;
        for (const auto& made : testCase.folders) {
            fs::create_directory(folder.path() / made);
        }

        const Outcome outcome = run({"install-completion-script"});
        EXPECT_EQ(outcome.status, 0) << testCase.label << ": " << outcome.err;
        // The case's folder is passed because home() still gives the fixture's folder, which this
        // test does not use.
        EXPECT_EQ(outcome.out, expand(testCase.out, folder.path())) << testCase.label;
        EXPECT_EQ(outcome.err, "") << testCase.label;
        // The list must match in full, so a temporary file left beside the script would fail here.
        EXPECT_EQ(filesBelow(folder.path()), testCase.files) << testCase.label;
        // Guards the call of front() below, which needs at least one entry.
        ASSERT_FALSE(testCase.files.empty());
        // Searching backwards from position 0 can match at the very start only, so 0 means that
        // the script begins with scriptStart.
        EXPECT_EQ(installedContentOf(folder.path() / testCase.files.front()).rfind(testCase.scriptStart, 0),
                  0U)
            << testCase.label;
    }
}

TEST_F(InstallCompletionScriptTest, PrefersTheSystemBashCompletionFolder) {
    // The fixture sets this path without making the folder. Its existence alone makes the
    // difference to the plain bash case, as the shell is still /bin/bash.
    fs::create_directory(m_environment.bashCompletionDirectory);
    const Outcome outcome = run({"install-completion-script"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              expand("Bash Completion detected. Installing the completion script at {system}/_kestl\n"
                     "Re/Installed completion script.\n"));
    EXPECT_EQ(filesBelow(m_environment.bashCompletionDirectory), std::vector<std::string>{"_kestl"});
    // The script goes to one place: nothing may be put in the home folder as well.
    EXPECT_TRUE(filesBelow(home()).empty());
}

TEST_F(InstallCompletionScriptTest, ReinstallingReplacesTheScript) {
    // The first installation provides the content that the second one has to restore.
    ASSERT_EQ(run({"install-completion-script"}).status, 0);
    const fs::path script = home() / ".bash_completions" / "kestl.bash";
    const std::string installed = installedContentOf(script);
    // The temporary stream truncates the script and closes it at the end of the statement, so
    // "stale" is on disk before the next run.
    std::ofstream(script) << "stale";

    const Outcome outcome = run({"install-completion-script"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The folder remains from the first run, so the line about creating it is gone and the one
    // about the script found takes its place.
    EXPECT_EQ(
        outcome.out,
        expand("Bash detected. Installing the completion script at {home}/.bash_completions/kestl.bash\n"
               "Completion script found. Re-installing it...\n"
               "Re/Installed completion script.\n"));
    EXPECT_EQ(filesBelow(home()), std::vector<std::string>{".bash_completions/kestl.bash"});
    // Equality shows that the old text was replaced and not added to.
    EXPECT_EQ(installedContentOf(script), installed);
}

TEST_F(InstallCompletionScriptTest, FailsWithTheExactTextsAndStatus1) {
    struct Case {
        const char* label;
        std::optional<std::string> shell;
        std::string err;
    };
    // An unset and an empty shell are treated alike. The name has to match as a whole, so "zsh5"
    // is not zsh. Fish and a zsh without its folders get a message that also points to the
    // documentation.
    const std::vector<Case> cases{
        {"no shell", std::nullopt, failurePrefix + "Unable to find the preferred shell\n"},
        {"an empty shell", "", failurePrefix + "Unable to find the preferred shell\n"},
        {"an unknown shell", "/bin/tcsh", failurePrefix + "Unable to find the preferred shell\n"},
        {"a shell named like zsh", "/bin/zsh5", failurePrefix + "Unable to find the preferred shell\n"},
        {"fish", "/usr/bin/fish",
         failurePrefix + "Unable to find the preferred shell. Please refer to " + address + "\n"},
        {"zsh with neither folder", "/bin/zsh",
         failurePrefix + "Unable to find Oh My Zsh or Zsh directory. Please refer to " + address + "\n"},
    };
    for (const auto& testCase : cases) {
        // The cases can share one home folder because each of them has to leave it empty.
        m_environment.shell = testCase.shell;
        const Outcome outcome = run({"install-completion-script"});
        EXPECT_EQ(outcome.status, 1) << testCase.label;
        EXPECT_EQ(outcome.out, "") << testCase.label;
        EXPECT_EQ(outcome.err, testCase.err) << testCase.label;
        EXPECT_TRUE(fs::is_empty(home())) << testCase.label << ": nothing is made";
    }
}

TEST_F(InstallCompletionScriptTest, AScriptThatCannotBeWrittenIsAFailure) {
    // The script is written beside its place first; a folder there keeps it from being written.
    fs::create_directories(home() / ".bash_completions" / "kestl.bash.partial");
    const Outcome outcome = run({"install-completion-script"});
    EXPECT_EQ(outcome.status, 1);
    // The folder already exists, so no line tells of creating it, and the closing success line is
    // absent because the write failed.
    EXPECT_EQ(
        outcome.out,
        expand("Bash detected. Installing the completion script at {home}/.bash_completions/kestl.bash\n"));
    EXPECT_EQ(outcome.err,
              expand(failurePrefix + "Unable to write the script at {home}/.bash_completions/kestl.bash\n"));
    // A failed write must not leave anything under the script's final name.
    EXPECT_FALSE(fs::exists(home() / ".bash_completions" / "kestl.bash"));
}

TEST_F(InstallCompletionScriptTest, AFolderThatCannotBeMadeEndsTheCommandWithItsError) {
    // The home folder itself does not exist here. The command makes just the last level, so
    // creating .bash_completions inside it fails.
    m_environment.homeDirectory = home() / "missing";
    const Outcome outcome = run({"install-completion-script"});
    EXPECT_EQ(outcome.status, 1);
    // Both lines are printed before the attempt, so they appear although the folder could not be
    // made.
    EXPECT_EQ(
        outcome.out,
        expand(
            "Bash detected. Installing the completion script at {home}/missing/.bash_completions/kestl.bash\n"
            "Bash completion directory not found. Creating it at {home}/missing/.bash_completions...\n"));
    // The wording of the error comes from the system, so the test looks for the path alone.
    EXPECT_NE(outcome.err.find(expand("{home}/missing/.bash_completions")), std::string::npos) << outcome.err;
    // The missing home folder must not have been made along the way.
    EXPECT_FALSE(fs::exists(home() / "missing"));
}

} // namespace
} // namespace vestril::notifier

/*
 * Checks the installed completion scripts by what the shells make of them. Both tests go through
 * the fixture's install, which runs the real command and gives the path of the script. The bash
 * script is then sourced in a real bash and asked for completions, so bash must be on the search
 * path. The zsh script is searched for expected text and, where zsh is found, parsed by it.
 */
#include "programs/vesk-notifier/tests/CommandTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <sstream>

namespace vestril::notifier {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file cannot be opened, so a missing script shows up as text that
// is not found.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Installs the script for the given shell in the test's home folder and gives its path.
class CompletionScriptTest : public test::CommandTest {
protected:
    fs::path install(const std::string& shell, const std::string& layoutFolder, const fs::path& script) {
        m_environment.shell = shell;
        // The zsh installation needs its folder to exist beforehand, while the bash one makes its
        // own. An empty layoutFolder therefore means that nothing is prepared.
        if (!layoutFolder.empty()) {
            fs::create_directory(home() / layoutFolder);
        }
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(run({"install-completion-script"}).status, 0);
        return home() / script;
    }

    // What bash offers for the words typed so far, the last one being completed.
    static QStringList bashCompletions(const fs::path& script, const QStringList& words) {
        // The single quotes keep an empty word as an element of its own and hold words with blanks
        // together. A word must not contain a single quote itself.
        QStringList quoted;
        for (const auto& word : words) {
            quoted.append(QStringLiteral("'") + word + QStringLiteral("'"));
        }
        // Plays the part of bash's completion: for the words "vesk-notifier" and "t" it sets
        // COMP_WORDS=('vesk-notifier' 't') and COMP_CWORD=1, then calls the function directly. The
        // registration is printed to standard error to keep it apart from the completions.
        const QString program =
            QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _vesk_notifier; "
                           "printf '%s\\n' \"${COMPREPLY[@]}\"; complete -p vesk-notifier >&2")
                .arg(QString::fromStdString(script.string()), quoted.join(u' '))
                .arg(words.size() - 1);
        QProcess bash;
        bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), program});
        bash.waitForFinished(10000);
        // The whole of standard error must be this one line, so a complaint from bash about the
        // script fails the test as well.
        EXPECT_EQ(QString::fromUtf8(bash.readAllStandardError()).trimmed(),
                  QStringLiteral("complete -F _vesk_notifier vesk-notifier"));
        // With no completions printf still prints one blank line; skipping empty parts turns that
        // into an empty list.
        return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(CompletionScriptTest, TheBashScriptCompletesTheCommandLine) {
    const fs::path script = install("/bin/bash", "", ".bash_completions/kestl.bash");
    struct Case {
        QStringList words;
        QStringList completions;
    };
    const QString tool = QStringLiteral("vesk-notifier");
    // Completions match by prefix: "inst" gives installing and installed but not notInstalled.
    // "in" gives nothing, although install-completion-script begins with it, because that command
    // stays hidden.
    const std::vector<Case> cases{
        {{tool, QString()},
         {QStringLiteral("monitor"), QStringLiteral("trigger"), QStringLiteral("-h"),
          QStringLiteral("--help"), QStringLiteral("--version")}},
        {{tool, QStringLiteral("t")}, {QStringLiteral("trigger")}},
        {{tool, QStringLiteral("in")}, {}},
        {{tool, QStringLiteral("monitor"), QStringLiteral("-s"), QString()},
         {QStringLiteral("notInstalled"), QStringLiteral("installing"), QStringLiteral("installed"),
          QStringLiteral("failed")}},
        {{tool, QStringLiteral("monitor"), QStringLiteral("Safari"), QStringLiteral("--state"),
          QStringLiteral("inst")},
         {QStringLiteral("installing"), QStringLiteral("installed")}},
        {{tool, QStringLiteral("monitor"), QStringLiteral("Safari"), QStringLiteral("--")},
         {QStringLiteral("--help"), QStringLiteral("--state")}},
        {{tool, QStringLiteral("trigger"), QStringLiteral("-")},
         {QStringLiteral("-h"), QStringLiteral("--help")}},
        // A flag takes no value: what follows it completes as usual.
        {{tool, QStringLiteral("monitor"), QStringLiteral("--help"), QString()},
         {QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-s"), QStringLiteral("--state")}},
    };
    for (const auto& testCase : cases) {
        QStringList completions = bashCompletions(script, testCase.words);
        QStringList expected = testCase.completions;
        // Both lists are sorted, so the order in which the script offers its words does not
        // matter.
        completions.sort();
        expected.sort();
        EXPECT_EQ(completions, expected) << testCase.words.join(u' ').toStdString();
    }
}

TEST_F(CompletionScriptTest, TheZshScriptDescribesTheVisibleCommands) {
    const std::string script = contentOf(install("/bin/zsh", ".zsh", ".zsh/completion/kestl.sh"));
    // Each piece must occur somewhere in the script; their order and the text between them are not
    // checked.
    for (const std::string line : {
             "#compdef vesk-notifier\n",
             "'(-h --help)'{-h,--help}'[Print this help message and exit]' \\\n",
             "'(--version)'--version'[Display program version information and exit]' \\\n",
             "'monitor:Send an update for a monitor installation state'",
             "'trigger:Send a custom trigger event to execute one or more ActionSets'",
             "'(-s --state)'{-s+,--state=}'[The monitor installation state]:value:(notInstalled installing "
             "installed failed)'",
             "':The monitor name: '",
             "':The custom trigger name: '",
             "compdef _vesk_notifier vesk-notifier",
         }) {
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
    }
    // The hidden command must not be given away by the script.
    EXPECT_EQ(script.find("install-completion-script"), std::string::npos);

    // Where zsh is at hand, it must read the script.
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    if (!zsh.isEmpty()) {
        QProcess check;
        // With -n zsh parses the script without running it, so this finds syntax errors only.
        check.start(zsh, {QStringLiteral("-n"),
                          QString::fromStdString((home() / ".zsh/completion/kestl.sh").string())});
        ASSERT_TRUE(check.waitForFinished(10000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
}

} // namespace
} // namespace vestril::notifier

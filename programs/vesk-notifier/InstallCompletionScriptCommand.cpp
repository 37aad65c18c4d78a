/*
 * Works out which completion folder suits the user's shell and writes the generated script there.
 * addTo must come before run, because it stores the root command and the choices that the script
 * is generated from, and the root must outlive this object's use. run first picks a layout and
 * then installs into it; the steps below it report failure by throwing, and run turns that into a
 * message and a status.
 */
#include "programs/vesk-notifier/InstallCompletionScriptCommand.h"

#include "programs/vesk-notifier/RuntimeError.h"

#include <fstream>
#include <utility>

namespace vestril::notifier {

namespace {

namespace fs = std::filesystem;

// none stands for a missing SHELL as well as for a name not listed here. fish is recognised but
// has no layout, so it ends in an error that carries the manual address.
enum class DetectedShell { none, zsh, bash, fish };

// The last non-empty part of SHELL, split at "/".
DetectedShell detectShell(const std::optional<std::string>& shell) {
    if (!shell) {
        return DetectedShell::none;
    }
    std::string last;
    std::size_t start = 0;
    // For "/bin/zsh" the parts are "", "bin" and "zsh", and the last one wins. At the final part
    // find returns npos, which min cuts to the length 8; start then becomes 9 and the loop ends.
    // Empty parts are passed over, so "/bin/zsh/" gives "zsh" too.
    while (start <= shell->size()) {
        const std::size_t end = std::min(shell->find('/', start), shell->size());
        if (end > start) {
            last = shell->substr(start, end - start);
        }
        start = end + 1;
    }
    if (last == "zsh") {
        return DetectedShell::zsh;
    }
    if (last == "bash") {
        return DetectedShell::bash;
    }
    if (last == "fish") {
        return DetectedShell::fish;
    }
    return DetectedShell::none;
}

// Starts with the full stop that ends the sentence before it, so the messages it is added to carry
// none.
std::string referral() {
    return std::string(". Please refer to ") + InstallCompletionScriptCommand::manualInstallationAddress;
}

// Written whole: a script that cannot be written completely is not left behind half-written.
void writeScript(const fs::path& path, const std::string& script) {
    // The temporary file lies beside the target, as in "_kestl.partial", so the rename stays
    // within one folder.
    const fs::path partial = fs::path(path).concat(".partial");
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << script;
        // Closing flushes the buffered text, so the check below also sees an error that appears
        // only then, besides a failed open or write.
        file.close();
        if (file) {
            std::error_code renameError;
            fs::rename(partial, path, renameError);
            if (!renameError) {
                return;
            }
        }
    }
    // A failed removal is ignored so that the user gets the error about the script itself.
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw RuntimeError::completionScriptInstallation("Unable to write the script at " + path.string());
}

} // namespace

CLI::App* InstallCompletionScriptCommand::addTo(CLI::App& root, CompletionScript::ValueChoices choices) {
    m_root = &root;
    m_choices = std::move(choices);
    CLI::App* command = root.add_subcommand("install-completion-script",
                                            "Install vesk-notifier completion script in the right directory");
    // The empty group also keeps this command out of the script it installs, since
    // visibleSubcommands skips such commands.
    command->group("");
    command->footer(std::string("See ") + manualInstallationAddress);
    return command;
}

// Nothing is printed on out until a layout has been found. Besides the tool's own errors, the
// folder checks and changes can throw filesystem_error; other exceptions pass through to the
// caller.
int InstallCompletionScriptCommand::run(std::ostream& out, std::ostream& err) const {
    try {
        const CompShell layout = detectLayout();
        out << layout.name << " detected. Installing the completion script at "
            << layout.completionScript.string() << '\n';
        installScript(layout, out);
        return 0;
    } catch (const RuntimeError& error) {
        err << error.description() << '\n';
    } catch (const fs::filesystem_error& error) {
        err << error.what() << '\n';
    }
    return 1;
}

CompShell InstallCompletionScriptCommand::detectLayout() const {
    const fs::path& home = m_environment.homeDirectory;
    switch (detectShell(m_environment.shell)) {
    case DetectedShell::none:
        throw RuntimeError::completionScriptInstallation("Unable to find the preferred shell");
    case DetectedShell::zsh:
        // Oh My Zsh is tried first, so it wins when both folders exist.
        if (fs::is_directory(home / ".oh-my-zsh")) {
            return CompShell::ohMyZsh(home);
        }
        if (fs::is_directory(home / ".zsh")) {
            return CompShell::zsh(home);
        }
        throw RuntimeError::completionScriptInstallation("Unable to find Oh My Zsh or Zsh directory" +
                                                         referral());
    case DetectedShell::bash:
        if (fs::is_directory(m_environment.bashCompletionDirectory)) {
            return CompShell::bashCompletion(m_environment.bashCompletionDirectory);
        }
        // The fallback needs no check here, because installScript creates the folder in the home
        // directory if it is missing.
        return CompShell::bash(home);
    case DetectedShell::fish:
        break;
    }
    throw RuntimeError::completionScriptInstallation("Unable to find the preferred shell" + referral());
}

void InstallCompletionScriptCommand::installScript(const CompShell& layout, std::ostream& out) const {
    if (!fs::exists(layout.completionsDirectory)) {
        out << layout.name << " completion directory not found. Creating it at "
            << layout.completionsDirectory.string() << "...\n";
        // Its parent is the layout's own folder, or the home folder: nothing else is made.
        fs::create_directory(layout.completionsDirectory);
    }
    if (fs::exists(layout.completionScript)) {
        out << "Completion script found. Re-installing it...\n";
        fs::remove(layout.completionScript);
    }
    // The layout's shell picks the script language, and its path only the place.
    writeScript(layout.completionScript, CompletionScript::generate(*m_root, layout.shell, m_choices));
    out << "Re/Installed completion script.\n";
}

} // namespace vestril::notifier

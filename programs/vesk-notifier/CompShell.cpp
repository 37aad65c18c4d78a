/*
 * Builds the four completion layouts by joining paths alone: the disk is not read or changed, so
 * the folders may not exist yet. Which layout fits the user, and whether its folder has to be
 * made, is decided by the caller.
 */
#include "programs/vesk-notifier/CompShell.h"

namespace vestril::notifier {

namespace {

// The script path is derived from the directory, so completionsDirectory stays the parent of
// completionScript. With home /home/u, zsh gives /home/u/.zsh/completion and
// /home/u/.zsh/completion/kestl.sh.
CompShell layout(CompletionScript::Shell shell, std::string name, const std::filesystem::path& directory,
                 const char* fileName) {
    return CompShell{shell, std::move(name), directory, directory / fileName};
}

} // namespace

CompShell CompShell::ohMyZsh(const std::filesystem::path& homeDirectory) {
    return layout(CompletionScript::Shell::zsh, "Oh My Zsh", homeDirectory / ".oh-my-zsh" / "completions",
                  "_kestl");
}

CompShell CompShell::zsh(const std::filesystem::path& homeDirectory) {
    return layout(CompletionScript::Shell::zsh, "Zsh", homeDirectory / ".zsh" / "completion", "kestl.sh");
}

CompShell CompShell::bashCompletion(const std::filesystem::path& bashCompletionDirectory) {
    return layout(CompletionScript::Shell::bash, "Bash Completion", bashCompletionDirectory, "_kestl");
}

CompShell CompShell::bash(const std::filesystem::path& homeDirectory) {
    return layout(CompletionScript::Shell::bash, "Bash", homeDirectory / ".bash_completions", "kestl.bash");
}

} // namespace vestril::notifier

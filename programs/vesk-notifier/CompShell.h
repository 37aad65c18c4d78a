#pragma once

#include "programs/vesk-notifier/CompletionScript.h"

#include <filesystem>
#include <string>

namespace vestril::notifier {

// One place where a shell looks for completion scripts.
struct CompShell {
    CompletionScript::Shell shell;
    // Shown to the user: "Oh My Zsh", "Zsh", "Bash Completion", "Bash".
    std::string name;
    std::filesystem::path completionsDirectory;
    std::filesystem::path completionScript;

    // home/.oh-my-zsh/completions/_kestl
    static CompShell ohMyZsh(const std::filesystem::path& homeDirectory);
    // home/.zsh/completion/kestl.sh
    static CompShell zsh(const std::filesystem::path& homeDirectory);
    // <bash_completion.d>/_kestl
    static CompShell bashCompletion(const std::filesystem::path& bashCompletionDirectory);
    // home/.bash_completions/kestl.bash
    static CompShell bash(const std::filesystem::path& homeDirectory);
};

} // namespace vestril::notifier

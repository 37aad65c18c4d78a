#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <string>
#include <vector>

namespace vestril::notifier {

// Writes the shell-completion script of a command line. CLI11 has no generator of its own; this one walks
// the visible subcommands and their options, so the script follows the command line as it changes.
class CompletionScript {
public:
    enum class Shell { bash, zsh };

    // The values that an option completes to.
    using ValueChoices = std::map<const CLI::Option*, std::vector<std::string>>;

    static std::string generate(const CLI::App& root, Shell shell, const ValueChoices& choices);
};

} // namespace vestril::notifier

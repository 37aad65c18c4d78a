#pragma once

#include "programs/vesk-notifier/CompShell.h"
#include "programs/vesk-notifier/CompletionScript.h"
#include "programs/vesk-notifier/ToolEnvironment.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace vestril::notifier {

// "install-completion-script", left out of the help: puts the tool's completion script where the user's
// shell looks for it.
class InstallCompletionScriptCommand {
public:
    // Where the failures send the user for installing a script by hand.
    static constexpr const char* manualInstallationAddress =
        "https://zsh.sourceforge.io/Doc/Release/Completion-System.html";

    explicit InstallCompletionScriptCommand(const ToolEnvironment& environment)
        : m_environment(environment) {}

    // Adds the hidden subcommand; the script it writes completes the given root command.
    CLI::App* addTo(CLI::App& root, CompletionScript::ValueChoices choices);

    // Prints its steps on out; a failure goes to err and ends with status 1.
    int run(std::ostream& out, std::ostream& err) const;

private:
    CompShell detectLayout() const;
    void installScript(const CompShell& layout, std::ostream& out) const;

    const ToolEnvironment& m_environment;
    const CLI::App* m_root = nullptr;
    CompletionScript::ValueChoices m_choices;
};

} // namespace vestril::notifier

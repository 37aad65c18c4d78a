/*
 * Builds a new parser for each run, lets the three subcommand objects register with it, and after
 * parsing hands control to the one that was named. The subcommand's own result becomes the exit
 * status. A refused command line never reaches a subcommand: the error and the usage go to err and
 * the status is 64.
 */
#include "programs/vesk-notifier/VeskNotifierCommand.h"

#include "Notifier/VeskNotifierVersion.h"
#include "programs/vesk-notifier/InstallCompletionScriptCommand.h"
#include "programs/vesk-notifier/MessageCommands.h"

#include <CLI/CLI.hpp>

#include <utility>

namespace vestril::notifier {

VeskNotifierCommand::VeskNotifierCommand(ToolEnvironment environment)
    : m_environment(std::move(environment)) {}

int VeskNotifierCommand::run(const std::vector<std::string>& arguments, std::ostream& out,
                             std::ostream& err) const {
    CLI::App root("Send notification to Vestril public interface", "vesk-notifier");
    root.set_version_flag("--version", VeskNotifierVersion::current);
    // At most one subcommand, so that a name such as "monitor" after "trigger" stays a name.
    root.require_subcommand(0, 1);

    MonitorUpdateCommand monitor(m_environment);
    CustomTriggerCommand trigger(m_environment);
    InstallCompletionScriptCommand installCompletionScript(m_environment);
    const CLI::App* monitorCommand = monitor.addTo(root);
    const CLI::App* triggerCommand = trigger.addTo(root);
    const CLI::App* installCommand = installCompletionScript.addTo(root, monitor.completionChoices());

    try {
        // CLI11 takes the arguments last first.
        root.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& error) {
        // CLI11 also reports --help and --version by throwing, with exit code 0. Its exit function
        // then prints their text to out and gives 0.
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // Help or version.
            return root.exit(error, out, err);
        }
        err << "Error: " << error.what() << "\n\n" << root.help();
        return usageError;
    }

    if (monitorCommand->parsed()) {
        return monitor.run(out, err);
    }
    if (triggerCommand->parsed()) {
        return trigger.run(out, err);
    }
    if (installCommand->parsed()) {
        return installCompletionScript.run(out, err);
    }
    // Reached when no subcommand was named, which the lower bound of 0 in require_subcommand
    // allows.
    out << root.help();
    return 0;
}

} // namespace vestril::notifier

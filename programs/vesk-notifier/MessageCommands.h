#pragma once

#include "programs/vesk-notifier/CompletionScript.h"
#include "programs/vesk-notifier/ToolEnvironment.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

namespace vestril::notifier {

// "monitor": tells the application the installation state of a monitored application.
class MonitorUpdateCommand {
public:
    explicit MonitorUpdateCommand(const ToolEnvironment& environment) : m_environment(environment) {}

    // Adds the subcommand with its name argument and its state option to the root.
    CLI::App* addTo(CLI::App& root);

    // The four state texts, offered by the completion scripts after the state option.
    CompletionScript::ValueChoices completionChoices() const;

    // "[ name: Safari, state: installed ] com.corvane.vestril.monitorUpdate"
    std::string notificationDescription() const;

    int run(std::ostream& out, std::ostream& err) const;

private:
    const ToolEnvironment& m_environment;
    std::string m_name;
    std::string m_state;
    CLI::Option* m_stateOption = nullptr;
};

// "trigger": fires a named custom trigger in the application.
class CustomTriggerCommand {
public:
    explicit CustomTriggerCommand(const ToolEnvironment& environment) : m_environment(environment) {}

    CLI::App* addTo(CLI::App& root);

    // "[ name: welcome] com.corvane.vestril.customTrigger" (no blank before the bracket).
    std::string notificationDescription() const;

    int run(std::ostream& out, std::ostream& err) const;

private:
    const ToolEnvironment& m_environment;
    std::string m_name;
};

} // namespace vestril::notifier

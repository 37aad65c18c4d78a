#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// The actions that run programs as root through the privileged helper. Every text is read through
// the value plugins, so placeholders are filled when the action runs.

// Runs a command line; its output goes to "Variable" when the command succeeds.
struct ExecuteCommandAction : ActionKind<ExecuteCommandAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ExecuteCommandAction);

    static std::string simpleTypeName() { return "ExecuteCommand"; }

    Key<std::string> command{this, "Command", "", required};
    ResultVariableKey variable{this, "Variable", std::nullopt, optional,
                               ResultVariableWrapper::optionalNameTransform};
};

// Runs the Jamf agent's policies for a trigger name.
struct ExecuteJamfPolicyAction : ActionKind<ExecuteJamfPolicyAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ExecuteJamfPolicyAction);

    static std::string simpleTypeName() { return "ExecuteJamfPolicy"; }

    Key<std::string> name{this, "Name", "", required};
};

// Runs a script file with its arguments (texts only); its output goes to "Variable".
struct ExecuteScriptAction : ActionKind<ExecuteScriptAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ExecuteScriptAction);

    static std::string simpleTypeName() { return "ExecuteScript"; }

    Key<std::string> scriptPath{this, "ScriptPath", "", required};
    Key<std::vector<std::string>> arguments{this, "Arguments", {}, optional};
    ResultVariableKey variable{this, "Variable", std::nullopt, optional,
                               ResultVariableWrapper::optionalNameTransform};
};

} // namespace vestril::config

#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// The kinds of action whose only key is "Condition".

struct AsleepComputerAction : ActionKind<AsleepComputerAction> {
    static std::string simpleTypeName() { return "AsleepComputer"; }
};

struct LogoutUserAction : ActionKind<LogoutUserAction> {
    static std::string simpleTypeName() { return "LogoutUser"; }
};

struct RestartComputerAction : ActionKind<RestartComputerAction> {
    static std::string simpleTypeName() { return "RestartComputer"; }
};

struct ShutdownComputerAction : ActionKind<ShutdownComputerAction> {
    static std::string simpleTypeName() { return "ShutdownComputer"; }
};

// Closes the windows that open-window actions opened.
struct CloseOpenedWindowAction : ActionKind<CloseOpenedWindowAction> {
    static std::string simpleTypeName() { return "CloseOpenedWindow"; }
};

// Writes the input-variables file when the inputs changed since it was last written.
struct SaveInputsAction : ActionKind<SaveInputsAction> {
    static std::string simpleTypeName() { return "SaveInputs"; }
};

// Quits the application, after the action sets of the termination trigger.
struct TerminateAppAction : ActionKind<TerminateAppAction> {
    static std::string simpleTypeName() { return "TerminateApp"; }
};

} // namespace vestril::config

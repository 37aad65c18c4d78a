#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// The kinds of action whose only key is "Condition".

struct AsleepComputerAction : ActionKind<AsleepComputerAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(AsleepComputerAction);

    static std::string simpleTypeName() { return "AsleepComputer"; }
};

struct LogoutUserAction : ActionKind<LogoutUserAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(LogoutUserAction);

    static std::string simpleTypeName() { return "LogoutUser"; }
};

struct RestartComputerAction : ActionKind<RestartComputerAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(RestartComputerAction);

    static std::string simpleTypeName() { return "RestartComputer"; }
};

struct ShutdownComputerAction : ActionKind<ShutdownComputerAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ShutdownComputerAction);

    static std::string simpleTypeName() { return "ShutdownComputer"; }
};

// Closes the windows that open-window actions opened.
struct CloseOpenedWindowAction : ActionKind<CloseOpenedWindowAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(CloseOpenedWindowAction);

    static std::string simpleTypeName() { return "CloseOpenedWindow"; }
};

// Writes the input-variables file when the inputs changed since it was last written.
struct SaveInputsAction : ActionKind<SaveInputsAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(SaveInputsAction);

    static std::string simpleTypeName() { return "SaveInputs"; }
};

// Quits the application, after the action sets of the termination trigger.
struct TerminateAppAction : ActionKind<TerminateAppAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(TerminateAppAction);

    static std::string simpleTypeName() { return "TerminateApp"; }
};

} // namespace vestril::config

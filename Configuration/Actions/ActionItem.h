#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"
#include "Configuration/Actions/CommandActions.h"
#include "Configuration/Actions/ConditionOnlyActions.h"
#include "Configuration/Actions/CopyToClipboardAction.h"
#include "Configuration/Actions/DisplayAlertAction.h"
#include "Configuration/Actions/DisplayNotificationAction.h"
#include "Configuration/Actions/LogAction.h"
#include "Configuration/Actions/NavigateToSlideAction.h"
#include "Configuration/Actions/OpenWindowAction.h"
#include "Configuration/Actions/PlaySoundAction.h"
#include "Configuration/Actions/SendRequestAction.h"
#include "Configuration/Actions/UpdateVariableAction.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KindVariant.h"

namespace vestril::config {

// One entry of an action set's "Actions": the kind named by its "Type" text, with that kind's
// keys read from the same dictionary. The application turns each kind into a runnable action.
// A "Type" that names no kind fails at the action's path, listing the nineteen kinds.
class ActionItem
    : public KindVariant<ActionItem, ActionItemTypeIdentifier, ActionItemProtocol, LogAction,
                         SaveInputsAction, SendRequestAction, DisplayAlertAction, ExecuteCommandAction,
                         ExecuteScriptAction, ExecuteJamfPolicyAction, RestartComputerAction,
                         ShutdownComputerAction, AsleepComputerAction, LogoutUserAction, PlaySoundAction,
                         TerminateAppAction, CopyToClipboardAction, OpenWindowAction, CloseOpenedWindowAction,
                         NavigateToSlideAction, DisplayNotificationAction, UpdateVariableAction> {
public:
    using TypeIdentifier = ActionItemTypeIdentifier;

    using Log = LogAction;
    using SaveInputs = SaveInputsAction;
    using SendRequest = SendRequestAction;
    using DisplayAlert = DisplayAlertAction;
    using ExecuteCommand = ExecuteCommandAction;
    using ExecuteScript = ExecuteScriptAction;
    using ExecuteJamfPolicy = ExecuteJamfPolicyAction;
    using RestartComputer = RestartComputerAction;
    using ShutdownComputer = ShutdownComputerAction;
    using AsleepComputer = AsleepComputerAction;
    using LogoutUser = LogoutUserAction;
    using PlaySound = PlaySoundAction;
    using TerminateApp = TerminateAppAction;
    using CopyToClipboard = CopyToClipboardAction;
    using OpenWindow = OpenWindowAction;
    using CloseOpenedWindow = CloseOpenedWindowAction;
    using NavigateToSlide = NavigateToSlideAction;
    using DisplayNotification = DisplayNotificationAction;
    using UpdateVariable = UpdateVariableAction;

    using KindVariant::KindVariant;

    // Copied, moved, destroyed, compared, decoded and encoded in ActionItem.cpp: a list of actions then
    // calls these, instead of compiling each of them over every kind wherever the list is.
    ActionItem(const ActionItem&);
    ActionItem(ActionItem&&) noexcept;
    ActionItem& operator=(const ActionItem&);
    ActionItem& operator=(ActionItem&&) noexcept;
    ~ActionItem();
    friend bool operator==(const ActionItem& lhs, const ActionItem& rhs);
    static ActionItem decode(const Decoder& decoder);
    static PlistValue encode(const ActionItem& action, const Encoder& encoder);
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::vector<ActionItem>>;

} // namespace vestril::config

#pragma once

#include "Application/Actions/Action.h"
#include "Configuration/Actions/ConditionOnlyActions.h"
#include "Configuration/Actions/CopyToClipboardAction.h"
#include "Configuration/Actions/LogAction.h"
#include "Configuration/Actions/PlaySoundAction.h"
#include "Configuration/Actions/UpdateVariableAction.h"

#include <memory>

namespace vestril::app {

class SimplePasteboard;

namespace Actions {

// Writes its message to the log, at info level.
class Log : public Action<config::LogAction> {
public:
    using Action::Action;
    void execute() override;
};

// Writes the input-variables file when inputs changed since it was last written.
class SaveInputs : public Action<config::SaveInputsAction> {
public:
    using Action::Action;
    void execute() override;
};

// Writes a variable; the built-in placeholders are refused.
class UpdateVariable : public Action<config::UpdateVariableAction> {
public:
    using Action::Action;
    void execute() override;
};

// Plays a sound, reporting as soon as it started.
class PlaySound : public Action<config::PlaySoundAction> {
public:
    using Action::Action;
    void execute() override;
};

// Asks the termination service to quit, past the quit gate; reports at once.
class TerminateApp : public Action<config::TerminateAppAction> {
public:
    using Action::Action;
    void execute() override;
};

// Puts a text on the clipboard.
class CopyToClipboard : public Action<config::CopyToClipboardAction> {
public:
    CopyToClipboard(config::CopyToClipboardAction item, std::shared_ptr<const ActionEnvironment> environment,
                    std::shared_ptr<SimplePasteboard> pasteboard);
    void execute() override;

    const std::shared_ptr<SimplePasteboard>& pasteboard() const { return m_pasteboard; }

private:
    std::shared_ptr<SimplePasteboard> m_pasteboard;
};

} // namespace Actions
} // namespace vestril::app

/*
 * Carries out the small actions that need little more than one call into their environment. Each
 * execute() first stops if the action is refused, then reads its item's values, does its work and
 * reports the outcome once; only the sound action may leave that report to a callback.
 */
#include "Application/Actions/SimpleActions.h"

#include "Application/Actions/SimplePasteboard.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Termination/AppTermination.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Foundation/Utf8.h"

namespace vestril::app::Actions {

void Log::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    log().info(read(item().message));
    report(true);
}

void SaveInputs::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // A missing save function is no failure: the action still reports success.
    if (environment().saveInputs) {
        environment().saveInputs();
    }
    report(true);
}

void UpdateVariable::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    const std::string name = read(item().variable);
    // The name is checked after it has been read, so a variable field that yields a placeholder's
    // name is refused too.
    if (config::enumFromRawText<config::GeneralSectionPlaceholders>(name)) {
        Logger::warning(LogSubject::actions,
                        "Updating placeholders with the 'UpdateVariable' action is not allowed");
        report(false);
        return;
    }
    environment().store->setVariable(name, read(item().newValue), VariableLogging::value);
    report(true);
}

void PlaySound::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    const auto self = shared_from_this();
    // The callback reports once playback has been accepted, and self keeps the action alive for
    // it. A false return is reported below, so playSound must not call back in that case as well.
    const bool playing =
        environment().playSound && environment().playSound(read(item().soundNameOrFilePath),
                                                           [this, self](bool success) { report(success); });
    if (!playing) {
        report(false);
    }
}

void TerminateApp::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    if (environment().termination) {
        environment().termination().terminateApplication();
    }
    report(true);
}

CopyToClipboard::CopyToClipboard(config::CopyToClipboardAction item,
                                 std::shared_ptr<const ActionEnvironment> environment,
                                 std::shared_ptr<SimplePasteboard> pasteboard)
    : Action(std::move(item), std::move(environment)), m_pasteboard(std::move(pasteboard)) {}

void CopyToClipboard::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    const std::string text = read(item().text);
    bool copied = false;
    if (m_pasteboard) {
        m_pasteboard->clearContents();
        // The validity check comes first, so setData is never handed malformed UTF-8. Without a
        // pasteboard, copied stays false and the action fails the same way.
        copied = isValidUtf8(text) && m_pasteboard->setData(text, pasteboardTypeString);
    }
    if (!copied) {
        log().warning("Unable to convert \"" + text + "\" to copy it to the clipboard");
        report(false);
        return;
    }
    if (read(item().log)) {
        Logger::info(LogSubject::actions, "Successfully copied \"" + text + "\" to the clipboard");
    }
    report(true);
}

} // namespace vestril::app::Actions

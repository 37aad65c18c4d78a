/*
 * Implements the two subcommands that send a notification to the application. addTo binds the
 * arguments to members, which CLI11 fills during parsing, so run has to come after the parse and
 * the command object must stay in place until then. run builds a notification from those members
 * and passes it to the shared post function, which prints the outcome and gives the exit status.
 */
#include "programs/vesk-notifier/MessageCommands.h"

#include "Notifier/Core/Messages.h"
#include "Notifier/Core/Notification.h"

namespace vestril::notifier {

namespace {

using core::AppMonitorUpdate;
using core::Notification;

// Makes and posts one notification; "Posted …" only once the bus has it, the failure on standard error.
int post(const ToolEnvironment& environment,
         const Result<Notification, core::SerializationError>& notification, const std::string& postedText,
         const std::string& failureText, std::ostream& out, std::ostream& err) {
    std::string failure;
    // There are two ways to fail: the notification could not be made, or posting it returned an
    // error. An empty result from environment.post means success.
    if (!notification) {
        failure = notification.error().description();
    } else if (const auto postFailure = environment.post(notification.value())) {
        failure = postFailure->description();
    } else {
        out << postedText << '\n';
        return 0;
    }
    // The caller's text, which names the notification, comes first, and the cause goes on its own
    // line.
    err << failureText << ".\n" << failure << '\n';
    return 1;
}

// Both the parser's check and the completion choices use this list, so the shell suggests exactly
// the texts that the parser accepts.
std::vector<std::string> stateTexts() {
    std::vector<std::string> texts;
    for (const auto state : AppMonitorUpdate::allStates) {
        texts.emplace_back(AppMonitorUpdate::text(state));
    }
    return texts;
}

} // namespace

CLI::App* MonitorUpdateCommand::addTo(CLI::App& root) {
    CLI::App* command = root.add_subcommand("monitor", "Send an update for a monitor installation state");
    // CLI11 keeps a reference to m_name and writes to it while parsing.
    command->add_option("name", m_name, "The monitor name")->required();
    // Exact texts, case included.
    m_stateOption = command->add_option("-s,--state", m_state, "The monitor installation state")
                        ->required()
                        ->check(CLI::IsMember(stateTexts()));
    return command;
}

// Call it after addTo: before that the key is a null pointer and matches no option.
CompletionScript::ValueChoices MonitorUpdateCommand::completionChoices() const {
    return {{m_stateOption, stateTexts()}};
}

std::string MonitorUpdateCommand::notificationDescription() const {
    // The state's case name is its text.
    return "[ name: " + m_name + ", state: " + m_state + " ] " +
           std::string(core::NotificationName::monitorUpdate);
}

int MonitorUpdateCommand::run(std::ostream& out, std::ostream& err) const {
    // The text is turned back into a state here because the option is bound to a plain string. The
    // result must be tested before it is dereferenced below.
    const auto state = AppMonitorUpdate::stateFromText(m_state);
    if (!state) {
        // The parser lets only the four texts through.
        err << "Unknown state " << m_state << '\n';
        // Differs from the 1 that post returns, and nothing has been posted at this point.
        return 64;
    }
    // Built once, so the success and failure texts name the notification in the same way.
    const std::string description = notificationDescription();
    return post(m_environment, Notification::monitorUpdate(*state, m_name),
                "Posted monitor update " + description,
                "Error while posting the monitor update notification " + description, out, err);
}

CLI::App* CustomTriggerCommand::addTo(CLI::App& root) {
    CLI::App* command =
        root.add_subcommand("trigger", "Send a custom trigger event to execute one or more ActionSets");
    // Unlike the monitor state, the name is not checked against a list; it only has to be given.
    command->add_option("name", m_name, "The custom trigger name")->required();
    return command;
}

std::string CustomTriggerCommand::notificationDescription() const {
    return "[ name: " + m_name + "] " + std::string(core::NotificationName::customTrigger);
}

// There is nothing to convert first, so a failure here comes from making or posting the
// notification and gives 1.
int CustomTriggerCommand::run(std::ostream& out, std::ostream& err) const {
    const std::string description = notificationDescription();
    return post(m_environment, Notification::customTrigger(m_name), "Posted custom trigger " + description,
                "Error while posting the custom trigger notification " + description, out, err);
}

} // namespace vestril::notifier

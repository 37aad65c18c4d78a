/*
 * Turns a refusal into the text that is logged for it. logLine visits the stored case with a
 * Renderer that has an overload for each alternative, so an alternative added to the variant
 * without one does not compile. Unreadable credentials have a prefix of their own, while the other
 * cases share the one about unmet requirements.
 */
#include "Helper/AdmissionRefusal.h"

#include <cstring>

namespace vestril::helper {
namespace {

const std::string credentialsPrefix = "🛑 Could not read the credentials of the connection. ";
const std::string requirementsPrefix = "🛑 Client does not meet the requirements. ";

std::string process(pid_t pid) {
    return "Process " + std::to_string(pid);
}

} // namespace

std::string AdmissionRefusal::logLine() const {
    struct Renderer {
        std::string operator()(const CredentialsUnreadable& refusal) const {
            // Uses the number stored with the refusal, since errno may have changed by the time
            // the line is written.
            return credentialsPrefix + std::strerror(refusal.errorNumber);
        }
        std::string operator()(const NoLoggedInSession& refusal) const {
            return requirementsPrefix + "User " + std::to_string(refusal.user) + " has no logged-in session.";
        }
        std::string operator()(const ProcessEnded& refusal) const {
            return requirementsPrefix + process(refusal.process) + " ended during the check.";
        }
        std::string operator()(const AdmittedGroupMissing& refusal) const {
            return requirementsPrefix + "The admitted group '" + refusal.group + "' does not exist.";
        }
        std::string operator()(const NotInAdmittedGroup& refusal) const {
            return requirementsPrefix + process(refusal.process) + " connected with group " +
                   std::to_string(refusal.group) + ", not with the admitted group '" + refusal.admittedGroup +
                   "'.";
        }
    };
    return std::visit(Renderer{}, m_case);
}

} // namespace vestril::helper

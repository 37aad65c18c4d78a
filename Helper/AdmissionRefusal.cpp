#include "Helper/AdmissionRefusal.h"

#include <cstring>

namespace vestril::helper {
namespace {

const std::string credentialsPrefix = "🛑 Could not read the credentials of the connection. ";
const std::string requirementsPrefix = "🛑 Client does not meet the requirements. ";

std::string errorText(int errorNumber) {
    return std::strerror(errorNumber);
}

std::string process(pid_t pid) {
    return "Process " + std::to_string(pid);
}

} // namespace

std::string AdmissionRefusal::logLine() const {
    struct Renderer {
        std::string operator()(const CredentialsUnreadable& refusal) const {
            return credentialsPrefix + errorText(refusal.errorNumber);
        }
        std::string operator()(const NoLoggedInSession& refusal) const {
            return requirementsPrefix + "User " + std::to_string(refusal.user) + " has no logged-in session.";
        }
        std::string operator()(const ProcessUnreadable& refusal) const {
            return requirementsPrefix + "The " + refusal.what + " of process " +
                   std::to_string(refusal.process) + " cannot be read: " + errorText(refusal.errorNumber) +
                   ".";
        }
        std::string operator()(const ProcessEnded& refusal) const {
            return requirementsPrefix + process(refusal.process) + " ended during the check.";
        }
        std::string operator()(const AdmittedProgramUnreadable& refusal) const {
            return requirementsPrefix + "The admitted program '" + refusal.program +
                   "' cannot be read: " + errorText(refusal.errorNumber) + ".";
        }
        std::string operator()(const AdmittedProgramUnprotected& refusal) const {
            return requirementsPrefix + "The admitted program '" + refusal.program +
                   "' is not owned by root or is writable by group or others.";
        }
        std::string operator()(const NotAdmittedProgram& refusal) const {
            return requirementsPrefix + "'" + refusal.executable + "' is not the admitted program '" +
                   refusal.program + "'.";
        }
        std::string operator()(const Traced& refusal) const {
            return requirementsPrefix + process(refusal.process) + " is traced by process " +
                   std::to_string(refusal.tracer) + ".";
        }
        std::string operator()(const UnsafeEnvironment& refusal) const {
            return requirementsPrefix + process(refusal.process) + " runs with " + refusal.variable + " set.";
        }
    };
    return std::visit(Renderer{}, m_case);
}

} // namespace vestril::helper

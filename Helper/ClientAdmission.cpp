/*
 * Decides whether the client behind a socket is served, and logs both the request and a refusal.
 * admit reads the peer's credentials, applies the rules of refusalFor and then asks whether the
 * process still runs; the first check that fails gives the reason. The caller receives the process
 * itself when it is admitted, and nullopt otherwise.
 */
#include "Helper/ClientAdmission.h"

#include "Helper/HelperLog.h"
#include "Helper/SessionDirectory.h"

namespace vestril::helper {

ClientAdmission::ClientAdmission(Settings settings, std::shared_ptr<const SessionDirectory> sessions,
                                 std::shared_ptr<HelperLog> log)
    : m_settings(std::move(settings)), m_sessions(std::move(sessions)), m_log(std::move(log)) {}

std::optional<PeerProcess> ClientAdmission::admit(int socket) const {
    auto peer = PeerProcess::ofSocket(socket);
    if (!peer) {
        m_log->write(AdmissionRefusal(AdmissionRefusal::CredentialsUnreadable{peer.error()}).logLine());
        return std::nullopt;
    }
    const PeerCredentials& credentials = peer->credentials();
    // Only for the log: no rule below looks at the path.
    const std::string executable = peer->executablePath();
    m_log->write("Received connection request from app at '" + (executable.empty() ? "Unknown" : executable) +
                 "' (process " + std::to_string(credentials.process) + ", user " +
                 std::to_string(credentials.user) + ", group " + std::to_string(credentials.group) + ")");

    std::optional<AdmissionRefusal> refusal = refusalFor(credentials);
    // Asked after the rules, so that a process that ended while they were being checked is still
    // refused.
    if (!refusal && !peer->isStillRunning()) {
        refusal = AdmissionRefusal::ProcessEnded{credentials.process};
    }
    if (refusal) {
        m_log->write(refusal->logLine());
        return std::nullopt;
    }
    return std::move(*peer);
}

std::optional<AdmissionRefusal> ClientAdmission::refusalFor(const PeerCredentials& credentials) const {
    // With serviceUser 0, a root client passes here without a session and is admitted by the next
    // check. With another service user, root needs a session as well.
    if (credentials.user != m_settings.serviceUser && !m_sessions->hasLoggedInSession(credentials.user)) {
        return AdmissionRefusal::NoLoggedInSession{credentials.user};
    }
    if (credentials.user == 0) {
        return std::nullopt;
    }
    if (!m_settings.admittedGroup) {
        return AdmissionRefusal::AdmittedGroupMissing{m_settings.admittedGroupName};
    }
    if (credentials.group != *m_settings.admittedGroup) {
        return AdmissionRefusal::NotInAdmittedGroup{credentials.process, credentials.group,
                                                    m_settings.admittedGroupName};
    }
    return std::nullopt;
}

} // namespace vestril::helper

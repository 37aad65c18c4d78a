#include "Helper/ClientAdmission.h"

#include "Helper/HelperLog.h"
#include "Helper/SessionDirectory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace vestril::helper {
namespace {

// Variables through which the loader or Qt would run code that is not the application's.
constexpr std::array<std::string_view, 5> unsafeVariables{"LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT",
                                                          "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"};

} // namespace

ClientAdmission::ClientAdmission(Settings settings, std::shared_ptr<const SessionDirectory> sessions,
                                 std::shared_ptr<HelperLog> log)
    : m_settings(std::move(settings)), m_sessions(std::move(sessions)), m_log(std::move(log)) {}

bool ClientAdmission::isValidClient(int socket) const {
    auto peer = PeerProcess::ofSocket(socket);
    if (!peer) {
        m_log->write(AdmissionRefusal(AdmissionRefusal::CredentialsUnreadable{peer.error()}).logLine());
        return false;
    }
    const PeerCredentials& credentials = peer->credentials();
    const ProcessFacts facts = peer->readFacts();
    m_log->write("Received connection request from app at '" +
                 (facts.executablePath.empty() ? std::string("Unknown") : facts.executablePath) +
                 "' (process " + std::to_string(credentials.process) + ", user " +
                 std::to_string(credentials.user) + ")");

    std::optional<AdmissionRefusal> refusal;
    if (!peer->isStillRunning()) {
        refusal = AdmissionRefusal::ProcessEnded{credentials.process};
    } else {
        refusal = refusalFor(credentials, facts);
    }
    if (refusal) {
        m_log->write(refusal->logLine());
        return false;
    }
    return true;
}

std::optional<AdmissionRefusal> ClientAdmission::refusalFor(const PeerCredentials& credentials,
                                                            const ProcessFacts& facts) const {
    if (credentials.user != m_settings.serviceUser && !m_sessions->hasLoggedInSession(credentials.user)) {
        return AdmissionRefusal::NoLoggedInSession{credentials.user};
    }
    if (auto refusal = refusalOfProgram(credentials, facts)) {
        return refusal;
    }
    if (!facts.tracer) {
        return AdmissionRefusal::ProcessUnreadable{credentials.process, "status", facts.tracer.error()};
    }
    if (*facts.tracer != 0) {
        return AdmissionRefusal::Traced{credentials.process, *facts.tracer};
    }
    if (!facts.environmentNames) {
        return AdmissionRefusal::ProcessUnreadable{credentials.process, "environment",
                                                   facts.environmentNames.error()};
    }
    for (const std::string& name : *facts.environmentNames) {
        if (std::find(unsafeVariables.begin(), unsafeVariables.end(), name) != unsafeVariables.end()) {
            return AdmissionRefusal::UnsafeEnvironment{credentials.process, name};
        }
    }
    return std::nullopt;
}

std::optional<AdmissionRefusal> ClientAdmission::refusalOfProgram(const PeerCredentials& credentials,
                                                                  const ProcessFacts& facts) const {
    const std::string program = m_settings.admittedProgram.string();
    struct stat admitted {};
    if (::stat(program.c_str(), &admitted) != 0) {
        return AdmissionRefusal::AdmittedProgramUnreadable{program, errno};
    }
    const bool ownedByTrustedUser = admitted.st_uid == 0 || admitted.st_uid == m_settings.serviceUser;
    if (!S_ISREG(admitted.st_mode) || !ownedByTrustedUser || (admitted.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return AdmissionRefusal::AdmittedProgramUnprotected{program};
    }
    if (!facts.executable) {
        return AdmissionRefusal::ProcessUnreadable{credentials.process, "executable",
                                                   facts.executable.error()};
    }
    // The file itself, not its name: a copy, a link elsewhere or a replaced file is another program.
    if (*facts.executable != FileIdentity{admitted.st_dev, admitted.st_ino}) {
        return AdmissionRefusal::NotAdmittedProgram{facts.executablePath, program};
    }
    return std::nullopt;
}

} // namespace vestril::helper

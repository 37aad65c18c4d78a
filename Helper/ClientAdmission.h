#pragma once

#include "Helper/AdmissionRefusal.h"
#include "Helper/PeerProcess.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace vestril::helper {

class HelperLog;
class SessionDirectory;

// Decides, once per connection, whether its client may ask the helper for anything.
class ClientAdmission {
public:
    struct Settings {
        // The program whose processes are served: by default the installed application.
        std::filesystem::path admittedProgram;
        // The helper's own user. Its own processes gain nothing through it, so they need no session.
        uid_t serviceUser = 0;
    };

    ClientAdmission(Settings settings, std::shared_ptr<const SessionDirectory> sessions,
                    std::shared_ptr<HelperLog> log);

    // Checks the process at the other end of a connected socket, logging what it finds.
    bool isValidClient(int socket) const;

    // The rules alone, over what was read of the client.
    std::optional<AdmissionRefusal> refusalFor(const PeerCredentials& credentials,
                                               const ProcessFacts& facts) const;

private:
    std::optional<AdmissionRefusal> refusalOfProgram(const PeerCredentials& credentials,
                                                     const ProcessFacts& facts) const;

    Settings m_settings;
    std::shared_ptr<const SessionDirectory> m_sessions;
    std::shared_ptr<HelperLog> m_log;
};

} // namespace vestril::helper

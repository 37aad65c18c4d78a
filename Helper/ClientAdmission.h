#pragma once

#include "Helper/AdmissionRefusal.h"
#include "Helper/PeerProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vestril::helper {

class HelperLog;
class SessionDirectory;

// Decides, once per connection, whether its client may ask the helper for anything. The client is the
// installed application when it connected with the group that only that program acquires (it is
// set-group-ID to it), or it runs as root; and its user sits at the computer. Only what the kernel
// recorded at connect() counts, never what the client's process shows of itself afterwards.
class ClientAdmission {
public:
    struct Settings {
        // The group's name, for the logs, and its number (none when the system knows no such group).
        std::string admittedGroupName;
        std::optional<gid_t> admittedGroup;
        // The helper's own user. Its own processes gain nothing through it, so they need no session.
        uid_t serviceUser = 0;
    };

    ClientAdmission(Settings settings, std::shared_ptr<const SessionDirectory> sessions,
                    std::shared_ptr<HelperLog> log);

    // Checks the process at the other end of a connected socket, logging what it finds; the process,
    // held for the life of the connection, when it is admitted.
    std::optional<PeerProcess> admit(int socket) const;

    // The rules alone, over the credentials of the connection.
    std::optional<AdmissionRefusal> refusalFor(const PeerCredentials& credentials) const;

private:
    Settings m_settings;
    std::shared_ptr<const SessionDirectory> m_sessions;
    std::shared_ptr<HelperLog> m_log;
};

} // namespace vestril::helper

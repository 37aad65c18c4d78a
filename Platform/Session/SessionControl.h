#pragma once

#include <optional>
#include <string>

namespace vestril::platform {

// What the system is asked to do for the power and session actions.
enum class SessionRequest { suspend, powerOff, reboot, terminateSession };

// Why the system was not asked, or refused.
struct SessionControlFailure {
    enum class Stage {
        // The request could not be addressed (no session of this process to end).
        addressing,
        // The system did not take the request.
        sending,
    };
    Stage stage = Stage::sending;
    std::string message;
    bool operator==(const SessionControlFailure&) const = default;
};

// The machine's power and the user's session. Tests replace it: they never suspend, power off,
// reboot or log out the machine that runs them.
class SessionControl {
public:
    virtual ~SessionControl() = default;

    // Sends the request without asking the user and without waiting for it to be carried out;
    // none when the system took it.
    virtual std::optional<SessionControlFailure> request(SessionRequest request) = 0;
};

} // namespace vestril::platform

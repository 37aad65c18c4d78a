#pragma once

#include <string>
#include <sys/types.h>
#include <type_traits>
#include <variant>

namespace vestril::helper {

// Why a client is not served. A refusal is logged with its text, then the connection is closed.
class AdmissionRefusal {
public:
    // The kernel gave no credentials for the connection (or no handle on the process).
    struct CredentialsUnreadable {
        int errorNumber = 0;
        bool operator==(const CredentialsUnreadable&) const = default;
    };
    struct NoLoggedInSession {
        uid_t user = 0;
        bool operator==(const NoLoggedInSession&) const = default;
    };
    struct ProcessEnded {
        pid_t process = 0;
        bool operator==(const ProcessEnded&) const = default;
    };
    // The system knows no group of the admitted name: only root's clients can be served.
    struct AdmittedGroupMissing {
        std::string group;
        bool operator==(const AdmittedGroupMissing&) const = default;
    };
    // The process connected with another effective group than the admitted one.
    struct NotInAdmittedGroup {
        pid_t process = 0;
        gid_t group = 0;
        std::string admittedGroup;
        bool operator==(const NotInAdmittedGroup&) const = default;
    };

    using Case = std::variant<CredentialsUnreadable, NoLoggedInSession, ProcessEnded, AdmittedGroupMissing,
                              NotInAdmittedGroup>;

    template <typename C>
    requires std::is_constructible_v<Case, C> AdmissionRefusal(C reason) : m_case(std::move(reason)) {}

    const Case& reason() const { return m_case; }

    // The whole log line of the refusal.
    std::string logLine() const;

    bool operator==(const AdmissionRefusal&) const = default;

private:
    Case m_case;
};

} // namespace vestril::helper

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
    // What the check needs to know of the process: its "executable", "status" or "environment".
    struct ProcessUnreadable {
        pid_t process = 0;
        std::string what;
        int errorNumber = 0;
        bool operator==(const ProcessUnreadable&) const = default;
    };
    struct ProcessEnded {
        pid_t process = 0;
        bool operator==(const ProcessEnded&) const = default;
    };
    struct AdmittedProgramUnreadable {
        std::string program;
        int errorNumber = 0;
        bool operator==(const AdmittedProgramUnreadable&) const = default;
    };
    // Someone besides root (or the helper's own user) could change the admitted program.
    struct AdmittedProgramUnprotected {
        std::string program;
        bool operator==(const AdmittedProgramUnprotected&) const = default;
    };
    struct NotAdmittedProgram {
        std::string executable;
        std::string program;
        bool operator==(const NotAdmittedProgram&) const = default;
    };
    struct Traced {
        pid_t process = 0;
        pid_t tracer = 0;
        bool operator==(const Traced&) const = default;
    };
    // A variable that loads foreign code into the client.
    struct UnsafeEnvironment {
        pid_t process = 0;
        std::string variable;
        bool operator==(const UnsafeEnvironment&) const = default;
    };

    using Case = std::variant<CredentialsUnreadable, NoLoggedInSession, ProcessUnreadable, ProcessEnded,
                              AdmittedProgramUnreadable, AdmittedProgramUnprotected, NotAdmittedProgram,
                              Traced, UnsafeEnvironment>;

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

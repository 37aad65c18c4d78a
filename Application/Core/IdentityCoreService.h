#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace vestril::platform {
class AccountDatabase;
}

namespace vestril::app {

// What the application needs of the account database and of file modes: identities by name,
// administrator membership, and POSIX permissions as three classes of rights.
struct IdentityCoreService {
    IdentityCoreService() = delete;

    enum class IdentityClass { user = 1, group = 2 };

    // A user or a group found by name.
    struct Identity {
        IdentityClass identityClass = IdentityClass::user;
        std::string fullName;
        std::string posixName;
        std::int64_t posixId = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };

    // Why a look-up failed.
    class IdentityError : public std::exception {
    public:
        // The account database failed; its text when it gave one.
        struct CfError {
            std::optional<std::string> description;
            friend bool operator==(const CfError&, const CfError&) = default;
        };
        struct Unhandled {
            std::string text;
            friend bool operator==(const Unhandled&, const Unhandled&) = default;
        };
        struct Conversion {
            std::string from;
            std::string to;
            friend bool operator==(const Conversion&, const Conversion&) = default;
        };
        struct NoIdentityFound {
            friend bool operator==(const NoIdentityFound&, const NoIdentityFound&) = default;
        };
        using Case = std::variant<CfError, Unhandled, Conversion, NoIdentityFound>;

        explicit IdentityError(Case errorCase);
        const Case& errorCase() const { return m_case; }
        // No description at all for a platform error without text.
        const std::optional<std::string>& description() const { return m_description; }
        const char* what() const noexcept override;
        friend bool operator==(const IdentityError& lhs, const IdentityError& rhs) {
            return lhs.m_case == rhs.m_case;
        }

    private:
        Case m_case;
        std::optional<std::string> m_description;
    };

    struct PosixPermissions {
        // One class of rights; the value is the octal digit.
        enum class Permission : int {
            noPermissions = 0,
            read = 4,
            write = 2,
            execute = 1,
            readWrite = 6,
            readExecute = 5,
            writeExecute = 3,
            readWriteExecute = 7,
        };

        class PermissionError : public std::exception {
        public:
            PermissionError(std::int64_t number, std::string target);
            std::int64_t number() const { return m_number; }
            const std::string& target() const { return m_target; }
            const std::string& description() const { return m_description; }
            const char* what() const noexcept override { return m_description.c_str(); }

        private:
            std::int64_t m_number;
            std::string m_target;
            std::string m_description;
        };

        Permission user = Permission::noPermissions;
        Permission group = Permission::noPermissions;
        Permission other = Permission::noPermissions;

        // From a number whose decimal digits are the octal digits of a mode (644 for 0o644).
        // Throws PermissionError for a digit outside 0 to 7, checking user, then group, then other.
        static PosixPermissions fromNumber(std::int64_t number);

        // "rw-r--r--" for 644.
        std::string description() const;

        friend bool operator==(const PosixPermissions&, const PosixPermissions&) = default;
    };
    using Permission = PosixPermissions::Permission;

    // A permission's rights from its octal digit; none outside 0 to 7.
    static std::optional<Permission> permission(int rawValue);
    // "---", "r--", "-w-", "--x", "rw-", "r-x", "-wx", "rwx".
    static std::string description(Permission permission);
    // Read counts 1, write 2, execute 4, summed: the order permissions compare in.
    static int sortOrder(Permission permission);

    // "root" is one without any look-up. Otherwise the user must be a member of the administrators'
    // group: the first group that exists of "admin", "sudo" and "wheel". Throws IdentityError
    // (noIdentityFound when the user or every such group is missing).
    static bool isAdmin(const std::string& userName,
                        const platform::AccountDatabase& accounts = defaultAccounts());

    // A user or group by exact name. Throws IdentityError::NoIdentityFound when there is none.
    static Identity identity(const std::string& name, IdentityClass identityClass,
                             const platform::AccountDatabase& accounts = defaultAccounts());

    static const platform::AccountDatabase& defaultAccounts();
};

// Permissions compare by their sort order, not by their octal digits (declared one by one, as the
// built-in comparisons of the enumeration would win over a three-way one).
bool operator<(IdentityCoreService::Permission lhs, IdentityCoreService::Permission rhs);
bool operator<=(IdentityCoreService::Permission lhs, IdentityCoreService::Permission rhs);
bool operator>(IdentityCoreService::Permission lhs, IdentityCoreService::Permission rhs);
bool operator>=(IdentityCoreService::Permission lhs, IdentityCoreService::Permission rhs);

} // namespace vestril::app

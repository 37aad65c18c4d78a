#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace vestril::helper {

// The helper's own error. The cases keep their order: a case's position is the code under which it
// reaches the application, with `domain` as the error's domain.
class HelperError {
public:
    static constexpr std::string_view domain = "com_corvane_vestril_helper.HelperError";

    // The secret store refused; the text stays in the helper (its logs), the client sees the code.
    struct KeychainError {
        std::string description;
        bool operator==(const KeychainError&) const = default;
    };
    struct Unauthenticated {
        bool operator==(const Unauthenticated&) const = default;
    };
    struct Unknown {
        bool operator==(const Unknown&) const = default;
    };
    // What the operation answered cannot travel as a message: too long, or a text with a null character.
    struct ReplyNotSendable {
        std::string reason;
        bool operator==(const ReplyNotSendable&) const = default;
    };

    using Case = std::variant<KeychainError, Unauthenticated, Unknown, ReplyNotSendable>;

    static HelperError keychainError(std::string description) {
        return HelperError(KeychainError{std::move(description)});
    }
    static HelperError unauthenticated() { return HelperError(Unauthenticated{}); }
    static HelperError unknown() { return HelperError(Unknown{}); }
    static HelperError replyNotSendable(std::string reason) {
        return HelperError(ReplyNotSendable{std::move(reason)});
    }

    const Case& reason() const { return m_case; }
    template <typename C> const C* as() const { return std::get_if<C>(&m_case); }
    int code() const { return static_cast<int>(m_case.index()); }

    // What the client is told: the first three cases read as any error of their type and case.
    std::string description() const;
    // The value as the helper's log lines write it, e.g. keychainError(description: "…").
    std::string debugDescription() const;

    bool operator==(const HelperError&) const = default;

private:
    explicit HelperError(Case reason) : m_case(std::move(reason)) {}

    Case m_case;
};

} // namespace vestril::helper

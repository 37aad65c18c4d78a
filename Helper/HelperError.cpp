/*
 * Gives a HelperError its two texts. description passes on the reason of a ReplyNotSendable and
 * reduces the other cases to domain and code, so the text of a KeychainError appears in
 * debugDescription alone.
 */
#include "Helper/HelperError.h"

namespace vestril::helper {

std::string HelperError::description() const {
    if (const auto* notSendable = as<ReplyNotSendable>()) {
        return "The reply cannot be sent: " + notSendable->reason + ".";
    }
    // The code is the position in Case: a KeychainError reads as error 0, Unknown as error 2.
    return "The operation couldn't be completed. (" + std::string(domain) + " error " +
           std::to_string(code()) + ".)";
}

std::string HelperError::debugDescription() const {
    struct Renderer {
        std::string operator()(const KeychainError& error) const {
            return "keychainError(description: \"" + error.description + "\")";
        }
        std::string operator()(const Unauthenticated&) const { return "unauthenticated"; }
        std::string operator()(const Unknown&) const { return "unknown"; }
        std::string operator()(const ReplyNotSendable& error) const {
            return "replyNotSendable(reason: \"" + error.reason + "\")";
        }
    };
    return std::visit(Renderer{}, m_case);
}

} // namespace vestril::helper

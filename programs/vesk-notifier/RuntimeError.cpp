/*
 * Builds the tool's error with its full message composed up front, so what() only returns stored
 * text.
 */
#include "programs/vesk-notifier/RuntimeError.h"

#include <utility>

namespace vestril::notifier {

namespace {

std::string describe(RuntimeError::Kind kind, const std::string& payload) {
    switch (kind) {
    case RuntimeError::Kind::completionScriptInstallation:
        return "Error while installating the completion script. " + payload;
    }
    return payload;
}

} // namespace

// The description is made from the members, not from the parameter, which has been moved from by
// then. This relies on m_description being declared last.
RuntimeError::RuntimeError(Kind kind, std::string payload)
    : m_kind(kind), m_payload(std::move(payload)), m_description(describe(m_kind, m_payload)) {}

RuntimeError RuntimeError::completionScriptInstallation(std::string text) {
    return RuntimeError(Kind::completionScriptInstallation, std::move(text));
}

} // namespace vestril::notifier

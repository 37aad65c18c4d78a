/*
 * Classifies and words the reasons for which a call gave no output. Both functions look only at
 * the stored variant case.
 */
#include "HelperClient/CommandLineError.h"

#include <cstring>

namespace vestril::commandline {

// A missing file or an unsendable request does not count, since neither says anything about the
// connection.
bool CommandLineError::isConnectionError() const {
    return as<ConnectionFailed>() || as<ConnectionClosed>();
}

std::string CommandLineError::description() const {
    // One overload per alternative of Case: std::visit does not compile when one is lacking, so a
    // new case needs its text here.
    struct Renderer {
        std::string operator()(const Remote& error) const { return error.error.description; }
        std::string operator()(const Helper& error) const { return error.error.description(); }
        std::string operator()(const ConnectionFailed& error) const {
            // The number is an errno value; ECONNREFUSED, for instance, ends the text with
            // "Connection refused".
            return "Unable to connect to the helper at '" + error.socketPath +
                   "': " + std::strerror(error.errorNumber);
        }
        std::string operator()(const ConnectionClosed&) const {
            return "The connection to the helper closed before it replied";
        }
        std::string operator()(const RequestNotSendable& error) const {
            return "The request cannot be sent to the helper: " + error.reason;
        }
        std::string operator()(const MissingFile& error) const {
            return "No file found at '" + error.path + "'";
        }
        std::string operator()(const UnderlyingError& error) const { return error.description; }
        std::string operator()(const Local& error) const { return error.error.description(); }
    };
    return std::visit(Renderer{}, m_case);
}

} // namespace vestril::commandline

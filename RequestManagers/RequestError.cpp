/*
 * Gives the request managers' errors the texts that callers log. RequestError::description picks
 * the text by the case its variant holds, and hands an HTTP status on to
 * NetworkResponse::description, which looks the code up in a fixed table. answerResult also uses
 * that status text as the content of a successful answer without data, so changing a 2xx wording
 * changes what callers receive.
 */
#include "RequestManagers/RequestError.h"

#include "RequestManagers/Overloaded.h"

#include <string_view>

namespace vestril::api {

namespace {

std::string_view statusText(int code) {
    switch (code) {
    case 200:
        return "Success";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "Success and no content";
    case 301:
        return "Moved permanently";
    case 302:
        return "Moved temporarily";
    case 400:
        return "Bad request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Resource not found";
    case 500:
        return "Internal server error";
    case 502:
        return "Bad gateway";
    case 503:
        return "Service unavailable";
    // Codes outside the table still get a text: 418 reads "Status code 418: Unreferenced network
    // error".
    default:
        return "Unreferenced network error";
    }
}

} // namespace

std::string NetworkResponse::description() const {
    return "Status code " + std::to_string(statusCode) + ": " + std::string(statusText(statusCode));
}

std::string RequestError::description() const {
    // std::visit needs a handler for each alternative of the variant, so a new case without one
    // does not compile. The handlers must also agree on std::string as their return type, which is
    // why the literals are wrapped.
    return std::visit(
        Overloaded{
            [](const NetworkResponse& response) { return response.description(); },
            [](const GenericError& error) { return error.localizedDescription; },
            [](const TransportError& error) { return error.message; },
            [](const TokenDecodingError& error) {
                return std::string(error.kind == TokenDecodingError::Kind::missing
                                       ? "The data couldn't be read because it is missing."
                                       : "The data couldn't be read because it isn't in the correct format.");
            },
            [](const DroppedFromTokenQueue&) { return std::string("request dropped: token queue full"); },
            [](const InvalidHeaderField& error) {
                return "The header field '" + error.name + "' holds a character that a header cannot carry";
            },
            [](const InvalidURL& error) { return "Can't make an URL from the path " + error.path; },
            [](const WrongKeyInConfiguration& error) {
                return "There is a wrong key/value pair in the configuration file. " + error.description;
            }},
        m_case);
}

} // namespace vestril::api

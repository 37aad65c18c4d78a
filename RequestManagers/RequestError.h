#pragma once

#include <string>
#include <type_traits>
#include <variant>

namespace vestril::api {

// An answer whose status lies outside 200 to 299 (and the text of any status).
struct NetworkResponse {
    int statusCode = 0;
    // "Status code " + the code + ": " + the status text.
    std::string description() const;
    friend bool operator==(const NetworkResponse&, const NetworkResponse&) = default;
};

// A failure described by its text alone.
struct GenericError {
    std::string localizedDescription = "Undefined error";
    friend bool operator==(const GenericError&, const GenericError&) = default;
};

// What the HTTP client reported: no connection, a time-out, a refused redirect...
struct TransportError {
    int code = 0;
    std::string message;
    friend bool operator==(const TransportError&, const TransportError&) = default;
};

// A token answer that is not a JSON object with the texts "token" and "expires".
struct TokenDecodingError {
    enum class Kind { missing, wrongFormat };
    Kind kind = Kind::wrongFormat;
    friend bool operator==(const TokenDecodingError&, const TokenDecodingError&) = default;
};

// A request pushed out of a full token queue before it could be sent.
struct DroppedFromTokenQueue {
    friend bool operator==(const DroppedFromTokenQueue&, const DroppedFromTokenQueue&) = default;
};

// A header whose name or value cannot go on the wire (a line break would start another field).
struct InvalidHeaderField {
    std::string name;
    friend bool operator==(const InvalidHeaderField&, const InvalidHeaderField&) = default;
};

// The two failures of building a request, named and worded as the application's own error
// cases of the same names, so the application can take them over unchanged.
struct InvalidURL {
    std::string path;
    friend bool operator==(const InvalidURL&, const InvalidURL&) = default;
};
struct WrongKeyInConfiguration {
    std::string description;
    friend bool operator==(const WrongKeyInConfiguration&, const WrongKeyInConfiguration&) = default;
};

// Every failure of the request managers.
class RequestError {
public:
    using Case = std::variant<NetworkResponse, GenericError, TransportError, TokenDecodingError,
                              DroppedFromTokenQueue, InvalidHeaderField, InvalidURL, WrongKeyInConfiguration>;

    RequestError(Case errorCase) : m_case(std::move(errorCase)) {}
    template <class C>
    requires std::is_constructible_v<Case, C> RequestError(C errorCase) : m_case(std::move(errorCase)) {}

    const Case& errorCase() const { return m_case; }
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // The text the caller logs.
    std::string description() const;

    friend bool operator==(const RequestError&, const RequestError&) = default;

private:
    Case m_case;
};

} // namespace vestril::api

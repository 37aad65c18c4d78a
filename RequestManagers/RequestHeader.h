#pragma once

#include "RequestManagers/HTTPMethod.h"

#include <string>
#include <variant>

namespace vestril::api {

// The credential of the "Authorization" field, used as given: a basic credential arrives already
// in the form the server expects, and nothing here encodes it.
struct Authorization {
    struct Basic {
        std::string credential;
        friend bool operator==(const Basic&, const Basic&) = default;
    };
    struct BearerToken {
        std::string token;
        friend bool operator==(const BearerToken&, const BearerToken&) = default;
    };

    static Authorization basic(std::string credential) { return {Basic{std::move(credential)}}; }
    static Authorization bearerToken(std::string token) { return {BearerToken{std::move(token)}}; }

    // "Basic " or "Bearer " followed by the credential or the token.
    std::string value() const;

    std::variant<Basic, BearerToken> kind;
    friend bool operator==(const Authorization&, const Authorization&) = default;
};

// One header of a request.
struct RequestHeader {
    struct Accept {
        Format format;
        friend bool operator==(const Accept&, const Accept&) = default;
    };
    struct ContentType {
        Format format;
        friend bool operator==(const ContentType&, const ContentType&) = default;
    };
    struct Generic {
        std::string name;
        std::string value;
        friend bool operator==(const Generic&, const Generic&) = default;
    };

    static RequestHeader accept(Format format) { return {Accept{format}}; }
    static RequestHeader contentType(Format format) { return {ContentType{format}}; }
    static RequestHeader authorization(Authorization authorization) { return {std::move(authorization)}; }
    static RequestHeader generic(std::string name, std::string value) {
        return {Generic{std::move(name), std::move(value)}};
    }

    std::string fieldName() const;
    std::string fieldValue() const;

    bool isBasicAuthorization() const;

    std::variant<Accept, ContentType, Authorization, Generic> kind;
    friend bool operator==(const RequestHeader&, const RequestHeader&) = default;
};

} // namespace vestril::api

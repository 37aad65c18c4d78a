/*
 * Turns typed headers into the name and value texts that makeURLRequest puts on the wire. Each
 * header holds one of four alternatives, and fieldName and fieldValue both choose by it, so a new
 * alternative needs a handler in each before the code compiles.
 */
#include "RequestManagers/RequestHeader.h"

#include "RequestManagers/Overloaded.h"

namespace vestril::api {

namespace {

std::string applicationType(Format format) {
    return "application/" + std::string(formatText(format));
}

} // namespace

std::string Authorization::value() const {
    // The scheme word and its blank are added here, so the stored credential must not contain them
    // already.
    return std::visit(Overloaded{[](const Basic& basic) { return "Basic " + basic.credential; },
                                 [](const BearerToken& bearer) { return "Bearer " + bearer.token; }},
                      kind);
}

std::string RequestHeader::fieldName() const {
    return std::visit(Overloaded{[](const Accept&) { return std::string("Accept"); },
                                 [](const ContentType&) { return std::string("Content-Type"); },
                                 [](const Authorization&) { return std::string("Authorization"); },
                                 [](const Generic& generic) { return generic.name; }},
                      kind);
}

std::string RequestHeader::fieldValue() const {
    return std::visit(Overloaded{[](const Accept& accept) { return applicationType(accept.format); },
                                 [](const ContentType& type) { return applicationType(type.format); },
                                 [](const Authorization& authorization) { return authorization.value(); },
                                 [](const Generic& generic) { return generic.value; }},
                      kind);
}

// Looks at the type and not at the field's name: a generic header named "Authorization" gives
// false, even if its value starts with "Basic ".
bool RequestHeader::isBasicAuthorization() const {
    const auto* authorization = std::get_if<Authorization>(&kind);
    return authorization && std::holds_alternative<Authorization::Basic>(authorization->kind);
}

} // namespace vestril::api

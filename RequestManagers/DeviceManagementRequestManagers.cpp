/*
 * Configures each request manager entirely in its constructor: the base address, if there is one,
 * goes to RequestManager, then the headers and the two formats are set on it.
 */
#include "RequestManagers/DeviceManagementRequestManagers.h"

#include <utility>

namespace vestril::api {

DirectRequestManager::DirectRequestManager() : RequestManager(std::nullopt) {
    setEncodingFormat(Format::json);
    setDecodingFormat(Format::json);
}

AirwatchRequestManager::AirwatchRequestManager(Url baseURL, std::string basicAuth, std::string apiKey)
    : RequestManager(std::move(baseURL)) {
    setHeaders({RequestHeader::authorization(Authorization::basic(std::move(basicAuth))),
                RequestHeader::generic("aw-tenant-code", std::move(apiKey))});
    setEncodingFormat(Format::json);
    setDecodingFormat(Format::json);
}

JamfRequestManager::JamfRequestManager(Url baseURL, std::string basicAuth)
    : RequestManager(std::move(baseURL)) {
    // JamfProRequestManager::setBearerToken removes this basic header once it is given a token
    // that is not empty.
    setHeaders({RequestHeader::authorization(Authorization::basic(std::move(basicAuth)))});
    setEncodingFormat(Format::xml);
    setDecodingFormat(Format::json);
}

} // namespace vestril::api

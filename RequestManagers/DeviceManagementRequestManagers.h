#pragma once

#include "RequestManagers/RequestManager.h"

#include <string>

namespace vestril::api {

// Whole addresses, JSON both ways: headers Content-Type and Accept, both "application/json".
class DirectRequestManager : public RequestManager {
public:
    DirectRequestManager();
};

// The AirWatch API: the basic credential, the API key as "aw-tenant-code", JSON both ways.
class AirwatchRequestManager : public RequestManager {
public:
    AirwatchRequestManager(Url baseURL, std::string basicAuth, std::string apiKey);
};

// The Jamf API with basic authentication: XML bodies, JSON answers.
class JamfRequestManager : public RequestManager {
public:
    JamfRequestManager(Url baseURL, std::string basicAuth);
};

} // namespace vestril::api

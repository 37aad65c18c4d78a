#pragma once

#include "HelperClient/CommandLineError.h"

#include <memory>
#include <string>

namespace vestril::commandline {
class HelperRemote;
}

namespace vestril::app {

// Where the device-management credentials are kept between launches: items written and read by
// the privileged helper. Each completion is called once, on a thread of the helper's connection (or
// on the caller's thread when the call fails before it is sent).
class CredentialsKeychain {
public:
    virtual ~CredentialsKeychain() = default;

    // Saves or replaces the item of that title; success carries the empty text.
    virtual void save(std::string value, std::string title, std::string description,
                      commandline::HelperCompletion completion) = 0;
    // The value of the item of that title.
    virtual void read(std::string title, commandline::HelperCompletion completion) = 0;

    // Through the process's helper connection.
    static std::shared_ptr<CredentialsKeychain> helper(commandline::HelperRemote& remote);
};

} // namespace vestril::app

#pragma once

#include "HelperClient/CommandLineError.h"

#include <string>
#include <vector>

namespace vestril::commandline {

class HelperRemote;

// Runs scripts, as the user or as root through the helper, and the Jamf agent's policies.
class CommandLineClient {
public:
    explicit CommandLineClient(HelperRemote& remote);

    // The path may also be a file address ("file:///..."), whose escapes are decoded. A path where no
    // file exists fails before anything runs.
    void executeScript(const std::string& path, std::vector<std::string> arguments, bool asRoot,
                       HelperCompletion completion = {}) const;

    // Runs `/usr/local/bin/jamf policy -trigger TRIGGER` as root through sudo in the helper.
    void executeJamfPolicy(const std::string& trigger, HelperCompletion completion = {}) const;

private:
    HelperRemote& m_remote;
};

// The file path of a script given as a path or as an address.
std::string scriptFilePath(const std::string& pathOrAddress);

} // namespace vestril::commandline

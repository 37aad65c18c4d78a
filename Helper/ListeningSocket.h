#pragma once

#include "ShellCommands/FileDescriptor.h"

#include "Foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vestril::helper {

// The socket on which the helper accepts its clients.
class ListeningSocket {
public:
    // Binds a new socket at the path, replacing a socket left there by an earlier run, and lets every
    // user connect: who is served is decided by admission, not by the file's mode.
    static Result<commander::FileDescriptor, std::string> bindTo(const std::filesystem::path& path);

    // The socket that systemd opened for the socket unit, when it started this process for it.
    static std::optional<commander::FileDescriptor> fromSystemd();
};

} // namespace vestril::helper

#pragma once

#include "ShellCommands/FileDescriptor.h"

#include "Foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vestril::helper {

// Why the helper cannot listen at a path.
struct ListenError {
    enum class Kind {
        // Empty, or too long for a socket's address.
        unusablePath,
        // Another kind of file than a socket is there; it is left alone.
        otherFileThere,
        // The system refused to make, bind or open the socket (errorNumber says why).
        systemRefused,
    };

    Kind kind = Kind::systemRefused;
    std::filesystem::path path;
    int errorNumber = 0;

    // The helper's log line: "Unable to listen on <path>: <reason>".
    std::string description() const;

    friend bool operator==(const ListenError&, const ListenError&) = default;
};

// The socket on which the helper accepts its clients.
class ListeningSocket {
public:
    // Binds a new socket at the path, replacing a socket left there by an earlier run, and lets every
    // user connect: who is served is decided by admission, not by the file's mode.
    static Result<commander::FileDescriptor, ListenError> bindTo(const std::filesystem::path& path);

    // The socket that systemd opened for the socket unit, when it started this process for it.
    static std::optional<commander::FileDescriptor> fromSystemd();
};

} // namespace vestril::helper

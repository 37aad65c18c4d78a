#pragma once

#include "Notifier/Core/Notification.h"
#include "Notifier/Core/PostService.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vestril::notifier {

// What vesk-notifier takes from the process around it; tests hand in their own.
struct ToolEnvironment {
    using Poster = std::function<std::optional<core::PostError>(const core::Notification&)>;

    // The user's shell (SHELL), if set.
    std::optional<std::string> shell;
    // The current user's home folder, taken once per process.
    std::filesystem::path homeDirectory;
    // The system-wide folder of bash-completion scripts.
    std::filesystem::path bashCompletionDirectory = "/usr/local/etc/bash_completion.d";
    // Puts a notification on the bus.
    Poster post = [](const core::Notification& notification) {
        return core::PostService::post(notification);
    };

    // SHELL and HOME of this process (the account's home folder when HOME is not set).
    static ToolEnvironment fromProcess();
};

} // namespace vestril::notifier

#include "Application/Core/UnreadableConfigurationFile.h"

#include "Configuration/Loading/ConfigurationLoadError.h"
#include "Foundation/Url.h"

#include <filesystem>

namespace vestril::app {

std::optional<VestrilError> unreadableConfigurationFileError(const config::ConfigurationLoadError& error,
                                                             const std::string& path) {
    // An item that is there but no regular file (a folder, a pipe, a device) is not missing: the
    // loader's own message says what it is.
    if (error.as<config::ConfigurationLoadError::Unreadable>() == nullptr) {
        return std::nullopt;
    }
    // The file's address, scheme and percent escapes included, as the error has always named it.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return VestrilError::missingConfigurationFile(
        Url::fileUrl(absolute.empty() ? path : absolute.string()).absoluteString());
}

} // namespace vestril::app

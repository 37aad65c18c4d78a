#include "Application/Core/UnreadableConfigurationFile.h"

#include "Configuration/Loading/ConfigurationLoadError.h"
#include "Foundation/Url.h"

#include <filesystem>

namespace vestril::app {

std::optional<VestrilError> unreadableConfigurationFileError(const config::ConfigurationLoadError& error,
                                                             const std::string& path) {
    if (error.as<config::ConfigurationLoadError::Unreadable>() == nullptr &&
        error.as<config::ConfigurationLoadError::NotRegularFile>() == nullptr) {
        return std::nullopt;
    }
    // The file's address, scheme and percent escapes included, as the error has always named it.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return VestrilError::missingConfigurationFile(
        Url::fileUrl(absolute.empty() ? path : absolute.string()).absoluteString());
}

} // namespace vestril::app

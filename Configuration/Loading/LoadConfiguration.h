#pragma once

#include "Configuration/Loading/ConfigurationLoadError.h"
#include "Foundation/Result.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vestril {
class PlistValue;
}

namespace vestril::config {

class LoadedConfiguration;

// The outcome of a load: the configuration, owned by the caller and never changed, or the one
// error that stopped it.
using ConfigurationLoadResult = Result<std::shared_ptr<const LoadedConfiguration>, ConfigurationLoadError>;

// The largest configuration file read: 64 MiB.
inline constexpr std::size_t maximumConfigurationFileSize = 64 * 1024 * 1024;

// Opens the file once and loads it: a path that is no regular file, or a file larger than
// 64 MiB, is refused at once, before anything is read.
ConfigurationLoadResult loadConfiguration(const std::filesystem::path& path);

// Loads from a descriptor the caller opened (and may have checked, as the application checks the
// file's owner and permissions); `path` names the file in the messages. The descriptor stays the
// caller's.
ConfigurationLoadResult readConfiguration(int descriptor, const std::string& path);

// The first half of readConfiguration: the bytes of the file, or why it could not be read
// (Unreadable, NotRegularFile or TooLarge).
Result<std::string, ConfigurationLoadError> readConfigurationBytes(int descriptor, const std::string& path);

// Loads the bytes of a property list (XML or binary).
ConfigurationLoadResult loadConfigurationFromBytes(std::string_view bytes);

// Decodes and checks a property-list tree in a decoding of its own.
ConfigurationLoadResult loadConfiguration(const PlistValue& root);

} // namespace vestril::config

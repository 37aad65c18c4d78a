/*
 * Loads a configuration from a path, a descriptor, bytes or a decoded tree, each entry point doing
 * its own step and handing on to the next: open, read within the size limit, parse, decode.
 * Failures to open or read arrive as values and go through fileError. Parsing and decoding report
 * by exception, which guarded turns into a ConfigurationLoadError, so callers look at one result
 * type for both.
 */
#include "Configuration/Loading/LoadConfiguration.h"

#include "Configuration/Books/BookError.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Coding/KeyValidationError.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Foundation/BoundedFile.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"

#include <cstring>
#include <exception>
#include <new>

namespace vestril::config {

namespace {

ConfigurationLoadError loadError(ConfigurationLoadError::Case errorCase) {
    return ConfigurationLoadError(std::move(errorCase));
}

ConfigurationLoadError fileError(const FileReadError& error, const std::string& path) {
    switch (error.kind) {
    case FileReadError::Kind::notRegularFile:
        return loadError(ConfigurationLoadError::NotRegularFile{path});
    case FileReadError::Kind::tooLarge:
        return loadError(ConfigurationLoadError::TooLarge{path});
    // Leaves the switch for the return below, the only case that uses errorNumber.
    case FileReadError::Kind::unreadable:
        break;
    }
    return loadError(ConfigurationLoadError::Unreadable{path, std::strerror(error.errorNumber)});
}

// Runs one step of a load; the failures of the file become its message, any other failure is an
// internal fault.
template <class Step> ConfigurationLoadResult guarded(Step&& step) {
    // The first matching handler wins, so the specific types must stand before std::exception; one
    // that derives from it would otherwise be reported as an internal fault. A new exception type
    // for faults of the file needs its own handler here for the same reason.
    try {
        return step();
    } catch (const PlistReadError& error) {
        return failure(loadError(ConfigurationLoadError::NotPropertyList{error.what()}));
    } catch (const ConfigurationError& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.description()}));
    } catch (const ExpressionError& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.what()}));
    } catch (const BookError& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.what()}));
    } catch (const KeyValidationError& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.what()}));
    } catch (const DecodingFailure& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.what()}));
    } catch (const ConditionError& error) {
        return failure(loadError(ConfigurationLoadError::Invalid{error.what()}));
    } catch (const std::bad_alloc&) {
        return failure(loadError(ConfigurationLoadError::InternalFault{"out of memory"}));
    } catch (const std::exception& error) {
        return failure(loadError(ConfigurationLoadError::InternalFault{error.what()}));
    }
}

} // namespace

ConfigurationLoadResult loadConfiguration(const PlistValue& root) {
    return guarded([&]() -> ConfigurationLoadResult {
        // The session is not passed to decode, so it has to exist before decoding starts and stay
        // alive until finish() has handed over what was gathered. When decode throws, finish() is
        // skipped and no partly decoded configuration gets out.
        DecodingSession session;
        Configuration configuration = Configuration::decode(Decoder(root));
        // std::move is only a cast here: the configuration is moved inside the constructor, after
        // finish() has returned.
        return std::make_shared<const LoadedConfiguration>(std::move(configuration), session.finish());
    });
}

ConfigurationLoadResult loadConfigurationFromBytes(std::string_view bytes) {
    // The parsed tree is a temporary that lives until the inner call returns. That call has a
    // guard of its own, so this one serves the parsing.
    return guarded([&]() -> ConfigurationLoadResult { return loadConfiguration(PlistReader::read(bytes)); });
}

Result<std::string, ConfigurationLoadError> readConfigurationBytes(int descriptor, const std::string& path) {
    // The limit applies to descriptors opened by the caller as well as to files opened by path.
    auto bytes = BoundedFile::readAll(descriptor, maximumConfigurationFileSize);
    if (!bytes) {
        return failure(fileError(bytes.error(), path));
    }
    return std::move(*bytes);
}

ConfigurationLoadResult readConfiguration(int descriptor, const std::string& path) {
    auto bytes = readConfigurationBytes(descriptor, path);
    if (!bytes) {
        return failure(std::move(bytes.error()));
    }
    // Only a view of the bytes is passed on; `bytes` owns them until the load is finished.
    return loadConfigurationFromBytes(*bytes);
}

ConfigurationLoadResult loadConfiguration(const std::filesystem::path& path) {
    auto file = BoundedFile::open(path);
    if (!file) {
        return failure(fileError(file.error(), path.string()));
    }
    // `file` stays in scope until the load returns, so the descriptor is used while its owner
    // still exists. Reading through it also avoids looking the path up a second time; from here on
    // the path only names the file in messages.
    return readConfiguration(file->descriptor(), path.string());
}

} // namespace vestril::config

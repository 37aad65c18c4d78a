/*
 * Loads the configuration in a strict order: open the file, judge its owner and mode, read the
 * bytes, decode them. A ConfigurationDecodeAhead may have read and decoded the file beforehand on
 * a worker thread. It publishes its future in one process-wide slot, and a retrieval takes that
 * result only if the worker's bytes equal its own. The slot's mutex guards the slot's fields and
 * is never held while waiting for the worker.
 */
#include "Application/Manager/ConfigurationRetrieval.h"

#include "Application/Core/UnreadableConfigurationFile.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/ConfigFilePermissions.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Files/FileOwnership.h"

#include <cstring>
#include <future>
#include <mutex>
#include <string>

namespace vestril::app {

struct ConfigurationDecodeAhead::Work {
    // The bytes the worker read and what they decode to.
    struct Decoded {
        std::string bytes;
        // A failed decode is kept too, and a retrieval of the same bytes reports it as its own.
        config::ConfigurationLoadResult configuration;
    };
    // Shared, because the object and the slot each keep a copy and a retrieval waits on a third. A
    // null pointer inside means that the file could not be opened or read.
    std::shared_future<std::shared_ptr<const Decoded>> decoded;
};

namespace {

using Decoded = ConfigurationDecodeAhead::Work::Decoded;

ConfigurationProblem unreadable(const config::ConfigurationLoadError& error, const std::string& path) {
    log().error("An error occurred while retrieving the configuration file", "[" + error.description() + "]");
    // The application's own error is preferred; when there is none for this failure, the load
    // error is passed on unchanged.
    if (auto reported = unreadableConfigurationFileError(error, path)) {
        return *reported;
    }
    return error;
}

// The process's decode ahead: the retrieval that reads its bytes takes it, once.
struct AheadSlot {
    std::mutex mutex;
    // Only compared, never dereferenced; null when no decode ahead is alive.
    const ConfigurationDecodeAhead* owner = nullptr;
    std::shared_future<std::shared_ptr<const Decoded>> decoded;
    bool taken = false;
};

AheadSlot& aheadSlot() {
    static AheadSlot slot;
    return slot;
}

// The decode ahead of these very bytes; nothing when there is none, or when it read other bytes.
std::optional<config::ConfigurationLoadResult> decodedAhead(const std::string& bytes) {
    AheadSlot& slot = aheadSlot();
    std::shared_future<std::shared_ptr<const Decoded>> decoded;
    {
        std::lock_guard lock(slot.mutex);
        if (slot.owner == nullptr || slot.taken) {
            return std::nullopt;
        }
        // Copied so that the lock can be released before get(), which may wait for the worker.
        // Holding it would block the constructor, the destructor and taken() for as long.
        decoded = slot.decoded;
    }
    const auto& ahead = decoded.get();
    // A mismatch leaves the taken flag unset, so a later retrieval that does read the worker's
    // bytes can still use them.
    if (!ahead || ahead->bytes != bytes) {
        return std::nullopt;
    }
    std::lock_guard lock(slot.mutex);
    // Another retrieval may have taken the decode while the lock was released, so the flag is
    // tested again; the loser decodes for itself.
    if (slot.taken) {
        return std::nullopt;
    }
    slot.taken = true;
    return ahead->configuration;
}

} // namespace

// The worker captures the path by value, since it may outlast the caller's argument. The async
// policy starts it right away, where the default one could put the work off until the first get().
ConfigurationDecodeAhead::ConfigurationDecodeAhead(const std::filesystem::path& file)
    : m_work(std::make_unique<Work>(
          std::async(std::launch::async, [file]() -> std::shared_ptr<const Work::Decoded> {
              auto opened = platform::openWithoutFollowingLinks(file);
              // Failures give null without a log line, because the retrieval opens the file again
              // and reports what it finds.
              if (!opened) {
                  return nullptr;
              }
              auto bytes = config::readConfigurationBytes(opened->descriptor(), file.string());
              if (!bytes) {
                  return nullptr;
              }
              // Must come before the bytes are moved into the result.
              auto configuration = config::loadConfigurationFromBytes(*bytes);
              return std::make_shared<const Work::Decoded>(
                  Work::Decoded{std::move(*bytes), std::move(configuration)});
          }))) {
    AheadSlot& slot = aheadSlot();
    std::lock_guard lock(slot.mutex);
    slot.owner = this;
    slot.decoded = m_work->decoded;
    slot.taken = false;
}

ConfigurationDecodeAhead::~ConfigurationDecodeAhead() {
    {
        AheadSlot& slot = aheadSlot();
        std::lock_guard lock(slot.mutex);
        // A newer object may have replaced this one in the slot, and its entry must stay.
        if (slot.owner == this) {
            slot.owner = nullptr;
            slot.decoded = {};
        }
    }
    m_work->decoded.wait();
}

bool ConfigurationDecodeAhead::taken() const {
    AheadSlot& slot = aheadSlot();
    std::lock_guard lock(slot.mutex);
    // False once a newer object owns the slot, even if this one's decode was taken earlier.
    return slot.owner == this && slot.taken;
}

CheckedConfiguration retrieveCheckedConfiguration(const std::filesystem::path& file,
                                                  const platform::AccountDatabase& accounts) {
    const std::string path = file.string();
    auto opened = platform::openWithoutFollowingLinks(file);
    // A failed open is not reported yet: the permissions are judged first, so a refused file gives
    // the permissions error even when it could not be opened either.
    const auto ownership =
        opened ? platform::ownershipOf(opened->descriptor()) : platform::ownershipOfItem(file);
    if (auto allowed =
            hasConfigFileCorrectPermissions(path, configFileAttributes(ownership, accounts), accounts);
        !allowed) {
        return failure(ConfigurationProblem(std::move(allowed.error())));
    }

    log().debug("Retrieving configuration file content...");
    if (!opened) {
        return failure(unreadable(config::ConfigurationLoadError(config::ConfigurationLoadError::Unreadable{
                                      path, std::strerror(opened.error())}),
                                  path));
    }
    auto bytes = config::readConfigurationBytes(opened->descriptor(), path);
    if (!bytes) {
        return failure(unreadable(bytes.error(), path));
    }
    Logger::info(LogSubject::configuration, "Successfully retrieved configuration file content");

    log().debug("Decoding configuration file...");
    // Comparing with the bytes just read means that a file changed since the worker read it is
    // decoded afresh.
    auto ahead = decodedAhead(*bytes);
    auto decoded = ahead ? std::move(*ahead) : config::loadConfigurationFromBytes(*bytes);
    if (!decoded) {
        return failure(ConfigurationProblem(std::move(decoded.error())));
    }
    return std::move(*decoded);
}

} // namespace vestril::app

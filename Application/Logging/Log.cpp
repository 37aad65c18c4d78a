/*
 * Gives the process its single logger, built at the first log() call, unless a scoped replacement
 * is in force. The replacement pointer is atomic because log() may read it on one thread while
 * another swaps it.
 */
#include "Application/Logging/Log.h"

#include "Application/Logging/VestrilLogDestinations.h"

#include <atomic>
#include <cstdlib>

namespace vestril::app {

namespace {

std::atomic<platform::LogFacility*> replacement{nullptr};

} // namespace

platform::LogFacility& log() {
    if (platform::LogFacility* facility = replacement.load()) {
        return *facility;
    }
    static platform::LogFacility* const processLog = [] {
        // Never destroyed, as threads may log while the process exits; what is queued at exit is
        // written first.
        auto* facility = new platform::LogFacility();
        const LogFilePlaces places = LogFilePlaces::ofConsoleUser();
        const std::string name = VestrilLogDestination::runningApplicationName();
        facility->addDestination(std::make_unique<VestrilLogConsoleDestination>(stdout, name));
        facility->addDestination(std::make_unique<VestrilLogFileDestination>(places, name));
        facility->addDestination(std::make_unique<VestrilLogFilePermanentDestination>(places, name));
        std::atexit([] { log().flush(); });
        return facility;
    }();
    return *processLog;
}

// Keeps the facility it displaces, so replacements can nest but must end in reverse order: with B
// made inside A, log() gives B, then A again, then the process logger.
ScopedLogReplacement::ScopedLogReplacement(platform::LogFacility& facility)
    : m_previous(replacement.exchange(&facility)) {}

ScopedLogReplacement::~ScopedLogReplacement() {
    replacement.store(m_previous);
}

} // namespace vestril::app

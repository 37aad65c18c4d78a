/*
 * Builds the one helper client that the application shares, with its messages sent to the
 * application's log and its status reads passed through a replaceable gate. The gate is looked up
 * at each read, so setHelperStatusGate takes effect whether it is called before or after the
 * client is made. With no gate set, a read starts at once on the calling thread.
 */
#include "Application/Manager/HelperAccess.h"

#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "HelperClient/HelperRemote.h"

#include <mutex>

namespace vestril::app {

commandline::ClientLogSink helperClientLogSink() {
    return [](const commandline::ClientLogEntry& entry) {
        const bool isInfo = entry.level == commandline::ClientLogLevel::info;
        if (entry.aboutHelper && isInfo) {
            Logger::info(LogSubject::helper, entry.message);
        } else if (entry.aboutHelper) {
            Logger::warning(LogSubject::helper, entry.message);
        } else if (isInfo) {
            log().info(entry.message);
        } else {
            log().warning(entry.message);
        }
    };
}

namespace {

// Through the gate, or at once without one.
void runThrough(const WorkGate& gate, std::function<void()> work) {
    if (gate) {
        gate(std::move(work));
    } else {
        work();
    }
}

std::mutex gateMutex;
WorkGate statusGate;

} // namespace

void GatedServiceStatus::readStatus(std::function<void(commandline::ServiceStatus)> completion) {
    // The work holds its own copy of m_source instead of this, since a gate may run it later.
    // Running it moves the completion out, so a gate must run it no more than once.
    runThrough(m_gate, [source = m_source, completion = std::move(completion)]() mutable {
        source->readStatus(std::move(completion));
    });
}

void setHelperStatusGate(WorkGate gate) {
    const std::lock_guard lock(gateMutex);
    statusGate = std::move(gate);
}

commandline::HelperRemote& applicationHelperRemote() {
    static commandline::HelperRemote instance([] {
        auto settings = commandline::HelperRemote::Settings::standard();
        settings.log = helperClientLogSink();
        // Wraps the standard status source, which is read as an argument before the assignment
        // replaces it.
        settings.status =
            std::make_shared<GatedServiceStatus>(settings.status, [](std::function<void()> work) {
                WorkGate gate;
                {
                    const std::lock_guard lock(gateMutex);
                    // Copied under the lock but run outside it, so a gate that calls
                    // setHelperStatusGate does not deadlock.
                    gate = statusGate;
                }
                runThrough(gate, std::move(work));
            });
        return settings;
    }());
    return instance;
}

} // namespace vestril::app

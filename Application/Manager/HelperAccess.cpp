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

void GatedServiceStatus::readStatus(std::function<void(commandline::ServiceStatus)> completion) {
    auto read = [source = m_source, completion = std::move(completion)]() mutable {
        source->readStatus(std::move(completion));
    };
    if (m_gate) {
        m_gate(std::move(read));
    } else {
        read();
    }
}

namespace {

std::mutex gateMutex;
WorkGate statusGate;

} // namespace

void setHelperStatusGate(WorkGate gate) {
    const std::lock_guard lock(gateMutex);
    statusGate = std::move(gate);
}

commandline::HelperRemote& applicationHelperRemote() {
    static commandline::HelperRemote instance([] {
        auto settings = commandline::HelperRemote::Settings::standard();
        settings.log = helperClientLogSink();
        settings.status =
            std::make_shared<GatedServiceStatus>(settings.status, [](std::function<void()> work) {
                WorkGate gate;
                {
                    const std::lock_guard lock(gateMutex);
                    gate = statusGate;
                }
                if (gate) {
                    gate(std::move(work));
                } else {
                    work();
                }
            });
        return settings;
    }());
    return instance;
}

} // namespace vestril::app

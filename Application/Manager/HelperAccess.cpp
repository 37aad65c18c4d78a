#include "Application/Manager/HelperAccess.h"

#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "HelperClient/HelperRemote.h"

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

commandline::HelperRemote& applicationHelperRemote() {
    static commandline::HelperRemote instance([] {
        auto settings = commandline::HelperRemote::Settings::standard();
        settings.log = helperClientLogSink();
        return settings;
    }());
    return instance;
}

} // namespace vestril::app

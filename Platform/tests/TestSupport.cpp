/*
 * Holds what the platform tests share: the application object, a wait that keeps events flowing,
 * readers of whole files and streams, and a check of the user's rights.
 */
#include "Platform/tests/TestSupport.h"

#include "Platform/Session/AccountDatabase.h"

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vestril::platform::test {

QCoreApplication& coreApplication() {
    // QCoreApplication keeps references to these, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "VestrilTests";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QCoreApplication(argc, argv);
    return *instance;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // timeout of zero.
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::string contentsOf(std::FILE* stream) {
    // Flushing brings buffered output into the file before it is read; the position is left at the
    // end.
    std::fflush(stream);
    std::rewind(stream);
    std::string contents;
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream)) {
        contents.append(buffer, count);
    }
    return contents;
}

bool runningAsAdministrator() {
    if (::geteuid() == 0) {
        return true;
    }
    const AccountDatabase& accounts = AccountDatabase::system();
    const auto name = accounts.userName(::geteuid());
    if (!name) {
        return false;
    }
    for (const auto groupName : administratorGroupNames) {
        // A group name this system does not have is passed over.
        if (const auto group = accounts.group(std::string(groupName))) {
            return accounts.isMember(*name, group->posixId);
        }
    }
    return false;
}

} // namespace vestril::platform::test

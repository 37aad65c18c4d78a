#include "tools/ui-driver/DriverLog.h"
#include "tools/ui-driver/DriverSetup.h"
#include "tools/ui-driver/InputSession.h"
#include "tools/ui-driver/NotificationJournal.h"
#include "tools/ui-driver/UiDriver.h"

#include <QApplication>

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace vestril::uidriver;
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "vestril-ui-driver: " << parsed.problem << "\n\n" << usage();
        return 64;
    }
    if (parsed.options->help) {
        std::cout << usage();
        return 0;
    }
    choosePlatform(*parsed.options);
    QApplication application(argc, argv);
    // The log lines read as the application's.
    QApplication::setApplicationName(QStringLiteral("Vestril"));
    DriverLog log;
    if (const auto problem = loadConfiguration(parsed.options->configurationPath)) {
        std::cerr << "vestril-ui-driver: " << *problem << "\n";
        return 1;
    }
    NotificationJournal::shared().start();
    const auto services = launchApplicationServices();
    const auto windowService = showApplicationWindow();

    Driver driver(log.lines());
    InputSession session(driver, STDIN_FILENO,
                         [](const std::string& line) { std::cout << line << std::endl; });
    const int status = QApplication::exec();
    terminateApplicationServices(services);
    return status;
}

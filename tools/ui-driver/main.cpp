/*
 * Runs the application with a control channel attached, which takes standard input and a separate
 * descriptor for answers. Options, answer descriptor and platform are settled in that order before
 * the application starts, and a problem with the first two ends the process early.
 */
#include "tools/ui-driver/ControlChannel.h"
#include "tools/ui-driver/DriverLog.h"
#include "tools/ui-driver/DriverOptions.h"
#include "tools/ui-driver/NotificationJournal.h"
#include "tools/ui-driver/UiDriver.h"

#include "Application/App/ApplicationStart.h"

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
    const int answers = separateAnswers(*parsed.options);
    if (answers < 0) {
        std::cerr << "vestril-ui-driver: the answer descriptor is not open\n";
        return 64;
    }
    choosePlatform(*parsed.options);

    // The application's own run, which reads "-c FILE" from the command line as it does, without
    // the services that change the session, with the control channel added.
    vestril::app::ApplicationRun run;
    run.leavesSessionAlone = true;
    run.attach = [answers](vestril::app::AppLifecycle&) -> std::shared_ptr<void> {
        struct Control {
            // The channel is built on the driver, so the driver must stay declared first: members
            // are constructed in this order and destroyed in reverse.
            Driver driver{recordApplicationLog()};
            ControlChannel channel;
            explicit Control(int answers) : channel(driver, STDIN_FILENO, answers) {}
        };
        NotificationJournal::shared().start();
        // The std::shared_ptr<void> remembers how to destroy a Control, so the last holder ends
        // channel and driver without knowing the type.
        return std::make_shared<Control>(answers);
    };
    return vestril::app::runApplication(argc, argv, run);
}

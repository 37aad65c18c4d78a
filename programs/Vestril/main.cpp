// Vestril: the application. Wires the application library to the process.
#include "Application/App/AppDelegate.h"
#include "Application/App/AppLifecycle.h"
#include "Application/App/ApplicationStart.h"
#include "Application/CommandLine/ProcessProtection.h"
#include "Application/Core/CommandLine.h"
#include "Application/Core/Domain.h"
#include "Application/Manager/ServiceManagementCommands.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/UI/Appearance.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before anything else: no other process of the user may attach and read the memory.
    vestril::commandline::preventAttaching();

    // "-h"/"--helper" and "-a"/"--agent" run from a plain shell, without a window system.
    if (const auto status = vestril::app::handleServiceManagementOptions(vestril::app::processArguments())) {
        return *status;
    }

    vestril::app::chooseX11UnlessToldOtherwise();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(
        vestril::app::Domain::appName.data(), static_cast<qsizetype>(vestril::app::Domain::appName.size())));
    vestril::app::Appearance::shared().applyToApplication();

    vestril::app::AppDelegate delegate(vestril::app::applicationDelegateSettings());
    vestril::app::AppLifecycle lifecycle(application, delegate, true, [] {
        vestril::app::AppTerminationManager::shared().tryToQuitApplication();
    });
    lifecycle.finishLaunching();
    return QApplication::exec();
}

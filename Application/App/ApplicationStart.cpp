#include "Application/App/ApplicationStart.h"

#include "Application/Actions/ActionSetManager.h"
#include "Application/App/AppLifecycle.h"
#include "Application/App/FatalConfigurationAlert.h"
#include "Application/Core/CommandLine.h"
#include "Application/Manager/AppManager.h"
#include "Application/Manager/ForceQuitShortcut.h"
#include "Application/Monitoring/MonitorManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QApplication>
#include <cstdlib>

namespace vestril::app {

void chooseX11UnlessToldOtherwise() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

void startApplicationModel(AppManager& manager) {
    const auto loaded = manager.initialize(processArguments());
    if (!loaded) {
        // The problem is logged already.
        exitAfterFatalConfigurationAlert();
    }
    if (auto shortcut =
            ForceQuitShortcut::installIfEnabled(*QCoreApplication::instance(), CurrentConfiguration::shared(),
                                                [] { AppLifecycle::terminateCurrent(); })) {
        // The application object owns it from now on.
        shortcut.release()->setParent(QCoreApplication::instance());
    }
    manager.start([&loaded] {
        // Monitoring reads the configuration's monitors and their variables once they are
        // registered; like the action sets after it, before the placeholder filler, as written.
        startInstallationMonitoring();
        // The triggers' runtime: made once from the sets of this configuration and kept for the
        // process, also across reloads.
        ActionSetManager::setShared(ActionSetManager::create((*loaded)->configuration().actionSets,
                                                             ActionSetManager::Dependencies::standard()));
    });
}

AppDelegate::Settings applicationDelegateSettings() {
    AppDelegate::Settings settings;
    settings.start = [] { startApplicationModel(AppManager::shared()); };
    settings.rootScriptCheck = systemRootScriptCheck();
    return settings;
}

} // namespace vestril::app

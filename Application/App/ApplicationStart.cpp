#include "Application/App/ApplicationStart.h"

#include "Application/App/AppLifecycle.h"
#include "Application/App/FatalConfigurationAlert.h"
#include "Application/App/ForceQuitKeyMonitor.h"
#include "Application/Core/CommandLine.h"
#include "Application/Manager/AppManager.h"
#include "Application/Variables/FieldWrappers.h"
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
    const auto& appTermination = (*loaded)->configuration().appTermination;
    if (appTermination.isForceQuitShortcutEnabled->wrappedValue()) {
        const Config<std::string> key(
            [](const config::Configuration& configuration, const config::PluginList& fillers) {
                return configuration.appTermination.forceQuitShortcutKey->wrappedValue(fillers);
            });
        QCoreApplication::instance()->installEventFilter(
            new ForceQuitKeyMonitor([key] { return key.wrappedValue(); },
                                    [] { AppLifecycle::terminateCurrent(); }, QCoreApplication::instance()));
    }
    manager.start();
}

AppDelegate::Settings applicationDelegateSettings() {
    AppDelegate::Settings settings;
    settings.start = [] { startApplicationModel(AppManager::shared()); };
    settings.rootScriptCheck = systemRootScriptCheck();
    return settings;
}

} // namespace vestril::app

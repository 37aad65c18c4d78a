/*
 * Assembles the application's services and answers the lifecycle calls around them. The
 * constructor settles the configuration and the services that must be kept, and services() builds
 * a list around these at every read. A termination request goes from applicationShouldTerminate()
 * to the script launcher, whose callback leads through applicationCanTerminate() to the reply
 * function. Parts given in the settings replace the standard ones singly.
 */
#include "Application/App/AppDelegate.h"

#include "Application/Actions/ActionSetsAppDelegateService.h"
#include "Application/App/AdminModeAppDelegateService.h"
#include "Application/App/ApplicationTerminationAppDelegateService.h"
#include "Application/App/CustomWindowAppDelegateService.h"
#include "Application/App/LoginRelaunchAppDelegateService.h"
#include "Application/App/RootServices.h"
#include "Application/Core/Domain.h"
#include "Application/Device/DevicePlaceholdersAppDelegateService.h"
#include "Application/Inputs/InputVariablesAppDelegateService.h"
#include "Application/Logging/Log.h"
#include "Application/Manager/AppManager.h"
#include "Application/Manager/HelperAccess.h"
#include "Application/Placeholders/DomainPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/OsPlaceholdersAppDelegateService.h"
#include "Application/Placeholders/UserPlaceholdersAppDelegateService.h"
#include "Application/Requests/CredentialsKeychain.h"
#include "Application/Requests/RequestManagerAppDelegateService.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Sections/Configuration.h"

#include <QApplication>
#include <QWidget>

namespace vestril::app {

// Members are initialised in the order the header declares them, and this constructor depends on
// it. m_configuration comes first because the window service and both settings refer to it.
// m_loginRelaunch must follow m_settings, from which it reads; the parameter `settings` has been
// moved from by then and must not be used any more.
AppDelegate::AppDelegate(Settings settings)
    : m_configuration(settings.configuration != nullptr ? *settings.configuration
                                                        : AppManager::shared().current()),
      m_customWindow(std::make_shared<CustomWindowAppDelegateService>(m_configuration)),
      m_devicePlaceholders(settings.devicePlaceholders != nullptr
                               ? settings.devicePlaceholders
                               : std::make_shared<DevicePlaceholdersAppDelegateService>(
                                     DevicePlaceholdersAppDelegateService::defaultEnvironment())),
      m_onScreen(
          [](const config::Configuration& configuration, const config::PluginList& fillers) {
              return configuration.window.onScreen->wrappedValue(fillers);
          },
          m_configuration),
      m_appTermination(
          [](const config::Configuration& configuration, const config::PluginList& fillers) {
              return TerminationScriptSettings::of(configuration.appTermination, fillers);
          },
          m_configuration),
      m_settings(std::move(settings)),
      m_loginRelaunch(m_settings.leavesSessionAlone
                          ? nullptr
                          : std::make_shared<LoginRelaunchAppDelegateService>(
                                m_settings.loginRelaunch,
                                LoginRelaunchAppDelegateService::relaunchSetting(m_configuration))) {}

AppDelegate::~AppDelegate() = default;

namespace {

using ServiceMaker = std::function<std::shared_ptr<AppDelegateService>()>;

// The given maker's service, else the application's own; that one is made only when needed, as
// making it reads this machine.
std::shared_ptr<AppDelegateService> madeBy(const ServiceMaker& maker, const ServiceMaker& standard) {
    return maker ? maker() : standard();
}

} // namespace

// Looked up at each call instead of being stored, so the shared gate is reached only when none was
// given and one is needed.
AppTerminationManager& AppDelegate::gate() const {
    return m_settings.gate != nullptr ? *m_settings.gate : AppTerminationManager::shared();
}

std::vector<std::shared_ptr<AppDelegateService>> AppDelegate::services() {
    // The fixed order: window, device, user and domain placeholders, application termination,
    // admin mode, input variables, request manager, action sets, login relaunch, operating-system
    // placeholders; the login relaunch is left out when the settings leave the session alone. The
    // device service is kept, as the work it starts at launch reads its environment; so is the login
    // relaunch, which writes its entry beside the start.
    const MenuSource menu = [window = m_customWindow] { return window->mainMenu(); };
    // The window and device services enter as the same objects at every read, while the standard
    // services made here are new each time. State that such a service must carry from one
    // notification to the next therefore has to live outside it. The menu source holds its own
    // share of the window service and asks for the menu only when it is called.
    std::vector<std::shared_ptr<AppDelegateService>> list{
        m_customWindow,
        m_devicePlaceholders,
        madeBy(m_settings.userPlaceholders,
               [] {
                   return std::make_shared<UserPlaceholdersAppDelegateService>(
                       UserPlaceholdersAppDelegateService::defaultEnvironment());
               }),
        m_settings.domainPlaceholders
            ? m_settings.domainPlaceholders()
            // The shared store, the application's configuration and its own Application Support folder.
            : std::make_shared<DomainPlaceholdersAppDelegateService>(
                  DomainPlaceholdersAppDelegateService::Environment{ContentManager::shared(), m_configuration,
                                                                    Domain::applicationSupportDirectory()}),
        std::make_shared<ApplicationTerminationAppDelegateService>(
            menu, gate(), ApplicationTerminationAppDelegateService::quitShortcutSetting(m_configuration)),
        std::make_shared<AdminModeAppDelegateService>(
            menu, AdminModeAppDelegateService::adminModeSetting(m_configuration)),
        std::make_shared<InputVariablesAppDelegateService>(),
        madeBy(m_settings.requestManager,
               [] {
                   return std::make_shared<RequestManagerAppDelegateService>(
                       RequestManagerAppDelegateService::Dependencies::standard(
                           [] { return CredentialsKeychain::helper(applicationHelperRemote()); },
                           [] { return apiRequestManagerOf(AppManager::shared()); }));
               }),
        std::make_shared<ActionSetsAppDelegateService>(m_configuration),
    };
    if (m_loginRelaunch) {
        list.push_back(m_loginRelaunch);
    }
    list.push_back(madeBy(m_settings.osPlaceholders,
                          [] { return std::make_shared<OsPlaceholdersAppDelegateService>(); }));
    return list;
}

void AppDelegate::applicationWillFinishLaunching(const AppNotification& notification) {
    // The start step has to precede the forwarding, since the services that receive this
    // notification work on the application model it brings up. An empty step is skipped.
    if (m_settings.start) {
        m_settings.start();
    }
    ServiceableAppDelegate::applicationWillFinishLaunching(notification);
}

void AppDelegate::applicationDidFinishLaunching(const AppNotification& notification) {
    ServiceableAppDelegate::applicationDidFinishLaunching(notification);
    log().debug("Application did finish launching");
}

void AppDelegate::applicationWillTerminate(const AppNotification& notification) {
    // The services are told first, so the closing log lines stand after whatever they logged; the
    // row of 81 dashes and the single dash set this run off from the next.
    ServiceableAppDelegate::applicationWillTerminate(notification);
    log().debug("Application will terminate");
    log().debug(std::string(81, '-'));
    log().debug("-");
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    return m_onScreen.wrappedValue() != config::WindowOnScreen::menuBar;
}

TerminateReply AppDelegate::applicationShouldTerminate() {
    // topLevelWidgets() returns a list by value, so windows that go away do not disturb the loop.
    // The result of close() is ignored: a window that refuses, such as an opened slide window that
    // is not closable, stays up without stopping the termination.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    return launchTerminationScript();
}

TerminateReply AppDelegate::launchTerminationScript() {
    // A termination asked while the configuration could not be loaded (its fatal alert still up)
    // has no script to run.
    if (!m_appTermination.isAvailable()) {
        // Asking for the wrapped value without a configuration is avoided here, and terminate-now
        // lets the caller finish without waiting for a reply.
        return TerminateReply::terminateNow;
    }
    // The launcher is a local object that ends with this call, whereas the callback handed to it
    // can be needed later, when a script finishes. That callback captures `this`, so the delegate
    // must outlive a pending script.
    const TerminationScriptLauncher launcher(m_settings.scriptRunner, m_settings.rootScriptCheck,
                                             m_settings.scriptPause);
    // The state of the installation is read once, at this moment, and passed on as a plain value.
    // The return value is the immediate answer to the termination request; a delayed one arrives
    // through the callback.
    return launcher.launch(m_appTermination.wrappedValue(), gate().isInstallationComplete(),
                           [this] { applicationCanTerminate(); });
}

void AppDelegate::applicationCanTerminate() {
    // The reply function is empty while no lifecycle is attached: AppLifecycle sets it in its
    // constructor and clears it in its destructor. A script that ends after that has nobody to
    // answer, and the call does nothing.
    if (replyToApplicationShouldTerminate) {
        replyToApplicationShouldTerminate(true);
    }
}

} // namespace vestril::app

/*
 * Gathers into one value the services that actions run with, so that action code reaches the
 * application through this environment and not through the singletons behind it. Some members are
 * fixed when the function runs, such as the store, the configuration and the request manager.
 * Others are callbacks that look their service up at each call, so they follow what the root holds
 * at that time.
 */
#include "Application/App/StandardActionEnvironment.h"

#include "Application/Actions/ActionSetManager.h"
#include "Application/Actions/ClipboardPasteboard.h"
#include "Application/Actions/ExecutionService.h"
#include "Application/Actions/FreedesktopNotificationCenter.h"
#include "Application/Actions/SlideNavigationObserver.h"
#include "Application/App/RootServices.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Extensions/Sound.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Manager/AppManager.h"
#include "Application/Manager/HelperAccess.h"
#include "Application/Requests/APIRequestManager.h"
#include "Application/Slides/SlidesActionManager.h"
#include "Application/Slides/SoleSlideViews.h"
#include "Application/SystemEvents/TerminationEventSender.h"
#include "Application/Termination/AppTerminationService.h"
#include "HelperClient/HelperRemote.h"

namespace vestril::app {

ActionEnvironment standardActionEnvironment(AppManager& root) {
    ActionEnvironment environment;
    environment.store = root.settings().store;
    environment.current = &root.current();
    // The manager is looked up inside the callback, so making the environment doesn't itself
    // create it; the first save may.
    environment.saveInputs = [] { InputVariableManager::shared().save(); };
    environment.playSound = [](std::string_view soundNameOrFilePath, std::function<void(bool)> delegate) {
        return app::playSound(soundNameOrFilePath, delegate);
    };
    environment.pasteboard = [] { return std::make_shared<ClipboardPasteboard>(); };
    // Captures the root by reference, as does customTriggers below, so the root must outlive the
    // environment and its copies.
    environment.termination = [&root]() -> AppTermination& { return root.terminationService(); };
    environment.sendTerminationEvent = [](TerminationEvent event) { TerminationEventSender().send(event); };
    environment.execution = ExecutionService::helper(applicationHelperRemote());
    environment.apiRequests = apiRequestManagerOf(root);
    // The slide action's requests go to the process's slide relay, which is never released.
    environment.slides =
        std::shared_ptr<SlideNavigationObserver>(std::shared_ptr<void>(), &SlidesActionManager::shared());
    environment.windows = std::make_shared<SoleSlideViews>(
        SlideViewController::defaultContainerFactory(root.current(), componentServicesOf(root)),
        NotificationCenter::defaultCenter());
    environment.notifications =
        std::make_shared<FreedesktopNotificationCenter>(QDBusConnection::sessionBus());
    // Asked at each use instead of stored, since a stored pointer would keep naming one manager
    // after the root has moved to another.
    environment.customTriggers = [&root]() -> std::shared_ptr<CustomTriggerHandler> {
        return root.actionSetManager();
    };
    return environment;
}

} // namespace vestril::app

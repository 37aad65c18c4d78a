#pragma once

#include "Application/Core/TerminationEvent.h"

#include <functional>
#include <memory>
#include <string_view>

namespace vestril::app {

class APIRequestSender;
class AppTermination;
class ContentManager;
class CurrentConfiguration;
class CustomTriggerHandler;
class ExecutionService;
class SimplePasteboard;
class SlideNavigationObserver;
class SoleSlideWindows;
class UserNotificationCenter;

// The services the actions act through. The application's own are made once, by the composition
// for the root's dispatcher; tests give fakes. A service left empty makes the actions that need it
// report failure (the slide requests and the input saving, which nobody may be listening for, are
// then simply not heard). The sending of API requests has no service in the application yet: that
// action reports failure.
struct ActionEnvironment {
    ContentManager* store = nullptr;
    CurrentConfiguration* current = nullptr;

    // Writes the input-variables file when inputs changed since it was last written.
    std::function<void()> saveInputs;
    // Plays a sound by name, path or address; false when none could be loaded. The delegate is told
    // once, with true, when the sound started.
    std::function<bool(std::string_view soundNameOrFilePath, std::function<void(bool)> delegate)> playSound;
    std::function<std::shared_ptr<SimplePasteboard>()> pasteboard;
    // The termination service: the termination sets, then the application terminates.
    std::function<AppTermination&()> termination;
    // Sends a power or session event; throws VestrilError when it cannot.
    std::function<void(TerminationEvent)> sendTerminationEvent;
    std::shared_ptr<ExecutionService> execution;
    std::shared_ptr<APIRequestSender> apiRequests;
    std::shared_ptr<SlideNavigationObserver> slides;
    std::shared_ptr<SoleSlideWindows> windows;
    std::shared_ptr<UserNotificationCenter> notifications;
    // The handler of custom triggers of the moment; none before the action-set manager exists.
    std::function<std::shared_ptr<CustomTriggerHandler>()> customTriggers;
};

} // namespace vestril::app

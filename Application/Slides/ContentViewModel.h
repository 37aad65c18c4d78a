#pragma once

#include "Application/Actions/SlideNavigationObserver.h"
#include "Application/Core/NotificationObserver.h"
#include "Application/Slides/ContentViewModelDelegates.h"
#include "Application/Variables/ContentUpdater.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Items/SlideItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vestril::app {

class AppTerminationManagerProtocol;
class NotificationCenter;
class SlidesActionManager;

// The slide content model: which slide is shown, and whether the user may move on or quit. It
// answers the navigation bar's "next" and "previous" (through notifications), the moves that
// actions ask for (through the slide relay), and turns "next" on the last slide into a quit
// request. Forward moves and quitting are refused while the slide on screen has invalid mandatory
// elements. It publishes CURRENT_SLIDE_INDEX and CURRENT_SLIDE_VALID, has the inputs saved when the
// slide changes, and tells the navigation bar what the new slide wants by notifications.
//
// The slide list is read afresh at every use: the menu-bar slide alone in "MenuBar", otherwise
// "Slides". Main thread only: the relay carries the actions' requests there.
class ContentViewModel : public SlideNavigationObserver,
                         public std::enable_shared_from_this<ContentViewModel> {
public:
    // The configuration is the one the slides are read from, the center the one the navigation
    // posts on; the rest are the application's own unless replaced.
    struct Dependencies {
        Dependencies(CurrentConfiguration& configuration, NotificationCenter& center);
        CurrentConfiguration* configuration;
        NotificationCenter* notificationCenter;
        ContentManager* store;
        SlidesActionManager* relay;
        // The quit gate, asked at each quit.
        std::function<AppTerminationManagerProtocol&()> appTerminationManager;
        // Writes the input-variables file when inputs changed since the last save.
        std::function<void()> saveInputs;
    };

    static std::shared_ptr<ContentViewModel> make(Dependencies dependencies);
    ContentViewModel(const ContentViewModel&) = delete;
    ContentViewModel& operator=(const ContentViewModel&) = delete;

    // Once, right after creation: the four notification observers, then the registration with the
    // slide relay.
    void setupNotifications();

    // The controller is not owned; it clears itself when it goes.
    ContentViewControllerProtocol* controller = nullptr;
    std::weak_ptr<ContentViewModelTerminationDelegate> terminationDelegate;

    CurrentConfiguration& configuration() const { return *m_dependencies.configuration; }
    // The slides where the configuration holds them (the menu bar's slide alone in menu-bar mode).
    std::shared_ptr<const std::vector<config::SlideItem>> slides() const;
    std::int64_t selectedSlideIndex() const { return m_selectedSlideIndex.wrappedValue(); }
    bool isCurrentSlideValid() const { return m_isCurrentSlideValid.wrappedValue(); }

    void selectSlide(std::int64_t index, bool notifyingDelegate);
    void setSelectedIndex(std::int64_t index, bool notifyingDelegate);
    void previousSlide();
    void nextSlide();
    void jumpWith(std::int64_t offset) override;
    void navigateToSlide(std::int64_t index) override;
    void tryToQuitApplication(AppTerminationManagerProtocol& appTerminationManager);

    // After an interface reload: the hide requests of the navigation bar are void, and a selection
    // past the reloaded slides is brought back to the last one and published again.
    void slidesDidReload();

private:
    explicit ContentViewModel(Dependencies dependencies);

    void setSlideValidity(bool valid);
    void showInvalidMandatoryElements();
    void post(std::string_view name);

    Dependencies m_dependencies;
    Config<config::WindowOnScreen> m_onScreen;
    ConfigPart<std::vector<config::SlideItem>> m_onboardSlides;
    Config<config::SlideItem> m_menubarSlide;
    std::vector<NotificationObserver> m_observers;
    ContentUpdater<bool> m_isCurrentSlideValid;
    ContentUpdater<std::int64_t> m_selectedSlideIndex;
};

} // namespace vestril::app

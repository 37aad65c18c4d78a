/*
 * Navigation rests on two published values, the selected index and the validity of the slide on
 * screen. Requests from notifications and the relay go to selectSlide, which checks the range,
 * hands the change to setSelectedIndex and then posts what the slide now selected asks of the
 * buttons; a next request past the end goes to tryToQuitApplication instead. setSelectedIndex
 * refuses forward moves from an invalid slide, and otherwise stores the index, tells the
 * controller and has the inputs saved. A shared pointer must own the model before
 * setupNotifications runs.
 */
#include "Application/Slides/ContentViewModel.h"

#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Logging/Log.h"
#include "Application/Slides/SlidesActionManager.h"
#include "Application/Termination/AppTerminationManager.h"
#include "Configuration/Sections/Configuration.h"

#include <string>

namespace vestril::app {

namespace notify = notifications;

// The configuration and the center are kept as plain pointers, so both must outlive the model. The
// store and the relay are fetched here, while the termination manager and the input manager are
// looked up only when their functions are called.
ContentViewModel::Dependencies::Dependencies(CurrentConfiguration& current, NotificationCenter& center)
    : configuration(&current), notificationCenter(&center), store(&ContentManager::shared()),
      relay(&SlidesActionManager::shared()), appTerminationManager([]() -> AppTerminationManagerProtocol& {
          return AppTerminationManager::shared();
      }),
      saveInputs([] { InputVariableManager::shared().save(); }) {}

std::shared_ptr<ContentViewModel> ContentViewModel::make(Dependencies dependencies) {
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<ContentViewModel>(new ContentViewModel(std::move(dependencies)));
}

// m_dependencies is declared first and so initialized first; the wrappers after it read the
// configuration and the store through it.
ContentViewModel::ContentViewModel(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)),
      m_onScreen(
          [](const config::Configuration& configuration, const config::PluginList& fillers) {
              return configuration.window.onScreen->wrappedValue(fillers);
          },
          *m_dependencies.configuration),
      m_onboardSlides(
          [](const config::Configuration& configuration) -> const std::vector<config::SlideItem>& {
              // The lambda needs its explicit reference return type: a deduced one would copy the
              // whole slide vector.
              return configuration.slides;
          },
          *m_dependencies.configuration),
      m_menubarSlide(
          [](const config::Configuration& configuration) { return configuration.menuBarSlideSection; },
          *m_dependencies.configuration),
      m_isCurrentSlideValid(config::GeneralSectionPlaceholders::CURRENT_SLIDE_VALID, true,
                            *m_dependencies.store),
      m_selectedSlideIndex(config::GeneralSectionPlaceholders::CURRENT_SLIDE_INDEX, 0,
                           *m_dependencies.store) {}

void ContentViewModel::setupNotifications() {
    // A strong pointer in these callbacks would keep the model alive for as long as its own
    // observers are registered.
    const std::weak_ptr<ContentViewModel> weakSelf = weak_from_this();
    NotificationCenter& center = *m_dependencies.notificationCenter;
    const auto observe = [&](std::string_view name, std::function<void(ContentViewModel&)> reaction) {
        m_observers.emplace_back(
            std::string(name),
            [weakSelf, reaction = std::move(reaction)](const AppNotification&) {
                // The locked pointer keeps the model alive until the reaction returns.
                if (const auto self = weakSelf.lock()) {
                    reaction(*self);
                }
            },
            center);
    };
    observe(notify::willNavigateToPreviousSlide, [](ContentViewModel& model) {
        log().info("Will transition to previous slide");
        model.previousSlide();
    });
    observe(notify::willNavigateToNextSlide, [](ContentViewModel& model) {
        log().info("Will transition to next slide");
        model.nextSlide();
    });
    observe(notify::slideHasInvalidMandatoryElements,
            [](ContentViewModel& model) { model.setSlideValidity(false); });
    observe(notify::allMandatoryElementsInSlideAreValid,
            [](ContentViewModel& model) { model.setSlideValidity(true); });
    m_dependencies.relay->addObserver(shared_from_this());
}

std::shared_ptr<const std::vector<config::SlideItem>> ContentViewModel::slides() const {
    if (m_onScreen.wrappedValue() == config::WindowOnScreen::menuBar) {
        return std::make_shared<const std::vector<config::SlideItem>>(1, m_menubarSlide.wrappedValue());
    }
    return m_onboardSlides.wrappedValue();
}

void ContentViewModel::post(std::string_view name) {
    m_dependencies.notificationCenter->post(name);
}

void ContentViewModel::selectSlide(std::int64_t index, bool notifyingDelegate) {
    const auto count = static_cast<std::int64_t>(slides()->size());
    // With three slides, indexes 0 to 2 pass; anything else is dropped without a log entry or a
    // post.
    if (count == 0 || index < 0 || index >= count) {
        return;
    }
    setSelectedIndex(index, notifyingDelegate);

    // The slide selected now, which a refusal leaves as it was.
    const auto list = slides();
    const auto selected = selectedSlideIndex();
    // The index comes back from the store and the list is read again, so the earlier range check
    // does not cover this access.
    if (selected < 0 || selected >= static_cast<std::int64_t>(list->size())) {
        return;
    }
    const config::SlideItem& slide = (*list)[static_cast<std::size_t>(selected)];
    post(slide.hidePreviousButton->wrappedValue() ? notify::currentSlideWantsToHidePreviousButton
                                                  : notify::currentSlideWantsToShowPreviousButton);
    post(slide.hideNextButton->wrappedValue() ? notify::currentSlideWantsToHideNextButton
                                              : notify::currentSlideWantsToShowNextButton);
    const auto size = static_cast<std::int64_t>(list->size());
    // The sole slide must be tested first, since index 0 of a one-slide list is both first and
    // last. With three slides, 0 is first, 1 takes the last branch and 2 is last.
    if (size < 2) {
        post(notify::willReachSoleSlide);
    } else if (selected == 0) {
        post(notify::willReachFirstSlide);
    } else if (selected == size - 1) {
        post(notify::willReachLastSlide);
    } else {
        post(notify::navigateToNthSlide);
    }
}

void ContentViewModel::setSelectedIndex(std::int64_t index, bool notifyingDelegate) {
    const std::int64_t oldIndex = selectedSlideIndex();
    // Only a higher index is held back: from an invalid slide 2, a move to 1 or a reselection of 2
    // goes through, a move to 3 does not. The range is not checked here; selectSlide does that.
    if (oldIndex < index && !isCurrentSlideValid()) {
        showInvalidMandatoryElements();
        log().verbose(
            "Transition to the next slides prevented since the slide contains invalid mandatory elements");
        return;
    }
    m_selectedSlideIndex = index;
    if (notifyingDelegate && controller != nullptr) {
        controller->selectedSlideDidChange(oldIndex, index);
    }
    // Reselecting the same slide reaches the controller but saves nothing. An empty saveInputs is
    // skipped, because calling an empty std::function throws.
    if (index != oldIndex && m_dependencies.saveInputs) {
        m_dependencies.saveInputs();
    }
}

void ContentViewModel::previousSlide() {
    const std::int64_t target = selectedSlideIndex() - 1;
    if (target < 0) {
        log().verbose("No previous slide to transition to");
        return;
    }
    selectSlide(target, true);
}

void ContentViewModel::nextSlide() {
    const std::int64_t target = selectedSlideIndex() + 1;
    // With three slides and index 2 selected, the target 3 equals the count and becomes a quit
    // request. An empty list ends here too.
    if (target >= static_cast<std::int64_t>(slides()->size())) {
        tryToQuitApplication(m_dependencies.appTerminationManager());
        return;
    }
    selectSlide(target, true);
}

void ContentViewModel::jumpWith(std::int64_t offset) {
    const std::int64_t selected = selectedSlideIndex();
    const std::int64_t target = selected + offset;
    const auto count = static_cast<std::int64_t>(slides()->size());
    // The offset may be negative: at slide 1 of 4, -1 leads to slide 0, while 3 gives 4 and is
    // only logged.
    if (target >= 0 && target < count) {
        selectSlide(target, true);
        return;
    }
    log().error("Slide jump with offset " + std::to_string(offset) + " at slide " + std::to_string(selected) +
                " is out of bounds. Slides count: " + std::to_string(count) + ".");
}

void ContentViewModel::navigateToSlide(std::int64_t index) {
    selectSlide(index, true);
}

void ContentViewModel::tryToQuitApplication(AppTerminationManagerProtocol& appTerminationManager) {
    if (!isCurrentSlideValid()) {
        showInvalidMandatoryElements();
        log().verbose("App termination prevented since the slide contains invalid mandatory elements");
        return;
    }
    // Without a living delegate the side container does not hold quitting back.
    if (const auto delegate = terminationDelegate.lock(); delegate && !delegate->isSideContainerValid()) {
        delegate->showSideContainerInvalidState();
        // Asked a second time because showing the invalid state may have changed the answer;
        // quitting goes on if the container is valid by now.
        if (!delegate->isSideContainerValid()) {
            return;
        }
    }
    appTerminationManager.tryToQuitApplication();
}

void ContentViewModel::slidesDidReload() {
    post(notify::evaluateButtonsHide);
    const auto count = static_cast<std::int64_t>(slides()->size());
    if (count > 0 && selectedSlideIndex() >= count) {
        // With index 4 and three slides left, the index becomes 2. The direct assignment passes by
        // the validity check, the controller and the saving of inputs. An empty list leaves the
        // index as it is.
        m_selectedSlideIndex = count - 1;
    }
}

void ContentViewModel::setSlideValidity(bool valid) {
    m_isCurrentSlideValid = valid;
}

void ContentViewModel::showInvalidMandatoryElements() {
    if (controller != nullptr) {
        controller->showInvalidMandatoryElementsOfSlideOnScreen();
    }
}

} // namespace vestril::app

#pragma once

#include "Application/Navigation/NavigationViewModel.h"
#include "Application/UI/AbstractViewController.h"

#include <chrono>
#include <memory>
#include <string>

class QDialog;
class QLabel;
class QProgressBar;

namespace vestril::app {

class CurrentConfiguration;
class StyleConfigurableButton;

// The strip under the slides: "previous" at its left end, "next" at its right end (titled and named
// "quit" on the last or sole slide), and the waiting panel shown on the window while the
// termination action sets still run. Pressing a button only posts a notification; the slide content
// model decides and answers with notifications, which the bar follows.
class NavigationViewController : public AbstractViewController, public NavigationViewModelDelegate {
public:
    // The least width of each button, and its distance from its end of the bar.
    static constexpr int width = 64;
    static constexpr int padding = 15;
    // How long a position's animation group runs before its "didReach…" notification.
    static constexpr std::chrono::milliseconds animationDuration{1000};

    // The texts and colours are read from the configuration; the buttons post to the center and the
    // bar follows its notifications.
    NavigationViewController(CurrentConfiguration& configuration, NotificationCenter& center,
                             QWidget* parent = nullptr);
    ~NavigationViewController() override;

    StyleConfigurableButton& previousButton() const { return *m_previousButton; }
    StyleConfigurableButton& nextButton() const { return *m_nextButton; }
    QDialog& waitingPanel() const { return *m_alertModal; }
    const NavigationViewModel& viewModel() const { return *m_viewModel; }

    void nextButtonTapped();
    void previousButtonTapped();

    void animateFirstSlideReached() override;
    void animateLastSlideReached() override;
    void animateSoleSlideReached() override;
    void animateNthSlideReached() override;
    void showExitAlert() override;

    // The texts as configured in "Navigation", else the application's own.
    std::string previousTitle() const;
    std::string nextTitle() const;
    std::string quitTitle() const;
    std::string waitingText() const;

protected:
    void setupView() override;
    void setupLayout() override;

private:
    // Runs the reaction on the main thread: at once when already there, else queued.
    bool isOffMainThread(void (NavigationViewController::*reaction)());
    // "Later on the main queue", dropped if the bar is gone by then.
    template <class Work> void later(Work work);
    // After the notification's delay, unless the bar is gone.
    void afterAnimation(std::string_view didReachNotification);
    void showNextTitle();
    void showQuitTitle();
    // The buttons take the selected slide's wishes; "previous" never shows on the first or sole slide.
    void applyButtonRequests();

    CurrentConfiguration& m_configuration;
    NotificationCenter& m_center;
    std::unique_ptr<NavigationViewModel> m_viewModel;
    StyleConfigurableButton* m_previousButton;
    StyleConfigurableButton* m_nextButton;
    bool m_isSoleSlideReached = false;
    bool m_isLastSlideReached = false;
    bool m_isFirstSlideReached = false;
    QProgressBar* m_alertProgressIndicator;
    QDialog* m_alertModal;
    QLabel* m_alertText;
};

} // namespace vestril::app

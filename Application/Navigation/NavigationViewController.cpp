/*
 * Drives the bar with the previous and next buttons and the panel shown while pending actions
 * delay quitting. A tap posts a navigation request and then applies what the view model says about
 * the slide; the reactions to a reached slide record its position, adjust the buttons and, except
 * for a slide in the middle, post a notification after the animation time. Reactions called on
 * another thread requeue themselves on the main one. The position flags are shared by both paths
 * and decide whether Previous may appear.
 */
#include "Application/Navigation/NavigationViewController.h"

#include "Application/Core/LocalizedTexts.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/UI/Color.h"
#include "Application/UI/StyleConfigurableButton.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vestril::app {
namespace {

using config::NavigationSection;
using TextKey = config::Key<std::optional<std::string>> NavigationSection::*;
using ColorKeyField = config::ColorKey NavigationSection::*;

// The configured text, read afresh at each use, else the localized text of the key, looked up once.
std::string configuredText(CurrentConfiguration& current, TextKey key, const std::string& fallback) {
    // The member pointer selects the key, so one helper serves all the titles and the waiting
    // text.
    const Config<std::optional<std::string>> text(
        [key](const config::Configuration& configuration, const config::PluginList& fillers) {
            return (configuration.navigation.*key)->wrappedValue(fillers);
        },
        current);
    // The fallback replaces an absent text only; a configured empty string is kept.
    return text.wrappedValue().value_or(fallback);
}

std::optional<Color> configuredColor(CurrentConfiguration& current, ColorKeyField key) {
    const Config<std::optional<Color>> color(
        [key](const config::Configuration& configuration, const config::PluginList& fillers) {
            const auto item = (configuration.navigation.*key)->wrappedValue(fillers);
            return item ? std::optional<Color>(Color(*item, fillers)) : std::nullopt;
        },
        current);
    return color.wrappedValue();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::string NavigationViewController::previousTitle() const {
    static const std::string localized = localizedText("navigation.buttons.previous");
    return configuredText(m_configuration, &NavigationSection::previousButtonText, localized);
}

std::string NavigationViewController::nextTitle() const {
    static const std::string localized = localizedText("navigation.buttons.next");
    return configuredText(m_configuration, &NavigationSection::nextButtonText, localized);
}

std::string NavigationViewController::quitTitle() const {
    static const std::string localized = localizedText("navigation.buttons.quit");
    return configuredText(m_configuration, &NavigationSection::quitButtonText, localized);
}

std::string NavigationViewController::waitingText() const {
    static const std::string localized =
        localizedText("components.alerts.wait-for-complete-actions-before-quitting.title");
    return configuredText(m_configuration, &NavigationSection::pendingActionsLoadingQuitText, localized);
}

// Titles and colours are read through m_configuration while members are still being initialised,
// so that member has to be declared before the buttons.
NavigationViewController::NavigationViewController(CurrentConfiguration& configuration,
                                                   NotificationCenter& center, QWidget* parent)
    : AbstractViewController(parent), m_configuration(configuration), m_center(center),
      m_viewModel(std::make_unique<NavigationViewModel>(center)),
      m_previousButton(new StyleConfigurableButton(
          config::ButtonStyle::simple, qt(previousTitle()),
          configuredColor(m_configuration, &NavigationSection::previousButtonTextColor),
          [this] { previousButtonTapped(); }, this)),
      m_nextButton(new StyleConfigurableButton(
          config::ButtonStyle::simple, qt(nextTitle()),
          configuredColor(m_configuration, &NavigationSection::nextButtonTextColor),
          [this] { nextButtonTapped(); }, this)),
      m_alertProgressIndicator(new QProgressBar), m_alertModal(new QDialog(this)), m_alertText(new QLabel) {
    setObjectName(QStringLiteral("navigation"));
    m_previousButton->setObjectName(QStringLiteral("previous"));
    m_nextButton->setObjectName(QStringLiteral("next"));
    m_alertModal->setObjectName(QStringLiteral("waiting"));
    m_alertModal->resize(300, 200);
    // Owned by the alert from the start: a bar never shown never lays them out into it.
    m_alertProgressIndicator->setParent(m_alertModal);
    m_alertText->setParent(m_alertModal);
    // The delegate is set before the notifications are, so that the first one already has a
    // receiver.
    m_viewModel->setDelegate(this);
    m_viewModel->setupNotifications();
}

NavigationViewController::~NavigationViewController() {
    // The observers go first, so no notification reaches a bar being destroyed.
    m_viewModel.reset();
}

void NavigationViewController::setupView() {
    // Both buttons start hidden; the reaction to the first slide reached decides which of them
    // appear.
    m_previousButton->setHidden(true);
    m_nextButton->setHidden(true);

    // A spinning, indeterminate indicator.
    m_alertProgressIndicator->setRange(0, 0);
    m_alertProgressIndicator->setTextVisible(false);
    m_alertProgressIndicator->setMaximumWidth(32);

    m_alertText->setText(qt(waitingText()));
    m_alertText->setAlignment(Qt::AlignCenter);
    m_alertText->setWordWrap(true);
    m_alertText->setObjectName(QStringLiteral("text"));
    QFont font = m_alertText->font();
    font.setPointSize(13);
    font.setWeight(QFont::DemiBold);
    m_alertText->setFont(font);

    m_alertModal->setWindowModality(Qt::WindowModal);
    m_alertModal->setWindowFlag(Qt::WindowStaysOnTopHint);
}

void NavigationViewController::setupLayout() {
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(padding, 0, padding, 0);
    bar->addWidget(m_previousButton, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(m_nextButton, 0, Qt::AlignVCenter);
    m_previousButton->setMinimumWidth(width);
    m_nextButton->setMinimumWidth(width);

    auto* panel = new QVBoxLayout(m_alertModal);
    // The right margin takes what the halving leaves over, so the two add up to the padding even
    // when it is odd: 25 would give 12 and 13.
    panel->setContentsMargins(padding / 2, 0, padding - padding / 2, 0);
    panel->addStretch(1);
    panel->addWidget(m_alertProgressIndicator, 0, Qt::AlignHCenter);
    // The text starts at least 40 points below the indicator's top.
    panel->addSpacing(std::max(0, 40 - m_alertProgressIndicator->sizeHint().height()));
    panel->addWidget(m_alertText);
    panel->addStretch(1);
}

void NavigationViewController::nextButtonTapped() {
    // Previous is offered ahead of the move when the slide may be left and there is a next one.
    // applyButtonRequests() has the last word and hides it again if the first-slide flag is still
    // set.
    if (m_viewModel->isCurrentSlideValid() && !m_isSoleSlideReached && !m_isLastSlideReached)
        m_previousButton->setHidden(false);
    m_center.post(notifications::willNavigateToNextSlide);
    // Runs after the post, so that a slide change made during it is taken into account.
    applyButtonRequests();
}

void NavigationViewController::previousButtonTapped() {
    if (m_viewModel->isCurrentSlideValid())
        m_nextButton->setHidden(false);
    // Going back means that the button no longer quits. Title and flag are reset before the post,
    // so a reaction to it that reaches the last slide again can still set them.
    showNextTitle();
    m_isLastSlideReached = false;
    m_center.post(notifications::willNavigateToPreviousSlide);
    applyButtonRequests();
}

void NavigationViewController::animateFirstSlideReached() {
    if (isOffMainThread(&NavigationViewController::animateFirstSlideReached))
        return;
    m_isFirstSlideReached = true;
    // The title change is queued, while the flag and both visibilities are set at once.
    later([this] { showNextTitle(); });
    m_previousButton->setHidden(true);
    m_nextButton->setHidden(m_viewModel->currentSlideHideNextButton());
    afterAnimation(notifications::didReachFirstSlide);
}

void NavigationViewController::animateLastSlideReached() {
    if (isOffMainThread(&NavigationViewController::animateLastSlideReached))
        return;
    m_isLastSlideReached = true;
    m_isFirstSlideReached = false;
    // Queued because a reaction may run inside the post of a tap, which goes on to call
    // applyButtonRequests(); the quit title and the visibility of the button are then settled
    // after it.
    later([this] {
        showQuitTitle();
        m_nextButton->setHidden(m_viewModel->currentSlideHideNextButton());
    });
    m_previousButton->setHidden(m_viewModel->currentSlideHidePreviousButton());
    afterAnimation(notifications::didReachLastSlide);
}

void NavigationViewController::animateSoleSlideReached() {
    if (isOffMainThread(&NavigationViewController::animateSoleSlideReached))
        return;
    // While this is set, applyButtonRequests() keeps Previous hidden and nextButtonTapped() does
    // not bring it up.
    m_isSoleSlideReached = true;
    m_isFirstSlideReached = false;
    later([this] { m_previousButton->setHidden(true); });
    m_nextButton->setHidden(m_viewModel->currentSlideHideNextButton());
    showQuitTitle();
    afterAnimation(notifications::didReachSoleSlide);
}

void NavigationViewController::animateNthSlideReached() {
    if (isOffMainThread(&NavigationViewController::animateNthSlideReached))
        return;
    // The flags change at once although the buttons follow later, so a tap in between already sees
    // the new position. With both cleared, Previous depends on the slide's own setting, unless the
    // sole-slide flag is set.
    m_isLastSlideReached = false;
    m_isFirstSlideReached = false;
    later([this] {
        m_previousButton->setHidden(m_viewModel->currentSlideHidePreviousButton());
        m_nextButton->setHidden(m_viewModel->currentSlideHideNextButton());
        showNextTitle();
    });
}

void NavigationViewController::showExitAlert() {
    if (isOffMainThread(&NavigationViewController::showExitAlert))
        return;
    // Only a bar that stands in a window shows the panel: not one the root keeps hidden.
    if (window() == this || !isVisibleTo(window()))
        return;
    loadView();
    // Read again because the configuration may have changed since setupView().
    m_alertText->setText(qt(waitingText()));
    // Unlike exec(), open() returns at once, so the caller is not held while the panel is up.
    m_alertModal->open();
}

// A guard for the reactions, since Qt widgets may be touched only on their own thread. There it
// returns false and the reaction goes on. Elsewhere it queues the same reaction on the main queue
// and returns true, and the caller must then return without doing anything; on the queued run the
// check lets it through.
bool NavigationViewController::isOffMainThread(void (NavigationViewController::*reaction)()) {
    if (QThread::currentThread() == thread())
        return false;
    platform::MainQueue::shared().async(this, [this, reaction] { (this->*reaction)(); });
    return true;
}

template <class Work> void NavigationViewController::later(Work work) {
    platform::MainQueue::shared().async(this, std::move(work));
}

void NavigationViewController::afterAnimation(std::string_view didReachNotification) {
    // With the bar as its context, the timer is dropped if the bar is destroyed first. The view is
    // captured without copying its text, so the argument must refer to storage that outlives the
    // delay, as the notification constants do.
    QTimer::singleShot(animationDuration, this,
                       [this, didReachNotification] { m_center.post(didReachNotification); });
}

void NavigationViewController::showNextTitle() {
    m_nextButton->setText(qt(nextTitle()));
    // The object name changes together with the title, so a lookup by name finds the button under
    // its present role, "next" or "quit".
    m_nextButton->setObjectName(QStringLiteral("next"));
}

void NavigationViewController::showQuitTitle() {
    m_nextButton->setText(qt(quitTitle()));
    m_nextButton->setObjectName(QStringLiteral("quit"));
}

void NavigationViewController::applyButtonRequests() {
    m_nextButton->setHidden(m_viewModel->currentSlideHideNextButton());
    // Any one of the three conditions hides Previous: on the first slide it stays hidden even if
    // the slide does not ask for that. Next depends on the slide's setting alone.
    m_previousButton->setHidden(m_viewModel->currentSlideHidePreviousButton() || m_isFirstSlideReached ||
                                m_isSoleSlideReached);
}

} // namespace vestril::app

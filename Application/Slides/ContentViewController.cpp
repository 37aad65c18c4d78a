#include "Application/Slides/ContentViewController.h"

#include "Application/Logging/Log.h"
#include "Application/Slides/SlideViewController.h"
#include "Application/Slides/SlideViewModel.h"
#include "Configuration/Sections/Configuration.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <string>

namespace vestril::app {

ContentViewController::ContentViewController(ContentViewModel::Dependencies dependencies, QWidget* parent)
    : AbstractViewController(parent), m_viewModel(ContentViewModel::make(std::move(dependencies))) {
    m_viewModel->setupNotifications();
    m_viewModel->controller = this;
}

ContentViewController::~ContentViewController() {
    // The relay keeps the model; it must not reach a controller that is gone.
    m_viewModel->controller = nullptr;
}

SlideViewController* ContentViewController::slideAt(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(m_slides.size())) {
        return nullptr;
    }
    return m_slides[static_cast<std::size_t>(index)];
}

void ContentViewController::setupView() {
    static const Config<config::WindowOnScreen> onScreen(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.window.onScreen->wrappedValue(fillers);
        });
    const auto kind = onScreen.wrappedValue() == config::WindowOnScreen::menuBar
                          ? SlideViewController::Kind::menuBarSole
                          : SlideViewController::Kind::standard;
    const auto slides = m_viewModel->slides();
    for (std::size_t index = 0; index < slides.size(); ++index) {
        auto* slide = new SlideViewController(std::make_shared<SlideViewModel>(slides[index]), kind, this);
        slide->setObjectName(QStringLiteral("slide-%1").arg(index));
        slide->hide();
        // Built at once, with every container and component.
        slide->view();
        m_slides.push_back(slide);
    }
    QTimer::singleShot(0, this, [this] { m_viewModel->selectSlide(m_currentSlideIndex, true); });
}

void ContentViewController::setupLayout() {
    SlideViewController* slide = slideAt(m_viewModel->selectedSlideIndex());
    if (slide == nullptr) {
        log().warning("No first slide view controller to display");
        return;
    }
    slide->setGeometry(rect());
    slide->viewWillAppear();
    slide->show();
}

void ContentViewController::resizeEvent(QResizeEvent* event) {
    AbstractViewController::resizeEvent(event);
    // During a move both slides keep the size they had when it began.
    if (m_transitioning) {
        return;
    }
    for (SlideViewController* slide : m_slides) {
        slide->setGeometry(rect());
    }
}

void ContentViewController::selectedSlideDidChange(std::int64_t from, std::int64_t to) {
    QTimer::singleShot(0, this, [this, from, to] { transition(from, to); });
}

void ContentViewController::transition(std::int64_t from, std::int64_t to) {
    if (from == to) {
        return;
    }
    SlideViewController* oldSlide = slideAt(from);
    SlideViewController* newSlide = slideAt(to);
    m_currentSlideIndex = to;
    if (oldSlide == nullptr || newSlide == nullptr) {
        return;
    }
    const int width = this->width();
    const int direction = to > from ? 1 : -1;
    oldSlide->setGeometry(rect());
    newSlide->setGeometry(rect().translated(direction * width, 0));
    oldSlide->viewWillDisappear();
    newSlide->viewWillAppear();
    newSlide->show();
    newSlide->raise();
    m_transitioning = true;

    auto* group = new QParallelAnimationGroup(this);
    auto* leaving = new QPropertyAnimation(oldSlide, "pos", group);
    leaving->setDuration(transitionMilliseconds);
    leaving->setEndValue(QPoint(-direction * width, 0));
    auto* coming = new QPropertyAnimation(newSlide, "pos", group);
    coming->setDuration(transitionMilliseconds);
    coming->setEndValue(QPoint(0, 0));
    group->addAnimation(leaving);
    group->addAnimation(coming);
    QObject::connect(group, &QParallelAnimationGroup::finished, this,
                     [this, oldSlide = QPointer<SlideViewController>(oldSlide),
                      newSlide = QPointer<SlideViewController>(newSlide), from, to] {
                         m_transitioning = false;
                         if (oldSlide && oldSlide != slideAt(m_currentSlideIndex)) {
                             oldSlide->hide();
                         }
                         if (newSlide) {
                             newSlide->setGeometry(rect());
                         }
                         log().info("Successfully operated the slide transition",
                                    "[" + std::to_string(from) + " -> " + std::to_string(to) + "]");
                     });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContentViewController::showInvalidMandatoryElementsOfSlideOnScreen() {
    if (SlideViewController* slide = slideAt(m_currentSlideIndex)) {
        slide->viewModel().showInvalidMandatoryElements();
    }
}

void ContentViewController::reloadSlides() {
    m_viewModel->slidesDidReload();
    for (SlideViewController* slide : m_slides) {
        if (slide->isVisible()) {
            slide->viewWillDisappear();
        }
        delete slide;
    }
    m_slides.clear();
    m_transitioning = false;
    // The selection names one of the reloaded slides (the model brought it back into range).
    m_currentSlideIndex = m_viewModel->selectedSlideIndex();
    setupView();
    setupLayout();
}

} // namespace vestril::app

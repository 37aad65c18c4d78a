#include "Application/Slides/ContentViewController.h"

#include "Application/Components/ComponentViewModules.h"
#include "Application/Logging/Log.h"
#include "Application/Slides/SlideViewController.h"
#include "Application/Slides/SlideViewModel.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>
#include <string>

namespace vestril::app {

namespace {

bool holdsWebPage(const std::vector<config::SlideItem>& slides) {
    for (const auto& slide : slides) {
        for (const auto& container : slide.containers->rawValue()) {
            for (const auto& component : container.components->rawValue()) {
                if (component.type() == config::ComponentItem::TypeIdentifier::web) {
                    return true;
                }
            }
        }
    }
    return false;
}

// On X11 only: other platforms (offscreen) cannot draw a window through the GPU, and web pages drawn
// on the CPU need no GPU composition. Whether the display has OpenGL is the marker's module's to tell,
// from the context it shares with the web views.
bool mayComposeThroughTheGpu() {
    return QGuiApplication::platformName() == QStringLiteral("xcb") && !webPagesDrawnOnTheCpu();
}

} // namespace

ContentViewController::ContentViewController(ContentViewModel::Dependencies dependencies,
                                             ComponentServices components, QWidget* parent)
    : AbstractViewController(parent), m_center(*dependencies.notificationCenter),
      m_components(std::move(components)), m_viewModel(ContentViewModel::make(std::move(dependencies))) {
    m_viewModel->setupNotifications();
    m_viewModel->controller = this;
    // A web page is drawn through the GPU. A window that begins to need that once shown has its
    // native window made anew: it blinks, and the keyboard hold of a covering presentation is gone
    // until it is taken again on the new window. The window is asked for it before its creation
    // instead.
    if (holdsWebPage(*m_viewModel->slides()) && mayComposeThroughTheGpu()) {
        if (auto* marker = makeGpuCompositionMarker(this)) {
            marker->setObjectName(QStringLiteral("gpu-composition"));
            marker->hide();
        }
    }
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
    CurrentConfiguration& current = m_viewModel->configuration();
    const Config<config::WindowOnScreen> onScreen(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.window.onScreen->wrappedValue(fillers);
        },
        current);
    const auto kind = onScreen.wrappedValue() == config::WindowOnScreen::menuBar
                          ? SlideViewController::Kind::menuBarSole
                          : SlideViewController::Kind::standard;
    const auto slides = m_viewModel->slides();
    // The components evaluate their conditions as they are built, and a condition on the slide's
    // index cannot be evaluated while the index is still unset: the slide about to be shown is
    // selected first, quietly; the announced selection follows on the next turn.
    if (m_currentSlideIndex >= 0 && m_currentSlideIndex < static_cast<std::int64_t>(slides->size())) {
        m_viewModel->setSelectedIndex(m_currentSlideIndex, false);
    }
    for (std::size_t index = 0; index < slides->size(); ++index) {
        auto* slide =
            new SlideViewController(std::make_shared<SlideViewModel>((*slides)[index], m_center), kind, this,
                                    SlideViewController::defaultContainerFactory(current, m_components));
        slide->setObjectName(QStringLiteral("slide-%1").arg(index));
        slide->hide();
        // Built at once, with every container and component.
        slide->view();
        m_slides.push_back(slide);
    }
    platform::MainQueue::shared().async(this,
                                        [this] { m_viewModel->selectSlide(m_currentSlideIndex, true); });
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
    platform::MainQueue::shared().async(this, [this, from, to] { transition(from, to); });
}

namespace {

// Pictures of the two slides side by side, moved across the content view. Native surfaces (video,
// web) must not move with their slide: a window container reparented or moved during an animation
// can reach a native window that is already gone, so the live slides stay still and hidden
// while their pictures move.
class SlideTransitionPicture : public QWidget {
public:
    SlideTransitionPicture(QPixmap leaving, QPixmap coming, int direction, QWidget* parent)
        : QWidget(parent), m_leaving(std::move(leaving)), m_coming(std::move(coming)),
          m_direction(direction) {
        setObjectName(QStringLiteral("slide-transition"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setProgress(double progress) {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int offset = static_cast<int>(m_progress * width()) * m_direction;
        painter.drawPixmap(-offset, 0, m_leaving);
        painter.drawPixmap(m_direction * width() - offset, 0, m_coming);
    }

private:
    QPixmap m_leaving;
    QPixmap m_coming;
    int m_direction;
    double m_progress = 0;
};

} // namespace

void ContentViewController::finishTransition() {
    if (m_transition == nullptr) {
        return;
    }
    Transition transition = *m_transition;
    m_transition.reset();
    m_transitioning = false;
    if (transition.animation) {
        // This may run from the animation's own signal: it goes once that has returned.
        transition.animation->disconnect(this);
        transition.animation->stop();
        transition.animation->deleteLater();
    }
    delete transition.picture;
    if (transition.leaving && transition.leaving != slideAt(m_currentSlideIndex)) {
        transition.leaving->hide();
    }
    if (transition.coming) {
        transition.coming->setGeometry(rect());
        transition.coming->show();
    }
    log().info("Successfully operated the slide transition",
               "[" + std::to_string(transition.from) + " -> " + std::to_string(transition.to) + "]");
}

void ContentViewController::transition(std::int64_t from, std::int64_t to) {
    if (from == to) {
        return;
    }
    // A move still running ends at once: the new one starts from the slide it was going to.
    finishTransition();
    SlideViewController* oldSlide = slideAt(from);
    SlideViewController* newSlide = slideAt(to);
    m_currentSlideIndex = to;
    if (oldSlide == nullptr || newSlide == nullptr) {
        return;
    }
    const int direction = to > from ? 1 : -1;
    oldSlide->setGeometry(rect());
    QPixmap leaving = oldSlide->isVisible() ? oldSlide->grab() : QPixmap();
    oldSlide->viewWillDisappear();
    newSlide->setGeometry(rect());
    newSlide->viewWillAppear();
    // Shown for its picture only, where it will stay: a hidden slide is neither laid out nor drawn.
    newSlide->show();
    QPixmap coming = newSlide->grab();
    newSlide->hide();
    oldSlide->hide();
    m_transitioning = true;

    auto* picture = new SlideTransitionPicture(std::move(leaving), std::move(coming), direction, this);
    picture->setGeometry(rect());
    picture->show();
    picture->raise();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(transitionMilliseconds);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, picture,
                     [picture](const QVariant& value) { picture->setProgress(value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, this, [this] { finishTransition(); });
    m_transition = std::make_unique<Transition>(Transition{from, to, oldSlide, newSlide, picture, animation});
    animation->start();
}

void ContentViewController::showInvalidMandatoryElementsOfSlideOnScreen() {
    if (SlideViewController* slide = slideAt(m_currentSlideIndex)) {
        slide->viewModel().showInvalidMandatoryElements();
    }
}

void ContentViewController::reloadSlides() {
    m_viewModel->slidesDidReload();
    finishTransition();
    for (SlideViewController* slide : m_slides) {
        if (slide->isVisible()) {
            slide->viewWillDisappear();
        }
        delete slide;
    }
    m_slides.clear();
    // The selection names one of the reloaded slides (the model brought it back into range).
    m_currentSlideIndex = m_viewModel->selectedSlideIndex();
    setupView();
    setupLayout();
}

} // namespace vestril::app

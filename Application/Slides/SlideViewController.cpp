/*
 * Builds the widgets of one slide's containers through a replaceable factory, places them by the
 * frames SlideLayout computes, and passes on whether the slide is showing. setupView fills the
 * weights and the containers from the same composition, and setupLayout, run again on resizes once
 * the view is loaded, pairs them by index. viewWillAppear and viewWillDisappear switch the model's
 * validity reports and call each container's visibility function, which in the default factory
 * reaches the component views.
 */
#include "Application/Slides/SlideViewController.h"

#include "Application/Components/ComponentView.h"
#include "Application/Containers/ContainerViewController.h"
#include "Application/Slides/SlideLayout.h"
#include "Application/Slides/SlideViewModel.h"

#include <QHideEvent>
#include <QPointer>
#include <QShowEvent>
#include <cmath>
#include <variant>

namespace vestril::app {

namespace {

// Rounds to the nearest pixel. With frames at x 15 and 348.33, widths 318.33 and 636.67 become 318
// and 637, so the second starts at 348 and ends at 985, 15 short of 1000.
int whole(double value) {
    return static_cast<int>(std::lround(value));
}

// The containers of a composition, in order.
std::vector<config::ContainerItem> containersOf(const config::SlideItem::ContainersComposition& composition) {
    // The order must match that of SlideLayout::weights, as each frame is matched to its container
    // by position.
    if (const auto* equal = std::get_if<config::SlideItem::NotSpecified>(&composition)) {
        return equal->containers;
    }
    std::vector<config::ContainerItem> containers;
    for (const auto& entry : std::get<config::SlideItem::Ratio>(composition).ratios) {
        containers.push_back(entry.container);
    }
    return containers;
}

} // namespace

// The view model must not be null, as it is used right here. The containers are made later, in
// setupView.
SlideViewController::SlideViewController(std::shared_ptr<SlideViewModel> viewModel, Kind kind,
                                         QWidget* parent, ContainerFactory makeContainer)
    : AbstractViewController(parent), m_viewModel(std::move(viewModel)), m_kind(kind),
      m_makeContainer(std::move(makeContainer)) {
    // A slide in a window of its own keeps its validity to itself: the main window's navigation
    // must not take it for the main slide's.
    m_viewModel->setReportsValidity(kind != Kind::sole);
}

SlideViewController::~SlideViewController() = default;

double SlideViewController::spacing() const {
    return m_kind == Kind::standard ? SlideLayout::standardSpacing : 0;
}

void SlideViewController::setupView() {
    const auto composition = m_viewModel->slide().containersComposition();
    m_weights = SlideLayout::weights(composition);
    int index = 0;
    for (const config::ContainerItem& item : containersOf(composition)) {
        Container container = m_makeContainer(item, m_kind, *m_viewModel);
        container.view->setObjectName(QStringLiteral("container-%1").arg(index++));
        container.view->setParent(this);
        // Qt hides a widget when its parent changes, so it has to be shown again after setParent.
        container.view->show();
        m_containerViews.push_back(container.view);
        m_containers.push_back(std::move(container));
    }
}

void SlideViewController::setupLayout() {
    const auto frames = SlideLayout::frames({static_cast<double>(width()), static_cast<double>(height())},
                                            spacing(), m_weights);
    for (std::size_t index = 0; index < frames.size() && index < m_containerViews.size(); ++index) {
        const config::Rect& frame = frames[index];
        m_containerViews[index]->setGeometry(whole(frame.origin.x), whole(frame.origin.y),
                                             whole(frame.size.width), whole(frame.size.height));
    }
}

void SlideViewController::resizeEvent(QResizeEvent* event) {
    AbstractViewController::resizeEvent(event);
    // Before the view is loaded there are no containers to place.
    if (isViewLoaded()) {
        setupLayout();
    }
}

void SlideViewController::showEvent(QShowEvent* event) {
    AbstractViewController::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimized window is
    // restored, and do not count as an appearance. For the other kinds, show events trigger
    // nothing here.
    if (m_kind == Kind::sole && !event->spontaneous()) {
        viewWillAppear();
    }
}

void SlideViewController::hideEvent(QHideEvent* event) {
    AbstractViewController::hideEvent(event);
    if (m_kind == Kind::sole && !event->spontaneous()) {
        viewWillDisappear();
    }
}

void SlideViewController::viewWillAppear() {
    // The flag is set first so that it already holds when notifyForValidState runs.
    m_viewModel->shouldNotifyForValidState = true;
    m_viewModel->notifyForValidState(false);
    for (const Container& container : m_containers) {
        // A factory may leave setVisible empty; such a container is passed over.
        if (container.setVisible) {
            container.setVisible(true);
        }
    }
}

void SlideViewController::viewWillDisappear() {
    m_viewModel->shouldNotifyForValidState = false;
    for (const Container& container : m_containers) {
        if (container.setVisible) {
            container.setVisible(false);
        }
    }
}

SlideViewController::ContainerFactory
SlideViewController::defaultContainerFactory(CurrentConfiguration& configuration,
                                             ComponentServices services) {
    // The configuration is captured by reference and must outlive the factory. The services are
    // kept by value, since the factory runs once per container and each environment gets its own
    // copy.
    return [&configuration, services = std::move(services)](const config::ContainerItem& item, Kind kind,
                                                            SlideViewModel& model) {
        const auto containerKind = kind == Kind::standard ? ContainerViewController::Kind::inSlide
                                   : kind == Kind::sole   ? ContainerViewController::Kind::inSoleSlide
                                                          : ContainerViewController::Kind::inMenuBarSlide;
        ContainerEnvironment environment;
        environment.components = services;
        // Created without a parent; setupView makes the slide its parent, and Qt then deletes it
        // with the slide.
        auto* container = new ContainerViewController(item, containerKind, &model, configuration, nullptr,
                                                      std::move(environment));
        // The container is the slide's child, so it lives exactly as long as this function's user.
        QPointer<ContainerViewController> guarded(container);
        return Container{container, [guarded](bool visible) {
                             if (!guarded) {
                                 return;
                             }
                             guarded->setInVisibleSlide(visible);
                             for (ComponentView* view : guarded->componentViews()) {
                                 if (!view) {
                                     continue;
                                 }
                                 view->setInVisibleSlide(visible);
                                 // Hiding pauses media, but becoming visible starts nothing again
                                 // here.
                                 if (!visible) {
                                     view->pauseMedia();
                                 }
                             }
                         }};
    };
}

} // namespace vestril::app

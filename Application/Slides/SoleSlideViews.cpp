/*
 * Builds a complete slide view for a separate window, with a fresh model for each call and one
 * container factory shared by all of them.
 */
#include "Application/Slides/SoleSlideViews.h"

#include "Application/Slides/SlideViewModel.h"

namespace vestril::app {

SoleSlideViews::SoleSlideViews(SlideViewController::ContainerFactory makeContainer,
                               NotificationCenter& center)
    : m_makeContainer(std::move(makeContainer)), m_center(center) {}

std::unique_ptr<QWidget> SoleSlideViews::soleSlideView(const config::SlideItem& slide) {
    auto model = std::make_shared<SlideViewModel>(slide, m_center);
    // The controller has no parent widget, so the returned pointer is its only owner until the
    // caller places it.
    auto view = std::make_unique<SlideViewController>(std::move(model), SlideViewController::Kind::sole,
                                                      nullptr, m_makeContainer);
    view->setObjectName(QStringLiteral("slide-0"));
    view->loadView();
    return view;
}

} // namespace vestril::app

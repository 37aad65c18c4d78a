#pragma once

#include "Application/Actions/SoleSlideWindows.h"
#include "Application/Slides/SlideViewController.h"

namespace vestril::app {

class NotificationCenter;

// The slide views of the windows the open-window action opens: a slide view controller of the kind
// `sole` over a slide model of its own (no mandatory elements yet, no notice of its valid state),
// named "slide-0" as the one slide of its window, its containers and components built at once.
class SoleSlideViews : public SoleSlideWindows {
public:
    // The slide models post to that center.
    SoleSlideViews(SlideViewController::ContainerFactory makeContainer, NotificationCenter& center);

    std::unique_ptr<QWidget> soleSlideView(const config::SlideItem& slide) override;

private:
    SlideViewController::ContainerFactory m_makeContainer;
    NotificationCenter& m_center;
};

} // namespace vestril::app

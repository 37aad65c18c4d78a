#pragma once

#include <memory>

class QWidget;

namespace vestril::config {
struct SlideItem;
}

namespace vestril::app {

// The slide views the open-window action puts in its windows: the view of one slide shown alone,
// with no mandatory elements and no notice of its valid state. On the main thread.
class SoleSlideWindows {
public:
    virtual ~SoleSlideWindows() = default;
    virtual std::unique_ptr<QWidget> soleSlideView(const config::SlideItem& slide) = 0;
};

} // namespace vestril::app

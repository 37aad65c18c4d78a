#pragma once

#include "Application/Components/MandatorySupervision.h"
#include "Configuration/Items/SlideItem.h"

namespace vestril::app {

class NotificationCenter;

// The model of one slide: it collects the validity of the slide's containers and, while the slide
// is on screen, tells the navigation bar and the slide content model whether the slide may be left
// forward ("slideHasInvalidMandatoryElements" or "allMandatoryElementsInSlideAreValid").
class SlideViewModel : public MandatorySupervisor {
public:
    SlideViewModel(config::SlideItem slide, NotificationCenter& notificationCenter);

    const config::SlideItem& slide() const { return m_slide; }

    // True while the slide is on screen.
    bool shouldNotifyForValidState = false;

    // A slide of a window of its own posts nothing: its validity is not the main slide's.
    bool reportsValidity() const { return m_reportsValidity; }
    void setReportsValidity(bool reports) { m_reportsValidity = reports; }

    // Stores the element under its identifier; while the slide is on screen, posts its validity
    // with a log line.
    void mandatoryElementDidChange(MandatorySupervised& element) override;
    void notifyForValidState(bool logging);
    // Every element of the slide shows its state (only invalid ones show something).
    void showInvalidMandatoryElements();

private:
    config::SlideItem m_slide;
    NotificationCenter& m_notificationCenter;
    bool m_reportsValidity = true;
};

} // namespace vestril::app

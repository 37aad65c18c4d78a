#pragma once

#include <QWidget>

namespace vestril::app {

// The view of one component as containers, slides and the carousel handle it, whatever its kind.
// On its own it shows nothing.
class ComponentView : public QWidget {
public:
    explicit ComponentView(QWidget* parent = nullptr);

    // Whether the slide that holds the view is on screen; the slide writes it when the slide is about
    // to be shown or hidden. (QWidget::isVisible is the widget's own state, not this.)
    bool isInVisibleSlide() const { return m_inVisibleSlide; }
    void setInVisibleSlide(bool visible) { m_inVisibleSlide = visible; }

    // Whether the view takes a share of the free height of its container.
    virtual bool shouldFillSpace() const { return false; }
    // Whether the view may be lower than it would be, down to nothing, when its container has not
    // the room for everything (a picture, drawn smaller).
    virtual bool shrinksToFit() const { return false; }
    // Stops any sound or video the view plays.
    virtual void pauseMedia() {}
    // Makes the view a page of a carousel, which takes every click on it; whether the carousel shows
    // a control that plays and pauses it (a video's, unless its controls are hidden).
    virtual bool becomeCarouselPage() { return false; }
    // Plays or pauses the page, from the carousel's control.
    virtual void toggleCarouselPlayback() {}

private:
    bool m_inVisibleSlide = false;
};

} // namespace vestril::app

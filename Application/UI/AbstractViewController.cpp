#include "Application/UI/AbstractViewController.h"

#include <QShowEvent>

namespace vestril::app {

AbstractViewController::AbstractViewController(QWidget* parent) : ModeAdaptiveView(parent) {}

QWidget* AbstractViewController::view() {
    loadView();
    return this;
}

void AbstractViewController::loadView() {
    if (m_viewLoaded) {
        return;
    }
    m_viewLoaded = true;
    setupView();
    setupLayout();
}

void AbstractViewController::showEvent(QShowEvent* event) {
    ModeAdaptiveView::showEvent(event);
    // A spontaneous show is the window system's (a restore), not the view coming on screen.
    if (event->spontaneous()) {
        return;
    }
    loadView();
    viewDidAppear();
}

} // namespace vestril::app

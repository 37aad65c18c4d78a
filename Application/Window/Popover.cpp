/*
 * Builds a frameless window around a borrowed content widget, places it below an anchor rectangle
 * and gives the widget back in the destructor. The content must outlive the popover, which holds
 * it by reference.
 */
#include "Application/Window/Popover.h"

#include <QVBoxLayout>

namespace vestril::app {

namespace {

Qt::WindowFlags flagsOf(Popover::Behaviour behaviour) {
    if (behaviour == Popover::Behaviour::transient) {
        return Qt::Popup | Qt::FramelessWindowHint;
    }
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

} // namespace

Popover::Popover(QWidget& content, Behaviour behaviour, QSize contentSize)
    : QWidget(nullptr, flagsOf(behaviour)), m_content(content), m_behaviour(behaviour) {
    setObjectName(QStringLiteral("popover"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The content keeps its origin and takes the popover's size.
    m_content.resize(contentSize);
    layout->addWidget(&m_content);
    m_content.show();
    resize(contentSize);
}

Popover::~Popover() {
    // The next popover shows the same content.
    m_content.hide();
    // Detached before the QWidget base destructor runs, since that deletes the children still
    // parented to the popover and would take the borrowed content with it.
    m_content.setParent(nullptr);
}

void Popover::showUnder(const QRect& anchor) {
    move(anchor.center().x() - width() / 2, anchor.bottom() + 1);
    show();
    raise();
    activateWindow();
    if (QWidget* focused = focusWidget()) {
        focused->clearFocus();
    }
}

} // namespace vestril::app

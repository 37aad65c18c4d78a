#include "Application/Window/MenuBarWindow.h"

#include <QKeyEvent>

namespace vestril::app {

MenuBarWindow::MenuBarWindow(QWidget& content, QSize contentSize)
    : Popover(content, Behaviour::semiTransient, contentSize) {
    setObjectName(QStringLiteral("menu-bar-window"));
    // A window of its own, not a tool window: without a status item it is the only way back to
    // the application, so the window manager lists it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

void MenuBarWindow::showAtTopRight(const QRect& available) {
    move(available.right() + 1 - width(), available.top());
    show();
    raise();
    activateWindow();
}

void MenuBarWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    Popover::keyPressEvent(event);
}

} // namespace vestril::app

#pragma once

#include "Application/Window/Popover.h"

namespace vestril::app {

// What "MenuBar" shows on a desktop without a system tray, where no status item can open the
// popover: the content in a small frameless window at the top right of the screen, where the
// popover would open. Escape closes it, as it closes a popover.
class MenuBarWindow : public Popover {
public:
    MenuBarWindow(QWidget& content, QSize contentSize);

    // Shows it against the top right corner of `available` (screen coordinates, top left).
    void showAtTopRight(const QRect& available);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vestril::app

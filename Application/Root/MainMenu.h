#pragma once

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

namespace vestril::app {

// The main menu as it is when asked: a service reads it when its hook runs, after the window
// service has built it.
using MenuSource = std::function<QMenuBar*()>;

// The application's main menu, as its interface definition lays it out: the application menu
// first, whose last item is Quit (Ctrl+Q), then the "Admin" menu: "Start monitoring simulation",
// "Reach end monitoring simulation", a separator, "Reload interface" and "Reload interface (saving
// variables)", without shortcuts or actions until their owners wire them. Top-level items that only
// administrators see carry the tag 2.
struct MainMenu {
    MainMenu() = delete;

    static constexpr int adminTag = 2;

    static QMenuBar* make(QWidget* parent = nullptr);

    // The Quit item: the last item of the first top-level item's submenu; null when the menu, the
    // first item or its submenu is missing or empty.
    static QAction* quitItem(QMenuBar* menu);

    // A menu item's tag, 0 when it has none.
    static int tag(const QAction& item);
    static void setTag(QAction& item, int tag);
};

} // namespace vestril::app

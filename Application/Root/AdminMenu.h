#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace vestril::app {

// The administrator's menu, as its owners find it in the main menu and wire its items. Shortcuts
// read Command as Ctrl, Command with Caps Lock as Ctrl+Shift, and Command with Option as Ctrl+Alt.
namespace AdminMenu {

inline constexpr const char* title = "Admin";

// The submenu of the main menu's last top-level item when that item is titled "Admin"; null when
// the menu, its last item or the submenu is missing, or the title is another.
QMenu* submenu(QMenuBar* menu);

// The first item of the submenu with exactly that title; null when none.
QAction* firstItemTitled(QMenu& submenu, const QString& itemTitle);

// Gives the item its shortcut and makes a click run the action (in the context's thread, while the
// context lives) in place of what it ran before.
void wire(QAction& item, const QKeySequence& shortcut, QObject& context, std::function<void()> action);

} // namespace AdminMenu

} // namespace vestril::app

/*
 * Finds the Admin submenu by position and title, looks up its items by their text, and gives an
 * item a shortcut and an action. Nothing is cached, so each lookup sees the menu as it is at that
 * moment.
 */
#include "Application/Root/AdminMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vestril::app::AdminMenu {

QMenu* submenu(QMenuBar* menu) {
    if (menu == nullptr || menu->actions().isEmpty()) {
        return nullptr;
    }
    QAction* last = menu->actions().constLast();
    if (last->text() != QLatin1String(title)) {
        return nullptr;
    }
    return last->menu();
}

QAction* firstItemTitled(QMenu& submenu, const QString& itemTitle) {
    for (QAction* item : submenu.actions()) {
        if (!item->isSeparator() && item->text() == itemTitle) {
            return item;
        }
    }
    return nullptr;
}

void wire(QAction& item, const QKeySequence& shortcut, QObject& context, std::function<void()> action) {
    item.setShortcut(shortcut);
    // The menu lives in its window; the shortcut works wherever the application has the focus.
    item.setShortcutContext(Qt::ApplicationShortcut);
    // Drops whatever was connected to the click before, so wiring an item a second time replaces
    // its action instead of running both.
    QObject::disconnect(&item, &QAction::triggered, nullptr, nullptr);
    QObject::connect(&item, &QAction::triggered, &context, [action = std::move(action)] { action(); });
}

} // namespace vestril::app::AdminMenu

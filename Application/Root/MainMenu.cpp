/*
 * Builds the menu bar with its application and Admin menus, and reads back the Quit item and item
 * tags. Order matters at both ends: quitItem takes the last action of the first menu, and
 * AdminMenu accepts Admin only as the last top-level item. A menu added after it would leave the
 * Admin items unwired.
 */
#include "Application/Root/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace vestril::app {

namespace {

constexpr const char* tagProperty = "vestrilTag";

} // namespace

QMenuBar* MainMenu::make(QWidget* parent) {
    auto* menu = new QMenuBar(parent);
    QMenu* application = menu->addMenu(QStringLiteral("Vestril"));
    QAction* quit = application->addAction(QStringLiteral("Quit Vestril"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    QMenu* admin = menu->addMenu(QStringLiteral("Admin"));
    // The tag goes on the menu's own action, which is the object the bar lists among its top-level
    // actions.
    setTag(*admin->menuAction(), adminTag);
    // Their owners give them their shortcuts and actions: the monitor manager the first two, the
    // root view controller the reloads.
    admin->addAction(QStringLiteral("Start monitoring simulation"));
    admin->addAction(QStringLiteral("Reach end monitoring simulation"));
    admin->addSeparator();
    admin->addAction(QStringLiteral("Reload interface"));
    admin->addAction(QStringLiteral("Reload interface (saving variables)"));
    return menu;
}

QAction* MainMenu::quitItem(QMenuBar* menu) {
    if (menu == nullptr || menu->actions().isEmpty()) {
        return nullptr;
    }
    QMenu* submenu = menu->actions().constFirst()->menu();
    if (submenu == nullptr || submenu->actions().isEmpty()) {
        return nullptr;
    }
    return submenu->actions().constLast();
}

int MainMenu::tag(const QAction& item) {
    // An unset property reads as an invalid QVariant, which toInt turns into 0.
    return item.property(tagProperty).toInt();
}

void MainMenu::setTag(QAction& item, int tag) {
    item.setProperty(tagProperty, tag);
}

} // namespace vestril::app

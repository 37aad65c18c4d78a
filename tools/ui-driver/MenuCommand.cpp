/*
 * Triggers an item of the main window's menu bar, found by the title of its menu and its own
 * title. The search goes window, bar, menu, item, and a null at any step falls through to the same
 * "no menu item" error. The trigger itself is queued until after the answer.
 */
#include "tools/ui-driver/Commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace vestril::uidriver {

namespace {

// Compares the full text exactly, mnemonic marks included: an item with the text "&Open" is not
// found as "Open". The first match wins.
QAction* itemTitled(const QList<QAction*>& items, const QString& title) {
    for (QAction* item : items) {
        if (!item->isSeparator() && item->text() == title) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

std::string runMenu(Driver& driver, const std::string& arguments) {
    expectArgument("menu", arguments, "MENU/ITEM");
    // Splits at the first slash, so later ones belong to the item: "File/Import/Export" looks for
    // "Import/Export" in the menu "File".
    const auto separator = arguments.find('/');
    if (separator == std::string::npos) {
        throw CommandError("menu needs MENU/ITEM");
    }
    const QString menuTitle = QString::fromStdString(arguments.substr(0, separator));
    const QString itemTitle = QString::fromStdString(arguments.substr(separator + 1));
    QWidget* window = driver.mainWindow();
    QMenuBar* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    QAction* top = bar ? itemTitled(bar->actions(), menuTitle) : nullptr;
    QAction* item = top && top->menu() ? itemTitled(top->menu()->actions(), itemTitle) : nullptr;
    if (item == nullptr) {
        throw CommandError("no menu item '" + arguments + "'");
    }
    // Triggering a disabled action does nothing in Qt, so without this test the command would
    // answer "ok" with no effect.
    if (!item->isEnabled()) {
        throw CommandError("the menu item '" + arguments + "' is disabled");
    }
    afterAnswer(*item, [item = QPointer<QAction>(item)] {
        if (item) {
            item->trigger();
        }
    });
    return "ok";
}

} // namespace vestril::uidriver

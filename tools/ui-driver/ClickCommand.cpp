/*
 * Checks a click while the command runs, but performs it only after the answer, so a modal dialog
 * the click opens can't hold back "ok".
 */
#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/ViewPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace vestril::uidriver {

namespace {

// The button state is the one after the event: left for the press, none for the release.
void sendMouse(QWidget& view, QEvent::Type type, Qt::MouseButtons buttons) {
    const QPointF center = QRectF(view.rect()).center();
    QMouseEvent event(type, center, view.mapToGlobal(center), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

} // namespace

std::string runClick(Driver&, const std::string& arguments) {
    expectArgument("click", arguments, "a PATH");
    QWidget& view = viewAt(arguments);
    if (!view.isVisible()) {
        throw CommandError("the view at path '" + arguments + "' is not visible");
    }
    if (!view.isEnabled()) {
        throw CommandError("the view at path '" + arguments + "' is not enabled");
    }
    // The view may be destroyed before this runs, hence the QPointer instead of a reference.
    afterAnswer(view, [view = QPointer<QWidget>(&view)] {
        if (!view) {
            return;
        }
        // click() triggers a button without depending on a mouse position; other widgets get a
        // press and release at their centre.
        if (auto* button = qobject_cast<QAbstractButton*>(view.data())) {
            button->click();
        } else {
            sendMouse(*view, QEvent::MouseButtonPress, Qt::LeftButton);
            sendMouse(*view, QEvent::MouseButtonRelease, Qt::NoButton);
        }
    });
    return "ok";
}

} // namespace vestril::uidriver

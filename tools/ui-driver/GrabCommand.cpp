#include "tools/ui-driver/Commands.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace vestril::uidriver {

namespace {

bool onX() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// On X, what the server shows on the window's area: its child windows, the popovers and alerts
// over it and the native surfaces (video) included. Elsewhere, the window as it draws itself.
QPixmap pictureOf(QWidget& window) {
    if (!onX()) {
        return window.grab();
    }
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = window.geometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

} // namespace

std::string runGrab(Driver& driver, const std::string& arguments) {
    const auto [first, rest] = splitFirstWord(arguments);
    const bool wholeScreen = first == "--screen";
    const std::string file = wholeScreen ? rest : arguments;
    expectArgument("grab", file, "a FILE");
    QPixmap picture;
    if (wholeScreen) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            throw CommandError("no screen");
        }
        picture = screen->grabWindow(0);
    } else {
        QWidget* window = driver.mainWindow();
        if (!window) {
            throw CommandError("no window is shown");
        }
        picture = pictureOf(*window);
    }
    const QImage image = picture.toImage();
    if (image.isNull() || !image.save(QString::fromStdString(file), "PNG")) {
        throw CommandError("cannot write a picture to '" + file + "'");
    }
    return "ok";
}

} // namespace vestril::uidriver

/*
 * Converts rectangles between y growing upwards and y growing downwards by flipping them around
 * the first screen's height, and lists the current screens in the upward form.
 */
#include "Application/Extensions/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vestril::app {

namespace {

int whole(double value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

// With a primary height of 1080, a rectangle from y 100 to 300 gets the top 1080 - 300 = 780.
QRect topLeftRect(const config::Rect& rect, double primaryHeight) {
    return {whole(rect.minX()), whole(primaryHeight - rect.maxY()), whole(rect.size.width),
            whole(rect.size.height)};
}

// The inverse, apart from rounding: top 780 and height 200 give 1080 - 980 = 100.
config::Rect bottomLeftRect(const QRect& rect, double primaryHeight) {
    const double height = rect.height();
    return {{static_cast<double>(rect.x()), primaryHeight - (rect.y() + height)},
            {static_cast<double>(rect.width()), height}};
}

ScreenList currentScreens() {
    ScreenList list;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return list;
    }
    // The flip uses the first screen in the list, which need not be the primary one.
    const double primaryHeight = screens.constFirst()->geometry().height();
    for (const QScreen* screen : screens) {
        list.screens.push_back({bottomLeftRect(screen->geometry(), primaryHeight),
                                bottomLeftRect(screen->availableGeometry(), primaryHeight)});
    }
    // The index is -1 when the primary screen is not in the list; mainScreen then stays empty.
    const qsizetype main = screens.indexOf(QGuiApplication::primaryScreen());
    if (main >= 0) {
        list.mainScreen = static_cast<std::size_t>(main);
    }
    return list;
}

} // namespace vestril::app

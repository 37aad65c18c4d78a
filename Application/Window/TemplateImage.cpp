/*
 * Recolours an icon pixel by pixel, keeping each alpha value and replacing the colour channels.
 */
#include "Application/Window/TemplateImage.h"

namespace vestril::app {

QImage templateImage(const QImage& image, const QColor& colour) {
    if (image.isNull()) {
        return {};
    }
    // Format_ARGB32 gives one unpremultiplied QRgb per pixel, which the cast below relies on, and
    // the colour needs no scaling by alpha.
    QImage rendered = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rendered.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(rendered.scanLine(y));
        for (int x = 0; x < rendered.width(); ++x) {
            line[x] = qRgba(colour.red(), colour.green(), colour.blue(), qAlpha(line[x]));
        }
    }
    return rendered;
}

QColor templateColour(bool dark) {
    return dark ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace vestril::app

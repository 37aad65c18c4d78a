/*
 * Draws SVG files into square images: symbolImage maps a symbol name to its resource file, and
 * renderedVectorImage does the drawing.
 */
#include "Application/Extensions/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

namespace vestril::app {

std::optional<QImage> symbolImage(std::string_view name, int pixelSize) {
    const QString path = QStringLiteral(":/vestril/symbols/") +
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                         QStringLiteral(".svg");
    // The slash test keeps the name inside the symbols folder; the size is tested here because
    // renderedVectorImage takes it as given.
    if (pixelSize <= 0 || name.find('/') != std::string_view::npos || !QFile::exists(path)) {
        return std::nullopt;
    }
    return renderedVectorImage(path, pixelSize);
}

std::optional<QImage> renderedVectorImage(const QString& file, int pixelSize) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        return std::nullopt;
    }
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // Painting must end before the image is moved into the result.
    painter.end();
    return image;
}

} // namespace vestril::app

#include "Application/Extensions/ImageExtensions.h"

#include "Application/Logging/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

namespace vestril::app {

QImage AppIconSources::defaultRunningApplicationIcon() {
    const QIcon icon = QGuiApplication::windowIcon();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && !icon.isNull()) {
        const QImage image = icon.pixmap(256).toImage();
        if (!image.isNull()) {
            return image;
        }
    }
    // Any image will do where not even the application has an icon.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

QImage imageAtFile(const QString& file) {
    return QFileInfo(file).isFile() ? QImage(file) : QImage();
}

QImage pngImageAt(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage asCustomAppIcon(const std::optional<std::string>& path, std::string_view context,
                       const AppIconSources& sources) {
    if (path) {
        const QImage image = imageAtFile(QString::fromStdString(*path));
        if (!image.isNull()) {
            return image;
        }
        log().warning(std::string(context) + ": Could not retrieve icon at " + *path);
    }
    // Without loading every image plugin at start.
    const QImage bundled = pngImageAt(sources.bundledIcon);
    if (!bundled.isNull()) {
        return bundled;
    }
    log().warning("Default app icon cannot be found or used as an image");
    return sources.runningApplicationIcon();
}

std::optional<QImage> tinted(const QImage& image, const QColor& colour) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), colour);
    painter.end();
    return copy;
}

} // namespace vestril::app

#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::app {

// Where the application's own icon comes from when a configured one cannot be used.
struct AppIconSources {
    // The icon the application ships in its resources.
    QString bundledIcon = QStringLiteral(":/vestril/AppIcon.png");
    // The running application's icon; by default the application's window icon.
    std::function<QImage()> runningApplicationIcon = defaultRunningApplicationIcon;

    static QImage defaultRunningApplicationIcon();
};

// The image of the file, or a null image. Only a regular file is read: reading a named pipe would
// never end.
QImage imageAtFile(const QString& file);

// The PNG image of the file (resources included), or a null image; read by Qt's PNG reader alone:
// detecting the format would load every image plugin there is to ask each whether it knows the file.
QImage pngImageAt(const QString& file);

// The icon image at the path, when given and readable as an image; else the bundled icon; else the
// running application's icon. A path that gives no image is logged with the caller's context.
QImage asCustomAppIcon(const std::optional<std::string>& path, std::string_view context,
                       const AppIconSources& sources = {});

// A copy of the image whose opaque parts are covered by the colour (source-atop); none for a null
// image.
std::optional<QImage> tinted(const QImage& image, const QColor& colour);

} // namespace vestril::app

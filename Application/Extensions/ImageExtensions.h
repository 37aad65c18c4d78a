#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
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
    // How the configured file and the bundled icon are read; by default from the disk, at once.
    std::function<QImage(const QString& file)> readFile = nullptr;
    std::function<QImage(const QString& file)> readPng = nullptr;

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

// The images the application's icon will be made of (the configured file, and the bundled icon when
// the file gives none), read on a worker ahead of the window that shows them.
class AppIconReadAhead {
public:
    AppIconReadAhead();
    ~AppIconReadAhead();
    AppIconReadAhead(const AppIconReadAhead&) = delete;
    AppIconReadAhead& operator=(const AppIconReadAhead&) = delete;

    // Starts reading for the path with the readers of the sources, once: a later call does nothing.
    // From any thread.
    void start(const std::optional<std::string>& path, AppIconSources sources = {});

    // Sources that give the images read for this same path, once; any other image is read at once.
    AppIconSources sources(const std::optional<std::string>& path);

    // The process's own, started once the configuration names the icon.
    static AppIconReadAhead& shared();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A copy of the image whose opaque parts are covered by the colour (source-atop); none for a null
// image.
std::optional<QImage> tinted(const QImage& image, const QColor& colour);

} // namespace vestril::app

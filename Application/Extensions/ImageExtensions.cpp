/*
 * Loads the application's icon with fallbacks, can read it ahead on another thread, and tints
 * images. asCustomAppIcon tries the configured file, then the bundled PNG, then the running
 * application's icon, reading through the functions in AppIconSources. AppIconReadAhead::start
 * begins the same reads early, and its sources() returns an AppIconSources whose readers hand out
 * those images, so it helps only when start came first with the same path.
 */
#include "Application/Extensions/ImageExtensions.h"

#include "Application/Logging/Log.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

#include <future>
#include <mutex>
#include <utility>

namespace vestril::app {

QImage AppIconSources::defaultRunningApplicationIcon() {
    const QIcon icon = QGuiApplication::windowIcon();
    // Pixmaps need a QGuiApplication, so a process with only a QCoreApplication, or with no
    // application object, gets the blank image.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr && !icon.isNull()) {
        const QImage image = icon.pixmap(256).toImage();
        if (!image.isNull()) {
            return image;
        }
    }
    // Any image will do where not even the application has an icon.
    QImage blank(1, 1, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialized pixels until it is filled.
    blank.fill(Qt::transparent);
    return blank;
}

QImage imageAtFile(const QString& file) {
    return QFileInfo(file).isFile() ? QImage(file) : QImage();
}

QImage pngImageAt(const QString& file) {
    QImageReader reader(file, "png");
    // Keeps the reader to the PNG format named above; content of another format gives a null
    // image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

QImage configuredIcon(const AppIconSources& sources, const std::string& path) {
    const QString file = QString::fromStdString(path);
    return sources.readFile ? sources.readFile(file) : imageAtFile(file);
}

// Without loading every image plugin at start.
QImage bundledIcon(const AppIconSources& sources) {
    return sources.readPng ? sources.readPng(sources.bundledIcon) : pngImageAt(sources.bundledIcon);
}

} // namespace

QImage asCustomAppIcon(const std::optional<std::string>& path, std::string_view context,
                       const AppIconSources& sources) {
    if (path) {
        const QImage image = configuredIcon(sources, *path);
        if (!image.isNull()) {
            return image;
        }
        log().warning(std::string(context) + ": Could not retrieve icon at " + *path);
    }
    const QImage bundled = bundledIcon(sources);
    if (!bundled.isNull()) {
        return bundled;
    }
    log().warning("Default app icon cannot be found or used as an image");
    return sources.runningApplicationIcon();
}

struct AppIconReadAhead::State {
    struct Images {
        QImage atPath;
        QImage bundled;
    };

    // Guards the fields below, which start and sources both use. The reading task works on its own
    // copies and does not take the lock, so waiting for it cannot deadlock.
    std::mutex mutex;
    // Valid once started.
    std::shared_future<Images> images;
    std::optional<std::string> path;
    QString bundledIcon;
    bool taken = false;
};

AppIconReadAhead::AppIconReadAhead() : m_state(std::make_unique<State>()) {}

// A read still running is waited for: it holds nothing of this object's.
AppIconReadAhead::~AppIconReadAhead() = default;

AppIconReadAhead& AppIconReadAhead::shared() {
    static AppIconReadAhead ahead;
    return ahead;
}

void AppIconReadAhead::start(const std::optional<std::string>& path, AppIconSources sources) {
    const std::lock_guard lock(m_state->mutex);
    // Only the first start counts; a later one is ignored, even with another path.
    if (m_state->images.valid()) {
        return;
    }
    m_state->path = path;
    // Copied before `sources` is moved into the task below.
    m_state->bundledIcon = sources.bundledIcon;
    m_state->images = std::async(std::launch::async, [path, sources = std::move(sources)] {
                          State::Images images;
                          if (path) {
                              images.atPath = configuredIcon(sources, *path);
                          }
                          // The bundled icon is read only if it will be needed, so it stays null
                          // when the configured image loaded.
                          if (images.atPath.isNull()) {
                              images.bundled = bundledIcon(sources);
                          }
                          return images;
                      }).share();
}

AppIconSources AppIconReadAhead::sources(const std::optional<std::string>& path) {
    AppIconSources sources;
    const std::lock_guard lock(m_state->mutex);
    // The order matters: `taken` is set only once a read was started and the path matches, so a
    // call for another path does not use up the images. Later calls get plain sources that read
    // for themselves.
    if (!m_state->images.valid() || m_state->path != path || std::exchange(m_state->taken, true)) {
        return sources;
    }
    sources.bundledIcon = m_state->bundledIcon;
    const QString file = path ? QString::fromStdString(*path) : QString();
    // get() waits if the read is still running. A null image for the asked file is passed on
    // without a second attempt, which sends asCustomAppIcon to the bundled icon.
    sources.readFile = [images = m_state->images, file](const QString& asked) {
        return asked == file ? images.get().atPath : imageAtFile(asked);
    };
    sources.readPng = [images = m_state->images, bundled = sources.bundledIcon](const QString& asked) {
        const QImage& read = images.get().bundled;
        // Here a null image is read again, since null may just mean that the task skipped the
        // bundled icon.
        return asked == bundled && !read.isNull() ? read : pngImageAt(asked);
    };
    return sources;
}

std::optional<QImage> tinted(const QImage& image, const QColor& colour) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop keeps the alpha of the image: a transparent pixel stays transparent, and under an
    // opaque colour a half-transparent pixel takes that colour at half strength.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), colour);
    painter.end();
    return copy;
}

} // namespace vestril::app

#include "Application/Window/StatusItem.h"

#include "Application/Logging/Log.h"
#include "Application/Window/WindowPlacement.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSystemTrayIcon>

namespace vestril::app {

namespace {

// Points the application's own icon is drawn at, the height of a status area.
constexpr int defaultIconSide = 22;

QImage imageAt(const QString& file) {
    // Only a regular file: reading a named pipe would never end.
    return QFileInfo(file).isFile() ? QImage(file) : QImage();
}

QImage defaultIconImage(const QString& resource) {
    QImage image = imageAt(resource);
    if (!image.isNull() || !resource.endsWith(QStringLiteral(".svg"))) {
        return image;
    }
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) {
        return {};
    }
    image = QImage(defaultIconSide, defaultIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

StatusItem::StatusItem() = default;
StatusItem::~StatusItem() = default;

void StatusItem::configure(const std::optional<std::string>& iconPath, const std::string& decodingPath,
                           std::function<void()> action, const QString& defaultIcon) {
    if (QSystemTrayIcon::isSystemTrayAvailable() && !m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 click();
                             }
                         });
    }
    m_image = {};
    m_action = {};
    if (iconPath) {
        m_image = imageAt(QString::fromStdString(*iconPath));
        if (m_image.isNull()) {
            log().warning(decodingPath + ". The file at '" + *iconPath + "' cannot be used as an image");
            return;
        }
        const QSizeF size = m_image.deviceIndependentSize();
        for (const std::string& warning :
             iconSizeWarnings(IconKind::menuBar, {size.width(), size.height()})) {
            log().warning(warning);
        }
    } else {
        m_image = defaultIconImage(defaultIcon);
        if (m_image.isNull()) {
            log().warning("Default menu bar icon cannot be found or used as an image");
            return;
        }
    }
    m_action = std::move(action);
    if (m_tray) {
        m_tray->setIcon(QIcon(QPixmap::fromImage(m_image)));
        m_tray->show();
    }
}

std::optional<QRect> StatusItem::iconGeometry() const {
    if (!m_tray || !m_tray->geometry().isValid()) {
        return std::nullopt;
    }
    return m_tray->geometry();
}

void StatusItem::click() const {
    if (m_action) {
        m_action();
    }
}

} // namespace vestril::app

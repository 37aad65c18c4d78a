/*
 * Keeps the menu-bar icon's image and click action, and shows the image in a system tray icon when
 * the desktop offers one. configure() clears both, loads an image and installs the action last, so
 * the model can be asked about its state even without a tray. A tray click goes through click(),
 * which looks up the action at that moment.
 */
#include "Application/Window/StatusItem.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/Extensions/Symbols.h"
#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/Window/TemplateImage.h"
#include "Application/Window/WindowPlacement.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace vestril::app {

namespace {

// Points the application's own icon is drawn at, the height of a status area.
constexpr int defaultIconSide = 22;

QImage defaultIconImage(const QString& resource) {
    QImage image = imageAtFile(resource);
    // A failed load is final for other files; an .svg gets a second try as a vector drawing and
    // stays null if that fails too.
    if (!image.isNull() || !resource.endsWith(QStringLiteral(".svg"))) {
        return image;
    }
    return renderedVectorImage(resource, defaultIconSide).value_or(QImage());
}

} // namespace

StatusItem::StatusItem() = default;
StatusItem::~StatusItem() = default;

void StatusItem::configure(const std::optional<std::string>& iconPath, const std::string& decodingPath,
                           std::function<void()> action, const QString& defaultIcon) {
    // Created once and kept across calls, so the activated signal is connected a single time and
    // configuring again does not multiply clicks.
    if (QSystemTrayIcon::isSystemTrayAvailable() && !m_tray) {
        m_tray = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (reason == QSystemTrayIcon::Trigger) {
                                 click();
                             }
                         });
    }
    // Cleared first, so that either early return below leaves no action behind and a click does
    // nothing.
    m_image = {};
    m_action = {};
    if (iconPath) {
        m_image = imageAtFile(QString::fromStdString(*iconPath));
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
        m_tray->setIcon(QIcon(QPixmap::fromImage(templateIcon())));
        m_tray->show();
    }
}

QImage StatusItem::templateIcon() const {
    return templateImage(m_image, templateColour(Appearance::desktop().isDark()));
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

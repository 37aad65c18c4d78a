#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSystemTrayIcon;

namespace vestril::app {

// The menu-bar presentation's icon in the desktop's status area. The model (its image and whether
// a click does anything) exists without a system tray; the tray icon only when the desktop has one.
class StatusItem {
public:
    // The application's own menu-bar icon.
    static constexpr const char* defaultIconResource = ":/vestril/symbols/MenuBarIcon.svg";

    StatusItem();
    ~StatusItem();
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    // Takes the image of "MenuBarIconPath" (`decodingPath` is where the file named it) or, without
    // one, the application's icon; warns about an image that cannot be used or whose size does not
    // fit. Only with an image does a click call `action`.
    void configure(const std::optional<std::string>& iconPath, const std::string& decodingPath,
                   std::function<void()> action,
                   const QString& defaultIcon = QString::fromLatin1(defaultIconResource));

    // Null while there is no usable image.
    const QImage& image() const { return m_image; }
    // The image as the status area shows it: a template, its shape in the colour of the status
    // area's text for the current appearance.
    QImage templateIcon() const;
    bool hasAction() const { return static_cast<bool>(m_action); }
    // Empty without a system tray.
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    // Where the icon is on screen, when the desktop tells.
    std::optional<QRect> iconGeometry() const;

    // What a click on the icon does.
    void click() const;

private:
    QImage m_image;
    std::function<void()> m_action;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace vestril::app

#include "Application/Containers/ContainerView.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace vestril::app {

void retrieveLocalImage(const std::string& address, QObject& context,
                        std::function<void(const QImage*, const std::string&)> completion) {
    const QString text = QString::fromStdString(address);
    const QUrl url(text);
    const QString file = url.isLocalFile() ? url.toLocalFile() : text;
    const QImage image = imageAtFile(file);
    // Answers later, as a retrieval from an address would.
    QTimer::singleShot(0, &context, [image, completion = std::move(completion)] {
        if (image.isNull())
            completion(nullptr, "The file couldn't be opened.");
        else
            completion(&image, {});
    });
}

ContainerView::ContainerView(QWidget* parent, ImageRetrieval retrieveImage,
                             CurrentConfiguration* configuration)
    : AbstractViewController(parent),
      m_retrieveImage(retrieveImage ? std::move(retrieveImage) : ImageRetrieval(retrieveLocalImage)),
      m_configuration(configuration ? *configuration : CurrentConfiguration::shared()) {}

void ContainerView::setAppearance(BorderDrawing border, Background background, std::string backgroundImage) {
    m_border = std::move(border);
    m_background = background;
    m_backgroundImage = std::move(backgroundImage);
    m_picture = QImage();
    update();
}

std::optional<QColor> ContainerView::frameColor() const {
    if (!m_border.drawn)
        return std::nullopt;
    const bool dark = Appearance::shared().isDark();
    if (m_border.color) {
        if (auto color = m_border.color->forAppearance(dark))
            return color;
    }
    if (const auto snapshot = m_configuration.snapshot()) {
        if (const auto item = snapshot->defaultBorderColor()) {
            if (auto color = Color(*item, m_configuration.fillers()).forAppearance(dark))
                return color;
        }
    }
    return systemColor(SystemColor::gray, dark);
}

std::optional<QColor> ContainerView::backgroundColor() const {
    if (m_background == Background::noColor)
        return std::nullopt;
    if (m_backgroundImage.empty())
        return systemColor(SystemColor::controlBackground);
    // An image is configured: it covers the view once retrieved, and nothing shows before or
    // without it.
    return std::nullopt;
}

void ContainerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    if (m_border.drawn)
        outline.addRoundedRect(bounds, cornerRadius, cornerRadius);
    else
        outline.addRect(rect());
    // A drawn frame clips what lies behind it to the rounded corners.
    painter.setClipPath(outline);
    if (m_background == Background::container && !m_picture.isNull())
        painter.drawImage(rect(), m_picture);
    else if (const auto color = backgroundColor())
        painter.fillPath(outline, *color);
    painter.setClipping(false);
    if (const auto color = frameColor()) {
        painter.setPen(QPen(*color, borderWidth));
        painter.drawPath(outline);
    }
}

bool ContainerView::event(QEvent* event) {
    const bool handled = AbstractViewController::event(event);
    if (event->type() == Appearance::changeEventType() || event->type() == QEvent::Show)
        updateLayer();
    return handled;
}

void ContainerView::updateLayer() {
    if (m_background == Background::container && !m_backgroundImage.empty())
        retrieveBackgroundImage();
    update();
}

void ContainerView::retrieveBackgroundImage() {
    const std::string address = m_backgroundImage;
    m_retrieveImage(
        address, *this,
        [view = QPointer<ContainerView>(this), address](const QImage* image, const std::string& error) {
            if (!view)
                return;
            if (!image) {
                log().warning("Error while retrieving image url at " + address + ". " + error);
                return;
            }
            view->m_picture = *image;
            view->update();
        });
}

} // namespace vestril::app

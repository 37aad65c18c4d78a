#include "Application/Containers/ContainerView.h"

#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <utility>

namespace vestril::app {

namespace {

class FrameView : public QWidget {
public:
    explicit FrameView(ContainerView& container) : QWidget(&container), m_container(container) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const auto color = m_container.frameColor();
        if (!color) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(*color, ContainerView::borderWidth));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ContainerView::cornerRadius,
                                ContainerView::cornerRadius);
    }

private:
    ContainerView& m_container;
};

} // namespace

ContainerView::ContainerView(QWidget* parent, ImageRetrieval retrieveImage,
                             CurrentConfiguration& configuration)
    : AbstractViewController(parent),
      m_retrieveImage(retrieveImage ? std::move(retrieveImage)
                                    : [](const Url& address, std::function<void(ImageResult)> completion) {
                                          app::retrieveImage(address, ImageFileManager::defaultManager(),
                                                             std::move(completion));
                                      }),
      m_configuration(configuration) {
    // Without a colour, or until its picture arrives, what lies behind shows through, as do the
    // corners outside the rounded frame.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_frameView = new FrameView(*this);
    m_frameView->hide();
}

void ContainerView::setAppearance(BorderDrawing border, Background background, std::string backgroundImage) {
    m_border = std::move(border);
    m_background = background;
    m_backgroundImage = std::move(backgroundImage);
    m_picture = QImage();
    m_frameView->setVisible(m_border.drawn);
    raiseFrame();
    update();
}

void ContainerView::raiseFrame() {
    m_frameView->setGeometry(rect());
    m_frameView->raise();
    m_frameView->update();
}

void ContainerView::resizeEvent(QResizeEvent* event) {
    AbstractViewController::resizeEvent(event);
    m_frameView->setGeometry(rect());
}

std::optional<QColor> ContainerView::frameColor() const {
    if (!m_border.drawn)
        return std::nullopt;
    const bool dark = Appearance::desktop().isDark();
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
    // An image whose text is an address covers the view once retrieved; nothing shows before it,
    // or without it.
    if (Url::parse(m_backgroundImage) && !m_backgroundImage.empty())
        return std::nullopt;
    return systemColor(SystemColor::controlBackground);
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
}

bool ContainerView::event(QEvent* event) {
    const bool handled = AbstractViewController::event(event);
    if (event->type() == Appearance::changeEventType() || event->type() == QEvent::Show)
        updateLayer();
    if (event->type() == QEvent::ChildAdded && m_frameView)
        m_frameView->raise();
    return handled;
}

void ContainerView::updateLayer() {
    if (m_background == Background::container && !m_backgroundImage.empty() && Url::parse(m_backgroundImage))
        retrieveBackgroundImage();
    update();
    m_frameView->update();
}

void ContainerView::retrieveBackgroundImage() {
    const std::string address = m_backgroundImage;
    const auto url = Url::parse(address);
    if (!url)
        return;
    m_retrieveImage(*url, [view = QPointer<ContainerView>(this), address](ImageResult result) {
        if (!view)
            return;
        if (!result) {
            log().warning("Error while retrieving image url at " + address + ". " +
                          result.error().localizedDescription());
            return;
        }
        view->m_picture = std::move(*result);
        view->update();
    });
}

} // namespace vestril::app

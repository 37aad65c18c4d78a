#include "Application/Containers/ContainerView.h"

#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <array>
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
    // Above every component, it is painted again wherever one of them is: a carousel's turn
    // repaints it at each step.
    void paintEvent(QPaintEvent* event) override {
        const auto color = m_container.frameColor();
        if (!color) {
            return;
        }
        QPainter painter(this);
        drawFrameOutline(painter, rect(), *color, event->region());
    }

private:
    ContainerView& m_container;
};

void strokeOutline(QPainter& painter, const QRect& frame, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, ContainerView::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), ContainerView::cornerRadius,
                            ContainerView::cornerRadius);
}

// The side of each corner's square: the rounded corner with its smoothed pixels fits in it.
constexpr int cornerSquare = 8;

std::array<QRect, 4> cornerSquares(const QRect& frame) {
    const int right = frame.right() - cornerSquare + 1;
    const int bottom = frame.bottom() - cornerSquare + 1;
    return {QRect(frame.left(), frame.top(), cornerSquare, cornerSquare),
            QRect(right, frame.top(), cornerSquare, cornerSquare),
            QRect(frame.left(), bottom, cornerSquare, cornerSquare),
            QRect(right, bottom, cornerSquare, cornerSquare)};
}

// Whether `exposed` lies where a frame's rounded outline covers whole pixels: inside its outermost
// pixels and away from its corners' squares.
bool withinOutline(const QRegion& exposed, const QRect& frame) {
    QRegion whole(frame.adjusted(1, 1, -1, -1));
    for (const QRect& square : cornerSquares(frame)) {
        whole -= square;
    }
    return (exposed - whole).isEmpty();
}

// Whether whole logical pixels stay whole device pixels: a straight edge of the outline then covers
// exactly one row or column of pixels, as a filled rectangle does.
bool mapsWholePixels(const QTransform& transform) {
    const auto whole = [](double value) { return value == std::round(value); };
    return transform.type() <= QTransform::TxScale && whole(transform.m11()) && whole(transform.m22()) &&
           whole(transform.dx()) && whole(transform.dy());
}

} // namespace

void drawFrameOutline(QPainter& painter, const QRect& frame, const QColor& color, const QRegion& exposed) {
    // Qt splits the pixels of one antialiased stroke over its thread pool when they make long
    // runs of rows, waking several threads at every paint of a frame. A piece of at most this many
    // rows is filled by the painting thread itself.
    constexpr int rowsPerPiece = 32;
    if (frame.width() < 2 * cornerSquare || frame.height() < 2 * cornerSquare ||
        !mapsWholePixels(painter.deviceTransform())) {
        painter.save();
        strokeOutline(painter, frame, color);
        painter.restore();
        return;
    }
    // The corners as the whole outline draws them, each within its square.
    for (const QRect& square : cornerSquares(frame)) {
        // Each corner strokes the whole outline: one that is not repainted is skipped.
        if (!exposed.intersects(square)) {
            continue;
        }
        painter.save();
        painter.setClipRect(square, Qt::IntersectClip);
        strokeOutline(painter, frame, color);
        painter.restore();
    }
    // The straight edges between them: the outline's pixels there are the ones these fill.
    const auto fill = [&](const QRect& piece) {
        if (exposed.intersects(piece)) {
            painter.fillRect(piece, color);
        }
    };
    const int between = frame.width() - 2 * cornerSquare;
    fill(QRect(frame.left() + cornerSquare, frame.top(), between, 1));
    fill(QRect(frame.left() + cornerSquare, frame.bottom(), between, 1));
    for (int top = frame.top() + cornerSquare; top <= frame.bottom() - cornerSquare; top += rowsPerPiece) {
        const int rows = std::min(rowsPerPiece, frame.bottom() - cornerSquare + 1 - top);
        fill(QRect(frame.left(), top, 1, rows));
        fill(QRect(frame.right(), top, 1, rows));
    }
}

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

void ContainerView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Where the outline covers whole pixels its clip and smoothed edge change nothing, and cost a
    // pass over every row of the container: a carousel's turn repaints a part inside it at each step.
    const bool inside = m_border.drawn && mapsWholePixels(painter.deviceTransform()) &&
                        withinOutline(event->region(), rect());
    QPainterPath outline;
    if (!inside) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_border.drawn)
            outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        else
            outline.addRect(rect());
        // A drawn frame clips what lies behind it to the rounded corners.
        painter.setClipPath(outline);
    }
    if (m_background == Background::container && !m_picture.isNull())
        painter.drawImage(rect(), m_picture);
    else if (const auto color = backgroundColor())
        inside ? painter.fillRect(event->rect(), *color) : painter.fillPath(outline, *color);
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

/*
 * Shows a picture whose address depends on the desktop's appearance and the configuration's
 * fillers. Resize, show and appearance events run a layout pass, which renders the picture already
 * held for the new size and then resolves the address again; only a changed address starts a load.
 * The answer replaces the original, from which the drawn image is derived, and painting uses that
 * image alone.
 */
#include "Application/Components/StyleConfigurableImageView.h"

#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vestril::app {

Url modeAdaptiveURL(const config::ImageComponent& item, const CurrentConfiguration& configuration) {
    const auto appearance = Appearance::desktop().isDark() ? config::ImageComponent::Appearance::dark
                                                           : config::ImageComponent::Appearance::light;
    if (auto address = item.modeAdaptiveURL(appearance, configuration.fillers())) {
        return *address;
    }
    log().warning("Something went wrong when decoding ImageComponent url at '" + item.url->decodingPath() +
                  "'");
    return Url::fileUrl("/");
}

QImage aspectFillRendering(const QImage& original, const QSize& size) {
    if (original.isNull() || size.isEmpty()) {
        return {};
    }
    // The larger ratio leaves no gap on either side: a 301x200 picture for 100x100 has ratios of
    // about 0.33 and 0.5, so 0.5 gives 150.5x100, floored to 150x100.
    const double scale = std::max(static_cast<double>(size.width()) / original.width(),
                                  static_cast<double>(size.height()) / original.height());
    const QSize target(static_cast<int>(std::floor(scale * original.width())),
                       static_cast<int>(std::floor(scale * original.height())));
    if (target.isEmpty()) {
        return {};
    }
    return original.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

StyleConfigurableImageView::StyleConfigurableImageView(config::ImageComponent item,
                                                       const CurrentConfiguration& configuration,
                                                       QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_configuration(configuration) {
    setObjectName(QStringLiteral("image"));
    m_retriever = [](const Url& address, std::function<void(ImageResult)> completion) {
        retrieveImage(address, ImageFileManager::defaultManager(), std::move(completion));
    };
}

void StyleConfigurableImageView::setImageURL(std::optional<Url> address) {
    // Compared before the move below empties the parameter.
    const bool changed = address != m_imageURL;
    m_imageURL = std::move(address);
    // Clearing the address is recorded too, so setting the earlier one again counts as a change
    // and loads it.
    if (!changed || !m_imageURL) {
        return;
    }
    // The last answer to arrive wins; earlier loads are not cancelled.
    m_retriever(*m_imageURL, [view = QPointer<StyleConfigurableImageView>(this)](const ImageResult& result) {
        // The answer may come after the view is gone; the QPointer is null then.
        if (view) {
            view->iconRetrieverHandler(result);
        }
    });
}

void StyleConfigurableImageView::iconRetrieverHandler(const ImageResult& result) {
    if (!result) {
        const std::string address = modeAdaptiveURL(m_item, m_configuration).absoluteString();
        log().warning("Couldn't retrieve image at '" + Url::percentDecode(address) +
                      "': " + result.error().localizedDescription());
        // The picture shown before stays, and so does the recorded address: a later pass that
        // resolves to the same one does not load again.
        return;
    }
    m_original = *result;
    // Items that do not fill their space draw the original itself, since renderToFill returns
    // early for them.
    m_image = m_original;
    renderToFill();
    // The size hint follows the original, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void StyleConfigurableImageView::renderToFill() {
    if (!m_item.shouldFillSpace->wrappedValue() || m_original.isNull()) {
        return;
    }
    // Always from the original: rendering a rendering loses quality at every pass.
    const QSize size = parentWidget() ? parentWidget()->size() : QSize(0, 0);
    // Without a parent the size is empty and the image becomes null, so nothing is painted.
    m_image = aspectFillRendering(m_original, size);
}

void StyleConfigurableImageView::layoutPass() {
    // The picture at hand has to fit the new size even when the address is unchanged and no load
    // follows.
    renderToFill();
    setImageURL(modeAdaptiveURL(m_item, m_configuration));
}

bool StyleConfigurableImageView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        layoutPass();
        break;
    default:
        if (event->type() == Appearance::changeEventType()) {
            layoutPass();
            update();
        }
        break;
    }
    return handled;
}

QSize StyleConfigurableImageView::sizeHint() const {
    return m_original.isNull() ? QSize(0, 0) : m_original.size();
}

void StyleConfigurableImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize drawn = m_image.size();
    // Only shrinks: a 400x200 picture in a 100x100 view is drawn 100x50 at (0, 25), while a
    // smaller one keeps its size.
    if (!m_item.shouldFillSpace->wrappedValue() && (drawn.width() > width() || drawn.height() > height())) {
        drawn = drawn.scaled(size(), Qt::KeepAspectRatio);
    }
    // Centred; a filling rendering larger than the view is cropped at its edges.
    const QRect target(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    painter.drawImage(target, m_image);
}

} // namespace vestril::app

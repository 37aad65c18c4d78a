#include "Application/Components/ImageComponentView.h"

#include "Application/Components/StyleConfigurableImageView.h"
#include "Application/Variables/ContentManager.h"

#include <QVBoxLayout>
#include <QtMath>

namespace vestril::app::ComponentViews {

namespace {

// The most an image that does not fill its space is high without "Height".
constexpr int maximumImageHeight = 200;

} // namespace

Image::Image(config::ImageComponent item, const CurrentConfiguration& configuration)
    : Image(std::move(item), ContentManager::shared(), configuration) {}

Image::Image(config::ImageComponent item, ContentManager& store, const CurrentConfiguration& configuration)
    : Base(std::move(item), store, configuration) {}

bool Image::shouldFillSpace() const {
    return item().shouldFillSpace->wrappedValue();
}

bool Image::shrinksToFit() const {
    return !shouldFillSpace();
}

std::optional<int> Image::contentHeightForWidth(int) const {
    if (shouldFillSpace()) {
        return std::nullopt;
    }
    if (const auto height = item().height->wrappedValue()) {
        return qRound(*height);
    }
    return std::nullopt;
}

void Image::setupView() {
    Base::setupView();
    m_imageView = new StyleConfigurableImageView(item(), configuration(), contentView());
}

void Image::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_imageView);
    if (!shouldFillSpace()) {
        // A boxed picture spans the content view from top to bottom, not the guide inside it.
        contentGuide()->setContentsMargins(0, 0, 0, 0);
    }
    if (shouldFillSpace()) {
        m_imageView->setMinimumSize(0, 0);
        m_imageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    } else if (const auto height = item().height->wrappedValue()) {
        // That high, unless its container is short of room: then the picture is drawn smaller.
        m_imageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_imageView->setMinimumHeight(0);
        m_imageView->setMaximumHeight(qRound(*height));
    } else {
        m_imageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_imageView->setMaximumHeight(maximumImageHeight);
    }
}

void Image::updateContent(const std::optional<std::string>&) {
    // Loads only when the address changed: a change of another variable of the item loads nothing.
    if (m_imageView) {
        m_imageView->setImageURL(modeAdaptiveURL(item(), configuration()));
    }
}

} // namespace vestril::app::ComponentViews

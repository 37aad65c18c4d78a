#pragma once

#include "Application/Components/ImageRetrieval.h"
#include "Configuration/Components/ImageComponent.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace vestril::app {

class CurrentConfiguration;

// The address of the image for the current appearance: its own address, else "URL", read through
// the configuration's fillers. Without any (an item never decoded) a warning and the root folder's
// address.
Url modeAdaptiveURL(const config::ImageComponent& item, const CurrentConfiguration& configuration);

// The picture of an image component. It loads the address of the current appearance at its first
// layout pass and again whenever that address changes (appearance, variables), keeps the picture
// last loaded, and draws it: scaled down to fit and centred, or, when the item fills its space,
// rendered from the loaded original to cover the size of its parent and cropped.
class StyleConfigurableImageView : public QWidget {
public:
    using Retriever = std::function<void(const Url&, std::function<void(ImageResult)>)>;

    StyleConfigurableImageView(config::ImageComponent item, const CurrentConfiguration& configuration,
                               QWidget* parent = nullptr);

    const config::ImageComponent& item() const { return m_item; }

    const std::optional<Url>& imageURL() const { return m_imageURL; }
    // Loads the address when it differs from the one before; none keeps the picture shown.
    void setImageURL(std::optional<Url> address);

    // The picture as loaded, and as drawn (the rendering that fills, or the original).
    const QImage& originalImage() const { return m_original; }
    const QImage& image() const { return m_image; }

    // For tests: how an address is loaded (retrieveImage by default).
    void setRetriever(Retriever retriever) { m_retriever = std::move(retriever); }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutPass();
    void iconRetrieverHandler(const ImageResult& result);
    void renderToFill();

    const config::ImageComponent m_item;
    const CurrentConfiguration& m_configuration;
    std::optional<Url> m_imageURL;
    QImage m_original;
    QImage m_image;
    Retriever m_retriever;
};

// The picture covering a size, keeping its proportions: scaled to the larger of the two ratios,
// each side rounded down. A null image for a null picture or an empty size.
QImage aspectFillRendering(const QImage& original, const QSize& size);

} // namespace vestril::app

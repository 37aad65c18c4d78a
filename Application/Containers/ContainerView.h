#pragma once

#include "Application/Components/ImageRetrieval.h"
#include "Application/UI/AbstractViewController.h"
#include "Application/UI/Color.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>

class QPainter;
class QRegion;

namespace vestril::app {

class CurrentConfiguration;

// The view of one container: its rounded frame and its background colour or background image.
// The container view controller is one, so its component views are this view's children.
class ContainerView : public AbstractViewController {
public:
    // Whether the frame is drawn, and in which colour (none: the default border colour).
    struct BorderDrawing {
        bool drawn = false;
        std::optional<Color> color;

        static BorderDrawing border(std::optional<Color> color) { return {true, std::move(color)}; }
        static BorderDrawing noBorder() { return {}; }
    };
    enum class Background {
        // Transparent.
        noColor,
        // The background image when one is configured, else the control background colour.
        container,
    };
    // Loads the image at the address and answers later, on the main thread, once. The
    // application's image loading by default.
    using ImageRetrieval =
        std::function<void(const Url& address, std::function<void(ImageResult)> completion)>;

    static constexpr int borderWidth = 1;
    static constexpr double cornerRadius = 5.0;

    ContainerView(QWidget* parent, ImageRetrieval retrieveImage, CurrentConfiguration& configuration);

    // Set by the container before its view is shown.
    void setAppearance(BorderDrawing border, Background background, std::string backgroundImage);

    const BorderDrawing& border() const { return m_border; }
    Background background() const { return m_background; }
    const std::string& backgroundImage() const { return m_backgroundImage; }
    // The colour of the frame in the current appearance; none without a frame.
    std::optional<QColor> frameColor() const;
    // The colour behind the components: the control background colour unless the view is
    // transparent or its background image is an address (retrieved or not).
    std::optional<QColor> backgroundColor() const;
    // The retrieved background image; null while there is none.
    const QImage& backgroundPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the frame above every component view, added or moved since.
    void raiseFrame();

private:
    // What the view shows depends on the appearance: applied again at each appearance change.
    void updateLayer();
    void retrieveBackgroundImage();

    ImageRetrieval m_retrieveImage;
    CurrentConfiguration& m_configuration;
    BorderDrawing m_border;
    Background m_background = Background::noColor;
    std::string m_backgroundImage;
    QImage m_picture;
    // The frame, drawn above the components so that filling content (an image, a table, a web
    // page) does not cover it.
    QWidget* m_frameView = nullptr;
};

// Draws a container's frame: its rounded outline, one pixel wide, along the inside of the rectangle.
// Only the pieces that meet `exposed` (the part being painted, in the painter's coordinates) are
// drawn; the painter is expected to clip to it.
void drawFrameOutline(QPainter& painter, const QRect& frame, const QColor& color, const QRegion& exposed);

} // namespace vestril::app

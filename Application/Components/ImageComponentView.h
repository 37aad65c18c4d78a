#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/ImageComponent.h"

namespace vestril::app {
class StyleConfigurableImageView;
}

namespace vestril::app::ComponentViews {

// A picture of the configuration: kept in proportion inside a box of "Height" (else at most 200
// points high), or filling all the space its container gives it, cropped.
class Image : public Base<config::ImageComponent> {
public:
    Image(config::ImageComponent item, const CurrentConfiguration& configuration);
    Image(config::ImageComponent item, ContentManager& store, const CurrentConfiguration& configuration);

    bool shouldFillSpace() const override;
    // A picture that does not fill its space is drawn smaller when its container is short of room.
    bool shrinksToFit() const override;
    StyleConfigurableImageView* imageView() const { return m_imageView; }

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    // "Height" when given.
    std::optional<int> contentHeightForWidth(int width) const override;

private:
    StyleConfigurableImageView* m_imageView = nullptr;
};

} // namespace vestril::app::ComponentViews

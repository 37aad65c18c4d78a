/*
 * Turns a configured colour item into two Qt colours, one per appearance, and picks between them
 * on request. The opacity of each variant is settled first, from the colour text or from the item,
 * and then joined with the red, green and blue channels. The pair is fixed once built; only the
 * choice between its halves follows the desktop's appearance.
 */
#include "Application/UI/Color.h"

#include "Application/Logging/Log.h"
#include "Application/UI/Appearance.h"
#include "Configuration/Items/ColorItem.h"

namespace vestril::app {

namespace {

QColor colorOf(const config::ColorSpecification& specification, double opacity) {
    return QColor::fromRgbF(static_cast<float>(specification.red / 255.0),
                            static_cast<float>(specification.green / 255.0),
                            static_cast<float>(specification.blue / 255.0), static_cast<float>(opacity));
}

// The opacity written in the text when there is one (with the warning), else the item's.
double opacityOf(const config::ColorSpecification& specification, double itemOpacity,
                 const config::ColorItem& item) {
    if (!specification.alpha) {
        return itemOpacity;
    }
    log().warning(
        colorWarningSubject(item) +
        ". Specifying the alpha inside the color hexa String is deprecated and will be removed in a "
        "future release");
    // A written alpha of 51 gives 51 / 255 = 0.2, the 0 to 1 scale that colorOf expects of an
    // opacity.
    return *specification.alpha / 255.0;
}

} // namespace

// The four values are dereferenced unchecked, so the item must have them all; both variants then
// hold a colour.
Color::Color(const config::ColorItem& item, const config::PluginList& fillers) {
    const auto dark = item.darkMode->wrappedValue(fillers);
    const double darkOpacity = opacityOf(dark, item.alphaDark->wrappedValue(fillers), item);
    const auto light = item.lightMode->wrappedValue(fillers);
    const double lightOpacity = opacityOf(light, item.alphaLight->wrappedValue(fillers), item);
    darkMode = colorOf(dark, darkOpacity);
    lightMode = colorOf(light, lightOpacity);
}

std::optional<QColor> Color::forCurrentAppearance() const {
    return forAppearance(Appearance::desktop().isDark());
}

std::string colorWarningSubject(const config::ColorItem& item) {
    // The first path that is not empty names the whole item, whichever variant caused the warning.
    for (const std::string* path : {&item.darkMode->decodingPath(), &item.lightMode->decodingPath(),
                                    &item.alphaDark->decodingPath(), &item.alphaLight->decodingPath()}) {
        if (!path->empty()) {
            return *path;
        }
    }
    if (const auto& style = item.parentModelName()) {
        return *style;
    }
    return item.modelName().value_or("");
}

} // namespace vestril::app

#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string_view>

namespace vestril::app {

// The symbol images the views name ("info.circle", "checkmark.circle", "xmark.circle",
// "circle.dashed", "chevron.compact.forward", "chevron.compact.backward") and the "MenuBarIcon"
// image, from the application's resources: one colour on transparency, so that tinting colours
// them. Drawn at the size asked; none for a name the application does not ship.
std::optional<QImage> symbolImage(std::string_view name, int pixelSize = 64);

// The vector image of the file drawn in a square of that many pixels; none when it is no vector
// image.
std::optional<QImage> renderedVectorImage(const QString& file, int pixelSize);

} // namespace vestril::app

#pragma once

#include <QImage>

#include <optional>
#include <string_view>

namespace vestril::app {

// The symbol images the views name ("info.circle", "checkmark.circle", "xmark.circle",
// "circle.dashed", "chevron.compact.forward", "chevron.compact.backward") and the "MenuBarIcon"
// image, from the application's resources: one colour on transparency, so that tinting colours
// them. Drawn at the size asked; none for a name the application does not ship.
std::optional<QImage> symbolImage(std::string_view name, int pixelSize = 64);

} // namespace vestril::app

#pragma once

#include <QColor>
#include <QImage>

namespace vestril::app {

// A template image, as status areas draw their icons: only the image's shape (its alpha) counts,
// filled with the colour the status area draws its text in.
QImage templateImage(const QImage& image, const QColor& colour);

// The colour of a template image in the status area: white on a dark interface, black otherwise.
QColor templateColour(bool dark);

} // namespace vestril::app

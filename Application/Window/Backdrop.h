#pragma once

// The picture behind the blurred covering windows: each screen as it was before they appeared,
// blurred on a worker thread.

#include <QImage>

#include <functional>
#include <vector>

namespace vestril::app {

// The approximate radius, in points, of the blur.
inline constexpr double backdropBlurRadius = 30;

// A picture of each screen of the application, in the system's order (the X root window's area of
// each on X11); a null picture for a screen that gives none.
std::vector<QImage> picturesOfScreens();

// The picture blurred as a Gaussian blur of about that radius would blur it.
QImage blurredPicture(const QImage& picture, double radius = backdropBlurRadius);

// Blurs the pictures on a worker thread and gives them to `done` on the main thread.
void blurInBackground(std::vector<QImage> pictures, std::function<void(std::vector<QImage>)> done);

} // namespace vestril::app

#include "Application/Window/Backdrop.h"

#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

namespace vestril::app {

namespace {

// The blur works on a picture this many times smaller: the result is as soft, and far cheaper.
constexpr int reduction = 4;
// Three box blurs in a row come close to a Gaussian blur.
constexpr int passes = 3;

// One box blur of the rows (or, transposed, of the columns) of a 32-bit picture.
void boxBlurLines(QImage& image, int radius, bool rows) {
    const int length = rows ? image.width() : image.height();
    const int lines = rows ? image.height() : image.width();
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int index = 0; index < lines; ++index) {
        const auto pixel = [&](int at) -> QRgb& {
            at = std::clamp(at, 0, length - 1);
            return rows ? reinterpret_cast<QRgb*>(image.scanLine(index))[at]
                        : reinterpret_cast<QRgb*>(image.scanLine(at))[index];
        };
        int sums[4] = {0, 0, 0, 0};
        for (int at = -radius; at <= radius; ++at) {
            const QRgb value = pixel(at);
            sums[0] += qAlpha(value), sums[1] += qRed(value), sums[2] += qGreen(value),
                sums[3] += qBlue(value);
        }
        for (int at = 0; at < length; ++at) {
            line[static_cast<std::size_t>(at)] =
                qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
            const QRgb leaving = pixel(at - radius);
            const QRgb entering = pixel(at + radius + 1);
            sums[0] += qAlpha(entering) - qAlpha(leaving);
            sums[1] += qRed(entering) - qRed(leaving);
            sums[2] += qGreen(entering) - qGreen(leaving);
            sums[3] += qBlue(entering) - qBlue(leaving);
        }
        for (int at = 0; at < length; ++at) {
            pixel(at) = line[static_cast<std::size_t>(at)];
        }
    }
}

} // namespace

std::vector<QImage> picturesOfScreens() {
    std::vector<QImage> pictures;
    for (QScreen* screen : QGuiApplication::screens()) {
        pictures.push_back(screen->grabWindow(0).toImage());
    }
    return pictures;
}

QImage blurredPicture(const QImage& picture, double radius) {
    if (picture.isNull()) {
        return {};
    }
    QImage small =
        picture
            .scaled(std::max(1, picture.width() / reduction), std::max(1, picture.height() / reduction),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A box of width w has a variance of (w² − 1) / 12; three of them add up to the Gaussian's,
    // whose standard deviation is half the radius.
    const double deviation = radius / 2 / reduction;
    const int boxRadius = std::max(
        1, static_cast<int>(std::lround((std::sqrt(12 * deviation * deviation / passes + 1) - 1) / 2)));
    for (int pass = 0; pass < passes; ++pass) {
        boxBlurLines(small, boxRadius, true);
        boxBlurLines(small, boxRadius, false);
    }
    return small.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void blurInBackground(std::vector<QImage> pictures, std::function<void(std::vector<QImage>)> done) {
    // The pictures cross to the main thread through Qt's event queue, whose locking happens in
    // Qt's own code; the release and acquire of `blurred` state the hand-over where the thread
    // sanitizer sees it.
    struct Handover {
        std::vector<QImage> pictures;
        std::atomic<bool> blurred{false};
    };
    auto handover = std::make_shared<Handover>();
    handover->pictures = std::move(pictures);
    platform::GlobalQueue::shared(platform::QualityOfService::userInitiated)
        .async([handover, done = std::move(done)]() mutable {
            for (QImage& picture : handover->pictures) {
                picture = blurredPicture(picture);
            }
            handover->blurred.store(true, std::memory_order_release);
            // `done` is the asker's, which guards what it changes.
            platform::MainQueue::shared().async([handover, done = std::move(done)]() mutable {
                if (handover->blurred.load(std::memory_order_acquire)) {
                    done(std::move(handover->pictures));
                }
            });
        });
}

} // namespace vestril::app

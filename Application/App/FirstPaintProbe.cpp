/*
 * Reports a window's first paint through an event filter. The filter notes the first paint event
 * and queues the report on the main queue; the report writes to the descriptor, takes the filter
 * off and, if a picture is wanted, starts the timer that saves it. The window is the probe's
 * parent and deletes it, so nothing else has to own it.
 */
#include "Application/App/FirstPaintProbe.h"

#include "Application/Logging/Log.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace vestril::app {

void FirstPaintProbe::attachIfRequested(QWidget& window) {
    std::optional<std::filesystem::path> snapshot;
    if (const char* path = std::getenv("VESTRIL_SNAPSHOT"); path != nullptr && path[0] != '\0') {
        snapshot = path;
    }
    std::optional<int> descriptor;
    if (const char* number = std::getenv("VESTRIL_FIRST_PAINT_FD"); number != nullptr) {
        // Text that is no number, or one too large for an int, leaves the descriptor empty, and
        // the probe may still be attached for the picture alone.
        try {
            descriptor = std::stoi(number);
        } catch (const std::exception&) {
        }
    }
    if (snapshot || descriptor) {
        new FirstPaintProbe(window, std::move(snapshot), descriptor);
    }
}

FirstPaintProbe::FirstPaintProbe(QWidget& window, std::optional<std::filesystem::path> snapshot,
                                 std::optional<int> descriptor)
    : QObject(&window), m_window(window), m_snapshot(std::move(snapshot)), m_descriptor(descriptor) {
    window.installEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    // The filter stays on until the queued report runs; the flag keeps a second paint in between
    // from queuing another report.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Once the paint that is starting now has finished.
        platform::MainQueue::shared().async(this, [this] { report(); });
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintProbe::report() {
    if (m_descriptor) {
        constexpr char line[] = "painted\n";
        // Eight bytes: the size less one leaves out the terminating null.
        [[maybe_unused]] const auto written = ::write(*m_descriptor, line, sizeof line - 1);
    }
    m_window.removeEventFilter(this);
    if (m_snapshot) {
        // The components whose conditions read the slide index come in, with their animation,
        // once the first slide is selected: the picture waits for them.
        QTimer::singleShot(snapshotDelayMilliseconds, this, [this] { saveSnapshot(); });
    }
}

void FirstPaintProbe::saveSnapshot() {
    // Saved beside the target, then renamed, so "shot.png" first grows as "shot.png.partial". The
    // format is named because that suffix tells Qt none.
    const auto partial = std::filesystem::path(m_snapshot->string() + ".partial");
    if (m_window.grab().save(QString::fromStdString(partial.string()), "PNG")) {
        std::error_code error;
        std::filesystem::rename(partial, *m_snapshot, error);
    } else {
        log().error("Unable to save the picture of the window at '" + m_snapshot->string() + "'");
    }
}

} // namespace vestril::app

#pragma once

#include <functional>

class QObject;
class QWidget;

namespace vestril::app {

// Work that can wait until the main window is on the screen (a video's player, whose media back end
// takes longer to start than the window takes to paint) is held until the window's first paint has
// reached the display. Nothing is held until a window is watched or announced: a view made anywhere
// else (a test, a later slide, a reload) runs its work at once. On the main thread.
class FirstPaint {
public:
    // How long work waits for a window that never paints (hidden, or on no screen).
    static constexpr int longestHoldMilliseconds = 3000;

    // Holds work until `window` has painted once and the event loop has gone idle after it, so that
    // the picture was sent to the display first.
    static void holdUntilPaintOf(QWidget& window);

    // A window is about to be made and watched: work asked for from now on (the start's own, handed
    // over before the window exists) waits for that window's paint as well. Without a window the hold
    // ends after the longest hold.
    static void holdForComingWindow();

    // Runs `work` now when nothing is held, otherwise once the hold ends, unless `context` is gone.
    static void afterwards(QObject& context, std::function<void()> work);

    // The same from any thread, for work of the application's: handed to the main thread first.
    static void afterwardsFromAnyThread(std::function<void()> work);

    static bool isHolding();
};

} // namespace vestril::app

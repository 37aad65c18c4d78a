#include "Application/UI/FirstPaint.h"

#include "Platform/Dispatch/MainQueue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <utility>
#include <vector>

namespace vestril::app {

namespace {

struct HeldWork {
    QPointer<QObject> context;
    std::function<void()> work;
};

bool holding = false;

std::vector<HeldWork>& heldWork() {
    static std::vector<HeldWork> list;
    return list;
}

void endHold() {
    if (!std::exchange(holding, false)) {
        return;
    }
    // Work may hold more work of its own: it runs at once now.
    auto list = std::exchange(heldWork(), {});
    for (auto& [context, work] : list) {
        if (!context.isNull()) {
            work();
        }
    }
}

// Ends the hold once the window's first paint went out: the event loop flushes what it sends to
// the display before it waits, so the hold ends on the turn after it first went idle.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            auto* dispatcher = QAbstractEventDispatcher::instance();
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, dispatcher] {
                disconnect(dispatcher, nullptr, this, nullptr);
                platform::MainQueue::shared().async(this, [] { endHold(); });
            });
        }
        return QObject::eventFilter(watched, event);
    }

    // The window gone before it painted: nothing waits for it.
    ~PaintWatch() override {
        if (holding && QCoreApplication::instance() != nullptr) {
            platform::MainQueue::shared().async([] { endHold(); });
        }
    }
};

} // namespace

void FirstPaint::holdUntilPaintOf(QWidget& window) {
    platform::assertMainThread();
    holding = true;
    auto* watch = new PaintWatch(window);
    QTimer::singleShot(std::chrono::milliseconds(longestHoldMilliseconds), watch, [] { endHold(); });
}

void FirstPaint::afterwards(QObject& context, std::function<void()> work) {
    platform::assertMainThread();
    if (!holding) {
        work();
        return;
    }
    heldWork().push_back({QPointer<QObject>(&context), std::move(work)});
}

void FirstPaint::afterwardsFromAnyThread(std::function<void()> work) {
    platform::MainQueue::shared().async([work = std::move(work)]() mutable {
        if (QCoreApplication* application = QCoreApplication::instance()) {
            afterwards(*application, std::move(work));
        }
    });
}

bool FirstPaint::isHolding() {
    return holding;
}

} // namespace vestril::app

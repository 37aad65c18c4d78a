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
// The current hold's number: a timer or a watch left from an earlier hold ends none after it.
unsigned holdNumber = 0;

std::vector<HeldWork>& heldWork() {
    static std::vector<HeldWork> list;
    return list;
}

void endHold(unsigned number) {
    if (number != holdNumber || !std::exchange(holding, false)) {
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

// A hold already begun (for a coming window) goes on as this one.
unsigned beginHold() {
    if (!holding) {
        holding = true;
        ++holdNumber;
    }
    return holdNumber;
}

void endHoldAfterLongest(QObject* context, unsigned number) {
    QTimer::singleShot(std::chrono::milliseconds(FirstPaint::longestHoldMilliseconds), context,
                       [number] { endHold(number); });
}

// Ends the hold once the window's first paint went out: the event loop flushes what it sends to
// the display before it waits, so the hold ends on the turn after it first went idle.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget& window, unsigned number) : QObject(&window), m_number(number) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            auto* dispatcher = QAbstractEventDispatcher::instance();
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this, dispatcher] {
                disconnect(dispatcher, nullptr, this, nullptr);
                platform::MainQueue::shared().async(this, [number = m_number] { endHold(number); });
            });
        }
        return QObject::eventFilter(watched, event);
    }

    // The window gone before it painted: nothing waits for it.
    ~PaintWatch() override {
        if (holding && QCoreApplication::instance() != nullptr) {
            platform::MainQueue::shared().async([number = m_number] { endHold(number); });
        }
    }

private:
    unsigned m_number;
};

} // namespace

void FirstPaint::holdUntilPaintOf(QWidget& window) {
    platform::assertMainThread();
    const unsigned number = beginHold();
    endHoldAfterLongest(new PaintWatch(window, number), number);
}

void FirstPaint::holdForComingWindow() {
    platform::assertMainThread();
    endHoldAfterLongest(QCoreApplication::instance(), beginHold());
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

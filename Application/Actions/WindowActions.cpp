/*
 * Runs the actions that open a slide in its own window, close such windows and move the main
 * window to another slide. Opening is queued to the main thread, where present() builds the
 * widget, closes the earlier windows and adds a WindowDelegate to a static list; closing waits for
 * the same thread and empties that list. The list owns the delegates, and a delegate owns its
 * widget through a raw pointer that becomes null at the close.
 */
#include "Application/Actions/WindowActions.h"

#include "Application/Actions/SlideNavigationObserver.h"
#include "Application/Actions/SoleSlideWindows.h"
#include "Application/Extensions/ScreenGeometry.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace vestril::app::Actions {

namespace {

// Only touched on the main thread.
std::vector<std::unique_ptr<OpenWindow::WindowDelegate>>& delegates() {
    static std::vector<std::unique_ptr<OpenWindow::WindowDelegate>> registered;
    return registered;
}

} // namespace

// The fixed position is read from the window as it is handed in, so the caller must move the
// window into place before making the delegate.
OpenWindow::WindowDelegate::WindowDelegate(std::unique_ptr<QWidget> window, std::function<void()> saveInputs,
                                           bool isMovable, bool isClosable)
    : m_window(window.release()), m_saveInputs(std::move(saveInputs)), m_isMovable(isMovable),
      m_isClosable(isClosable), m_fixedPosition(m_window->pos()) {
    m_window->installEventFilter(this);
}

OpenWindow::WindowDelegate::~WindowDelegate() {
    closeWindow();
}

void OpenWindow::WindowDelegate::closeWindow() {
    if (m_window == nullptr) {
        return;
    }
    // Clearing the pointer and removing the filter before close() keeps eventFilter() from
    // refusing this close or taking it for the person's. A second call, such as the destructor's,
    // finds null and returns.
    QWidget* window = std::exchange(m_window, nullptr);
    window->removeEventFilter(this);
    window->close();
    delete window;
}

bool OpenWindow::WindowDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window) {
        return false;
    }
    if (event->type() == QEvent::Close && !m_isClosable) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::Close) {
        // Closed by the person: the window goes, the delegate stays until the next closing routine.
        QWidget* window = std::exchange(m_window, nullptr);
        window->removeEventFilter(this);
        // The close event is still being delivered to this widget, so deleting it must wait for
        // the event loop. With m_window already null, closeWindow() cannot delete it a second
        // time.
        window->deleteLater();
        if (m_saveInputs) {
            m_saveInputs();
        }
        return false;
    }
    // Comparing positions also ends the recursion: the move back can raise another Move event,
    // which then finds the window at its fixed position.
    if (event->type() == QEvent::Move && !m_isMovable && m_window->pos() != m_fixedPosition) {
        // The window system lets every framed window be dragged: a window that must stay moves back.
        m_window->move(m_fixedPosition);
    }
    return false;
}

void OpenWindow::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // The action keeps itself until it has answered; no object's end cancels it.
    platform::MainQueue::shared().async(
        [self = std::static_pointer_cast<OpenWindow>(shared_from_this())] { self->present(); });
}

void OpenWindow::present() {
    const ScreenList screens = currentScreens();
    if (screens.screens.empty() || !environment().windows) {
        report(false);
        return;
    }
    // A main screen index past the end falls back to the last screen: with two screens, index 5
    // gives min(5, 1) = 1. The check for an empty list above keeps size() - 1 from wrapping round.
    const auto& screen =
        screens.screens.at(std::min(screens.mainScreen.value_or(0), screens.screens.size() - 1));
    const auto sizeItem = read(item().size);
    const config::Size size{sizeItem.width->wrappedValue(fillers()),
                            sizeItem.height->wrappedValue(fillers())};
    const config::Point origin = read(item().position).origin(size, screen.frame);

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (read(item().isClosable)) {
        flags |= Qt::WindowCloseButtonHint;
    }
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setObjectName(QStringLiteral("opened-window"));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(environment().windows->soleSlideView(read(item().slide)).release());
    const QRect frame = topLeftRect(config::Rect{origin, size}, screens.primaryHeight());
    window->setFixedSize(frame.size());
    window->move(frame.topLeft());

    const auto saveInputs = environment().saveInputs;
    // The new widget is built but not yet in the list, so this closes the earlier windows only.
    closeOpenedWindows(saveInputs);
    auto delegate = std::make_unique<WindowDelegate>(std::move(window), saveInputs, read(item().isMovable),
                                                     read(item().isClosable));
    // Taken before the move into the list, which leaves `delegate` null.
    QWidget* shown = delegate->window();
    delegates().push_back(std::move(delegate));
    shown->show();
    shown->raise();
    shown->activateWindow();
    report(true);
}

void OpenWindow::closeOpenedWindows(const std::function<void()>& saveInputs) {
    platform::assertMainThread();
    // The list is emptied before the first close, so code run by a close or by saveInputs finds no
    // half-closed delegate in it. A window the person closed still has its delegate here, so
    // saveInputs runs for it once more.
    auto snapshot = std::move(delegates());
    delegates().clear();
    for (auto& delegate : snapshot) {
        delegate->closeWindow();
        if (saveInputs) {
            saveInputs();
        }
    }
}

const std::vector<std::unique_ptr<OpenWindow::WindowDelegate>>& OpenWindow::windowDelegates() {
    platform::assertMainThread();
    return delegates();
}

void CloseOpenedWindow::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // Waiting for the main thread means that true is reported only after the windows are gone, and
    // lets the block use `this` without keeping the action alive.
    platform::MainQueue::shared().sync([this] { OpenWindow::closeOpenedWindows(environment().saveInputs); });
    report(true);
}

void NavigateToSlide::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    if (const auto& slides = environment().slides) {
        const auto jump = item().jump();
        if (jump.kind == config::NavigateToSlideAction::Jump::Kind::index) {
            slides->navigateToSlide(jump.value);
        } else {
            slides->jumpWith(jump.value);
        }
    }
    report(true);
}

} // namespace vestril::app::Actions

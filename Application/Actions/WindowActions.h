#pragma once

#include "Application/Actions/Action.h"
// The open-window item holds a slide, whose buttons hold actions: the whole family comes first.
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ConditionOnlyActions.h"
#include "Configuration/Actions/NavigateToSlideAction.h"
#include "Configuration/Actions/OpenWindowAction.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vestril::app::Actions {

// Shows one slide in a window of its own; at most one such window is open at a time.
class OpenWindow : public Action<config::OpenWindowAction> {
public:
    // Follows one opened window: holds it while it is open, and saves the inputs when the person
    // closes it.
    class WindowDelegate : public QObject {
    public:
        // A window that is not closable refuses the close requests of the person and the window
        // system: only the closing routine closes it.
        WindowDelegate(std::unique_ptr<QWidget> window, std::function<void()> saveInputs, bool isMovable,
                       bool isClosable = true);
        ~WindowDelegate() override;

        QWidget* window() const { return m_window; }
        // Closes and releases the window without asking the delegate.
        void closeWindow();

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QWidget* m_window;
        std::function<void()> m_saveInputs;
        bool m_isMovable;
        bool m_isClosable;
        QPoint m_fixedPosition;
    };

    using Action::Action;

    void execute() override;

    // On the main thread: closes every window opened by this action and forgets its delegate,
    // saving the inputs for each.
    static void closeOpenedWindows(const std::function<void()>& saveInputs);

    // On the main thread.
    static const std::vector<std::unique_ptr<WindowDelegate>>& windowDelegates();

private:
    void present();
};

// Closes the windows that OpenWindow opened.
class CloseOpenedWindow : public Action<config::CloseOpenedWindowAction> {
public:
    using Action::Action;
    void execute() override;
};

// Asks the main window to move to another slide, by index or by offset; reports true whenever its
// condition holds.
class NavigateToSlide : public Action<config::NavigateToSlideAction> {
public:
    using Action::Action;
    void execute() override;
};

} // namespace vestril::app::Actions

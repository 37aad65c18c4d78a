/*
 * Turns Qt's application signals, process signals and quit requests into ordered calls on the
 * delegate. A termination goes from terminate() through the delegate's answer, given at once or
 * later by replyToTerminate(), to finishTermination(). Three flags carry the state: m_active
 * filters out repeated activation changes, m_terminating marks a request under way, and m_ended
 * shuts out whatever comes after the end.
 */
#include "Application/App/AppLifecycle.h"

#include "Application/App/ServiceableAppDelegate.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/Process/TerminationSignals.h"

#include <QApplication>
#include <QPointer>
#include <atomic>
#include <csignal>

namespace vestril::app {

namespace {

std::atomic<AppLifecycle*> currentLifecycle{nullptr};

AppNotification notification(std::string_view name) {
    return AppNotification{std::string(name)};
}

} // namespace

AppLifecycle::AppLifecycle(QApplication& application, ServiceableAppDelegate& delegate,
                           bool watchTerminationSignals, std::function<void()> quitRequest)
    : m_application(application), m_delegate(delegate) {
    currentLifecycle = this;
    // The delegate decides what closing the last window does.
    QApplication::setQuitOnLastWindowClosed(false);
    connect(&application, &QGuiApplication::lastWindowClosed, this, [this] { lastWindowClosed(); });
    connect(&application, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateChanged(state); });
    // The reply passes through the main queue, so a script may finish on another thread. The
    // QPointer avoids holding a bare pointer to a lifecycle that may be gone by then.
    m_delegate.replyToApplicationShouldTerminate = [self = QPointer<AppLifecycle>(this)](bool terminate) {
        platform::MainQueue::shared().async(self, [self, terminate] { self->replyToTerminate(terminate); });
    };
    if (watchTerminationSignals) {
        m_signals = std::make_unique<platform::TerminationSignalWatcher>(
            [this, quitRequest = std::move(quitRequest)](int signalNumber) {
                if (signalNumber == SIGINT && quitRequest) {
                    quitRequest();
                } else {
                    terminate();
                }
            });
    }
}

AppLifecycle::~AppLifecycle() {
    AppLifecycle* self = this;
    // Clears the global pointer only while it still names this object, so a lifecycle created
    // later stays registered. The local copy is needed because a failed exchange overwrites its
    // first argument.
    currentLifecycle.compare_exchange_strong(self, nullptr);
    m_delegate.replyToApplicationShouldTerminate = nullptr;
}

void AppLifecycle::finishLaunching() {
    m_delegate.applicationWillFinishLaunching(notification(LifecycleNotifications::willFinishLaunching));
    platform::MainQueue::shared().async(this, [this] {
        m_delegate.applicationDidFinishLaunching(notification(LifecycleNotifications::didFinishLaunching));
        // Catches up with an activation that was not reported yet; if the signal already brought
        // it, the state equals m_active and nothing is sent twice.
        applicationStateChanged(QGuiApplication::applicationState());
    });
}

void AppLifecycle::terminate() {
    platform::assertMainThread();
    if (m_terminating || m_ended) {
        return;
    }
    // Set before the delegate is asked, because the delegate closes the windows and the resulting
    // lastWindowClosed signal would otherwise start a second request.
    m_terminating = true;
    if (m_delegate.applicationShouldTerminate() == TerminateReply::terminateNow) {
        finishTermination();
    }
}

void AppLifecycle::terminateCurrent() {
    // Owned by no lifecycle: whichever is current when it runs takes the request.
    platform::MainQueue::shared().async([] {
        if (AppLifecycle* lifecycle = currentLifecycle) {
            lifecycle->terminate();
        }
    });
}

void AppLifecycle::replyToTerminate(bool terminate) {
    if (!m_terminating || m_ended) {
        return;
    }
    if (terminate) {
        finishTermination();
    } else {
        // A refusal clears the flag so that a later request is accepted again.
        m_terminating = false;
    }
}

void AppLifecycle::finishTermination() {
    // Set before the delegate is told, so a reply or activation change arriving meanwhile is
    // dropped and will-terminate is sent once.
    m_ended = true;
    m_delegate.applicationWillTerminate(notification(LifecycleNotifications::willTerminate));
    // Queued, so that it also ends a loop that has not started yet.
    platform::MainQueue::shared().async(&m_application, [] { QCoreApplication::exit(0); });
}

void AppLifecycle::applicationStateChanged(Qt::ApplicationState state) {
    // Every state but ApplicationActive counts as inactive: going from hidden to inactive gives
    // false both times and sends nothing.
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active || m_ended) {
        return;
    }
    m_active = active;
    if (active) {
        m_delegate.applicationWillBecomeActive(notification(LifecycleNotifications::willBecomeActive));
        m_delegate.applicationDidBecomeActive(notification(LifecycleNotifications::didBecomeActive));
    } else {
        m_delegate.applicationWillResignActive(notification(LifecycleNotifications::willResignActive));
        m_delegate.applicationDidResignActive(notification(LifecycleNotifications::didResignActive));
    }
}

void AppLifecycle::lastWindowClosed() {
    if (!m_terminating && m_delegate.applicationShouldTerminateAfterLastWindowClosed()) {
        terminate();
    }
}

} // namespace vestril::app

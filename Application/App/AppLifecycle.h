#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QApplication;

namespace vestril::platform {
class TerminationSignalWatcher;
}

namespace vestril::app {

class ServiceableAppDelegate;

// The application object's life cycle around its delegate, on the Qt application: launching,
// activation, the last window closed, the termination request and its reply, the end.
//
// A termination request (terminate(): the quit gate's final step, the force-quit key, closing the
// last window, the system's SIGTERM) asks the delegate; terminate-now ends at once, terminate-later
// waits for the delegate's reply. The end forwards will-terminate and leaves the event loop with
// status 0. Once a request is under way, further requests are ignored.
class AppLifecycle : public QObject {
public:
    // With the signals watched, SIGTERM is the system's termination request and SIGINT (Ctrl+C where
    // the application was started) the person's quit request, which goes to `quitRequest` (the quit
    // gate), else is a termination request too.
    AppLifecycle(QApplication& application, ServiceableAppDelegate& delegate,
                 bool watchTerminationSignals = true, std::function<void()> quitRequest = {});
    ~AppLifecycle() override;
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // Will-finish-launching now; did-finish-launching on the first turn of the event loop.
    void finishLaunching();

    // On the main thread.
    void terminate();
    bool isTerminating() const { return m_terminating; }

    // The terminate request of the running application, from any thread (carried to the main
    // queue); nothing when there is none.
    static void terminateCurrent();

private:
    void replyToTerminate(bool terminate);
    void finishTermination();
    void applicationStateChanged(Qt::ApplicationState state);
    void lastWindowClosed();

    QApplication& m_application;
    ServiceableAppDelegate& m_delegate;
    std::unique_ptr<platform::TerminationSignalWatcher> m_signals;
    bool m_active = false;
    bool m_terminating = false;
    bool m_ended = false;
};

} // namespace vestril::app

#pragma once

#include <QObject>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vestril::platform {

// Turns SIGTERM and SIGINT into a call on the event loop of the thread that made the watcher (the
// main thread): a request to end, handled like any other, instead of an abrupt end. One watcher at a
// time; releasing it restores the handling there was before.
class TerminationSignalWatcher : public QObject {
public:
    using Handler = std::function<void(int signalNumber)>;

    explicit TerminationSignalWatcher(Handler handler, QObject* parent = nullptr);
    ~TerminationSignalWatcher() override;

private:
    void readSignals();

    Handler m_handler;
    int m_pipe[2] = {-1, -1};
    struct sigaction m_previous[2]{};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace vestril::platform

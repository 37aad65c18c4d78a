#pragma once

#include <QObject>
#include <functional>
#include <string>

class QKeyEvent;

namespace vestril::app {

// The force-quit shortcut: Ctrl, Alt, Shift and Meta (the design's Command, Option, Shift and
// Control) with the configured key, compared as sets of upper-case characters, so case, order and
// repetition do not matter. A match is logged, consumed, and asks the application to terminate at
// once: no quit gate, no termination action sets. Installed on the application object, it sees
// every key press of the application.
class ForceQuitKeyMonitor : public QObject {
public:
    // The key is read anew at every key press, so a reloaded configuration is seen at once.
    ForceQuitKeyMonitor(std::function<std::string()> configuredKey, std::function<void()> terminate,
                        QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the key press is the shortcut of that key.
    static bool matches(const std::string& configuredKey, const QKeyEvent& event);

private:
    std::function<std::string()> m_configuredKey;
    std::function<void()> m_terminate;
};

} // namespace vestril::app

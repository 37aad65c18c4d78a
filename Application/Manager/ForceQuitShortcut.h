#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;
class QKeyEvent;

namespace vestril::app {

class CurrentConfiguration;

// Whether a key press is the force-quit shortcut: Control, Alt, Shift and Super all held (any other
// modifier may be too), and the characters typed without modifiers, upper-cased, make the same set
// of characters as the configured key upper-cased, so that case, order and repetition do not
// matter ("QQ" matches q). Nothing typed never matches.
bool isForceQuitShortcut(const QString& configuredKey, Qt::KeyboardModifiers modifiers, const QString& typed);

// The character a key press types without modifiers: the key's own for the keys that have one (a
// letter in upper case), empty for the others.
QString charactersIgnoringModifiers(const QKeyEvent& event);

// Watches every key press of the application and ends it at once, without the quit gate and
// without the termination action sets, when the force-quit shortcut is pressed. The key is read
// from the current configuration at every press, so a reloaded key counts; whether the shortcut
// is enabled is read once, when it is installed.
class ForceQuitShortcut : public QObject {
public:
    ForceQuitShortcut(CurrentConfiguration& current, std::function<void()> terminate);

    // Installed on the application when the current configuration enables the shortcut; none
    // otherwise.
    static std::unique_ptr<ForceQuitShortcut> installIfEnabled(QCoreApplication& application,
                                                               CurrentConfiguration& current,
                                                               std::function<void()> terminate);

    // Consumes the key press that matched, after asking to terminate.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CurrentConfiguration& m_current;
    std::function<void()> m_terminate;
};

} // namespace vestril::app

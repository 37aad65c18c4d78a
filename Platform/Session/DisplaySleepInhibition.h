#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vestril::platform {

// Keeps the display from sleeping while it is held: the desktop's screen saver
// ("org.freedesktop.ScreenSaver" on the session bus) is asked to hold off, and let go when the hold
// ends or this object goes. Without a screen saver on the bus it does nothing. Main thread only;
// never waits on the bus.
class DisplaySleepInhibition : public QObject {
public:
    DisplaySleepInhibition(QString applicationName, QString reason,
                           QDBusConnection::BusType bus = QDBusConnection::SessionBus,
                           QObject* parent = nullptr);
    ~DisplaySleepInhibition() override;
    DisplaySleepInhibition(const DisplaySleepInhibition&) = delete;
    DisplaySleepInhibition& operator=(const DisplaySleepInhibition&) = delete;

    void setHeld(bool held);
    bool isHeld() const { return m_state->wanted; }

private:
    // What an answer of the screen saver needs: it may come after this object is gone, and its
    // cookie is then handed back at once.
    struct State {
        QDBusConnection::BusType bus = QDBusConnection::SessionBus;
        bool wanted = false;
        bool asking = false;
        std::optional<unsigned> cookie;
    };

    void inhibit();
    static void release(QDBusConnection::BusType bus, unsigned cookie);

    QString m_applicationName;
    QString m_reason;
    std::shared_ptr<State> m_state;
};

} // namespace vestril::platform

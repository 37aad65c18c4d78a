#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <memory>

namespace vestril::platform {

// Holds back the end of the session (logout, user switch, suspend, shutdown, the power and lid
// keys) while it is held, through both services a Linux desktop may offer: the desktop portal
// ("org.freedesktop.portal.Inhibit" on the session bus) and logind (a "block" inhibitor on the
// system bus, held by the descriptor it hands out). Asking never waits on the bus; letting go waits
// at most half a second for the portal, so that it is done before the process ends. Main thread
// only.
class SessionEndInhibition {
public:
    struct Buses {
        QDBusConnection portal;
        QDBusConnection logind;
    };

    // `neitherAnswered` is called once, when both services have refused or are missing. By default
    // on the session and system buses.
    SessionEndInhibition(QString who, QString reason, std::function<void()> neitherAnswered);
    SessionEndInhibition(QString who, QString reason, std::function<void()> neitherAnswered, Buses buses);
    ~SessionEndInhibition();
    SessionEndInhibition(const SessionEndInhibition&) = delete;
    SessionEndInhibition& operator=(const SessionEndInhibition&) = delete;

    // `window` names the application's window for the portal ("x11:" and its identifier in
    // hexadecimal), or is empty.
    void hold(const QString& window);
    void release();

    // The portal's flags: logout, user switch, suspend.
    static constexpr unsigned portalFlags = 1U | 2U | 4U;
    static constexpr const char* logindWhat =
        "shutdown:sleep:handle-power-key:handle-suspend-key:handle-lid-switch";

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vestril::platform

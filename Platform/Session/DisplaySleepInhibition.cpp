/*
 * Holds off the screen saver by asking it for a cookie and later handing that cookie back. setHeld
 * records the wish and inhibit sends the request without waiting; the answer arrives later on the
 * event loop and either stores the cookie or returns it at once. The wish, the request under way
 * and the cookie live in a shared state without a lock, which the pending answer keeps alive after
 * the object is gone.
 */
#include "Platform/Session/DisplaySleepInhibition.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace vestril::platform {

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

QDBusConnection connectionOf(QDBusConnection::BusType bus) {
    return bus == QDBusConnection::SystemBus ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

} // namespace

DisplaySleepInhibition::DisplaySleepInhibition(QString applicationName, QString reason,
                                               QDBusConnection::BusType bus, QObject* parent)
    : QObject(parent), m_applicationName(std::move(applicationName)), m_reason(std::move(reason)),
      m_state(std::make_shared<State>()) {
    assertMainThread();
    m_state->bus = bus;
}

DisplaySleepInhibition::~DisplaySleepInhibition() {
    // Tells an answer still on its way to hand its cookie back instead of storing it.
    m_state->wanted = false;
    if (m_state->cookie) {
        release(m_state->bus, *m_state->cookie);
    }
}

void DisplaySleepInhibition::setHeld(bool held) {
    if (held == m_state->wanted) {
        return;
    }
    m_state->wanted = held;
    // At most one request is under way. If the hold ends and begins again before the answer, no
    // second request goes out: the first one's cookie serves the new hold.
    if (held && !m_state->cookie && !m_state->asking) {
        inhibit();
    } else if (!held && m_state->cookie) {
        // exchange empties the stored cookie as it is taken, so the destructor can't hand it back
        // a second time.
        release(m_state->bus, *std::exchange(m_state->cookie, std::nullopt));
    }
}

void DisplaySleepInhibition::inhibit() {
    QDBusConnection connection = connectionOf(m_state->bus);
    if (!connection.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                       screenSaverInterface, QStringLiteral("Inhibit"));
    call << m_applicationName << m_reason;
    m_state->asking = true;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call));
    // The watcher has no parent and is its own context, so the answer is handled even after this
    // object is destroyed. The lambda therefore captures the state and not this.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = m_state](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         state->asking = false;
                         const QDBusPendingReply<unsigned> reply = *finished;
                         // No cookie was given, so there is nothing to hand back. The wish stays
                         // set, and a new request needs setHeld(false) and then setHeld(true).
                         if (reply.isError()) {
                             return;
                         }
                         // The hold may have ended, or ended and begun again, while the screen
                         // saver answered.
                         if (state->wanted) {
                             state->cookie = reply.value();
                         } else {
                             release(state->bus, reply.value());
                         }
                     });
}

void DisplaySleepInhibition::release(QDBusConnection::BusType bus, unsigned cookie) {
    QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                       screenSaverInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Sent without waiting for an answer, so this also works from the destructor.
    connectionOf(bus).send(call);
}

} // namespace vestril::platform

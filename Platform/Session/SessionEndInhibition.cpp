/*
 * Two inhibitors are asked for at the same time, one from the desktop portal and one from logind,
 * and whatever each hands out is kept in a shared state until release. The pending answers share
 * that state, so they still find it after the inhibition object is gone. An answer that arrives
 * while nothing is wanted gives its inhibitor back at once. When both services fail, the caller's
 * callback is run.
 */
#include "Platform/Session/SessionEndInhibition.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QUuid>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace vestril::platform {

namespace {

// Long enough for a service that starts on demand, short enough to say soon that none answers.
constexpr int askingTimeout = 5000;
// Bounds the blocking Close call, the one place here that waits for an answer.
constexpr int releasingTimeout = 500;

} // namespace

// Held by the inhibition and by each unanswered call through a shared pointer, and freed with the
// last of them.
struct SessionEndInhibition::State {
    QString who;
    QString reason;
    std::function<void()> neitherAnswered;
    // QDBusConnection has no default constructor, so these placeholders stand until the
    // constructor assigns the real connections.
    Buses buses{QDBusConnection(QString()), QDBusConnection(QString())};
    // Tells an answer that comes in late whether to keep or give back what it brings.
    bool wanted = false;
    int refusals = 0;
    std::optional<QDBusObjectPath> portalRequest;
    // logind keeps its inhibitor until the last copy of this descriptor is closed, so resetting it
    // is the whole release.
    std::optional<QDBusUnixFileDescriptor> logindHold;

    void closePortalRequest(const QDBusObjectPath& request) {
        QDBusMessage close = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), request.path(),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
        buses.portal.call(close, QDBus::Block, releasingTimeout);
    }

    // A single refusal stays silent, because the other service may still hold the session. The
    // exact comparison with 2 keeps a higher count from calling back again.
    void refused() {
        if (++refusals == 2 && neitherAnswered) {
            neitherAnswered();
        }
    }
};

namespace {

// Asks without waiting; a failed answer counts as a refusal, a value goes to `taken`. The watcher is
// owned by the application until answered: an answer may come after the inhibition is gone, and a
// call still pending when the application ends goes with it.
template <class Value, class State, class Taken>
void askFor(const QDBusConnection& bus, const QDBusMessage& call, std::shared_ptr<State> state, Taken taken) {
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(call, askingTimeout), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = std::move(state), taken = std::move(taken)](QDBusPendingCallWatcher* finished) {
                         // The watcher is still emitting its own signal here, so it may only be
                         // deleted once control is back in the event loop.
                         finished->deleteLater();
                         // The typed reply also turns into an error when the answer carries
                         // another type than Value, so such an answer counts as a refusal.
                         const QDBusPendingReply<Value> reply = *finished;
                         if (reply.isError()) {
                             state->refused();
                         } else {
                             taken(*state, reply.value());
                         }
                     });
}

} // namespace

SessionEndInhibition::SessionEndInhibition(QString who, QString reason, std::function<void()> neitherAnswered)
    : SessionEndInhibition(std::move(who), std::move(reason), std::move(neitherAnswered),
                           Buses{QDBusConnection::sessionBus(), QDBusConnection::systemBus()}) {}

SessionEndInhibition::SessionEndInhibition(QString who, QString reason, std::function<void()> neitherAnswered,
                                           Buses buses)
    : m_state(std::make_shared<State>()) {
    assertMainThread();
    m_state->who = std::move(who);
    m_state->reason = std::move(reason);
    m_state->neitherAnswered = std::move(neitherAnswered);
    m_state->buses = std::move(buses);
}

SessionEndInhibition::~SessionEndInhibition() {
    release();
}

// While already held, a further call changes nothing, and its window is not passed on.
void SessionEndInhibition::hold(const QString& window) {
    if (m_state->wanted) {
        return;
    }
    m_state->wanted = true;
    m_state->refusals = 0;

    QDBusMessage portal = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    // The token becomes part of the request's object path, which allows only letters, digits and
    // underscores. Id128 gives 32 hexadecimal digits without braces or dashes.
    const QString token = QStringLiteral("vestril") + QUuid::createUuid().toString(QUuid::Id128);
    portal << window << portalFlags
           << QVariantMap{{QStringLiteral("reason"), m_state->reason},
                          {QStringLiteral("handle_token"), token}};
    askFor<QDBusObjectPath>(m_state->buses.portal, portal, m_state,
                            [](State& state, const QDBusObjectPath& request) {
                                if (state.wanted) {
                                    state.portalRequest = request;
                                } else {
                                    // Let go while the portal answered.
                                    state.closePortalRequest(request);
                                }
                            });

    QDBusMessage logind = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    logind << QString::fromLatin1(logindWhat) << m_state->who << m_state->reason << QStringLiteral("block");
    askFor<QDBusUnixFileDescriptor>(m_state->buses.logind, logind, m_state,
                                    [](State& state, const QDBusUnixFileDescriptor& hold) {
                                        // Otherwise the descriptor closes with the answer: logind lets go.
                                        if (state.wanted) {
                                            state.logindHold = hold;
                                        }
                                    });
}

void SessionEndInhibition::release() {
    // Cleared before anything else, so that answers still on their way find the hold unwanted.
    m_state->wanted = false;
    // Taking the handle out of the state means that a second release, such as the destructor's
    // after an explicit one, sends no second Close.
    if (auto request = std::exchange(m_state->portalRequest, std::nullopt)) {
        m_state->closePortalRequest(*request);
    }
    m_state->logindHold.reset();
}

} // namespace vestril::platform

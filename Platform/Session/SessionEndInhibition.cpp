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
constexpr int releasingTimeout = 500;

} // namespace

struct SessionEndInhibition::State {
    QString who;
    QString reason;
    std::function<void()> neitherAnswered;
    Buses buses{QDBusConnection(QString()), QDBusConnection(QString())};
    bool wanted = false;
    int refusals = 0;
    std::optional<QDBusObjectPath> portalRequest;
    std::optional<QDBusUnixFileDescriptor> logindHold;

    void closePortalRequest(const QDBusObjectPath& request) {
        QDBusMessage close = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), request.path(),
            QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
        buses.portal.call(close, QDBus::Block, releasingTimeout);
    }

    void refused() {
        if (++refusals == 2 && neitherAnswered) {
            neitherAnswered();
        }
    }
};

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

void SessionEndInhibition::hold(const QString& window) {
    if (m_state->wanted) {
        return;
    }
    m_state->wanted = true;
    m_state->refusals = 0;

    QDBusMessage portal = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    const QString token = QStringLiteral("vestril") + QUuid::createUuid().toString(QUuid::Id128);
    portal << window << portalFlags
           << QVariantMap{{QStringLiteral("reason"), m_state->reason},
                          {QStringLiteral("handle_token"), token}};
    // Owned by the application until answered: an answer may come after this object is gone, and a
    // call still pending when the application ends goes with it.
    auto* portalWatcher = new QDBusPendingCallWatcher(m_state->buses.portal.asyncCall(portal, askingTimeout),
                                                      QCoreApplication::instance());
    QObject::connect(portalWatcher, &QDBusPendingCallWatcher::finished, portalWatcher,
                     [state = m_state](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                         if (reply.isError()) {
                             state->refused();
                         } else if (state->wanted) {
                             state->portalRequest = reply.value();
                         } else {
                             // Let go while the portal answered.
                             state->closePortalRequest(reply.value());
                         }
                     });

    QDBusMessage logind = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    logind << QString::fromLatin1(logindWhat) << m_state->who << m_state->reason << QStringLiteral("block");
    auto* logindWatcher = new QDBusPendingCallWatcher(m_state->buses.logind.asyncCall(logind, askingTimeout),
                                                      QCoreApplication::instance());
    QObject::connect(logindWatcher, &QDBusPendingCallWatcher::finished, logindWatcher,
                     [state = m_state](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
                         if (reply.isError()) {
                             state->refused();
                         } else if (state->wanted) {
                             state->logindHold = reply.value();
                         }
                         // Otherwise the descriptor closes with the reply: logind lets go.
                     });
}

void SessionEndInhibition::release() {
    m_state->wanted = false;
    if (auto request = std::exchange(m_state->portalRequest, std::nullopt)) {
        m_state->closePortalRequest(*request);
    }
    m_state->logindHold.reset();
}

} // namespace vestril::platform

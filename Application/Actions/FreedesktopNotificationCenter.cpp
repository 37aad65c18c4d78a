/*
 * Shows notifications through the freedesktop service on the session bus and passes button presses
 * back to a response handler. Requests are assembled on the calling thread, then sent from the
 * main thread, where replies and signals also arrive. The identifiers the server returns are
 * remembered until the notification closes or is removed, and only actions on remembered
 * identifiers reach the handler. One mutex guards those identifiers, the categories and the
 * handler, and it is released before callbacks or bus calls are made.
 */
#include "Application/Actions/FreedesktopNotificationCenter.h"

#include "Application/Core/Domain.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace vestril::app {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Calls the completion with the reply once it has come, on the main thread, whose event loop
// delivers it.
template <class Reply, class Completion>
void whenAnswered(const QDBusPendingCall& call, Completion completion) {
    // Nothing else holds the watcher, so it deletes itself after the answer. Deletion is deferred
    // because the watcher is still emitting its signal at that point.
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                         completion(Reply(*finished));
                         finished->deleteLater();
                     });
}

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus) : m_bus(std::move(bus)) {
    // Signals reach the object on its thread: the main thread's event loop, wherever it was made.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        moveToThread(application->thread());
    }
    // The explicit signatures keep signals of another shape away from the slots.
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), QStringLiteral("us"), this,
                  SLOT(actionInvoked(QDBusMessage)));
    // The two numbers are the notification's identifier and the reason it closed; only the
    // identifier is used.
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), QStringLiteral("uu"), this,
                  SLOT(notificationClosed(QDBusMessage)));
}

FreedesktopNotificationCenter::~FreedesktopNotificationCenter() = default;

// Builds a message without arguments; callers append theirs in the order the method's signature
// demands.
QDBusMessage FreedesktopNotificationCenter::call(const QString& method) const {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

void FreedesktopNotificationCenter::removeAllDeliveredNotifications() {
    std::set<quint32> delivered;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole set at once forgets the notifications before the server is asked to
        // close them. From here on, a late button press on one of them is ignored, and the closing
        // signal finds nothing to erase.
        delivered.swap(m_delivered);
    }
    for (const quint32 id : delivered) {
        QDBusMessage close = call(QStringLiteral("CloseNotification"));
        close << id;
        // The reply is not awaited, so a notification that is already gone causes no error here.
        m_bus.asyncCall(close);
    }
}

void FreedesktopNotificationCenter::removeAllPendingNotificationRequests() {
    // Every request is shown at once: none waits.
}

void FreedesktopNotificationCenter::requestAuthorization(AuthorizationCompletion completion) {
    // Without a bus the completion runs at once on the caller's thread, with the bus's error text
    // if it has one. In the other case it runs later on the main thread.
    if (!m_bus.isConnected()) {
        completion(false, m_bus.lastError().isValid()
                              ? std::optional(m_bus.lastError().message().toStdString())
                              : std::nullopt);
        return;
    }
    platform::MainQueue::shared().async(this, [this, completion = std::move(completion)] {
        // The capabilities query serves as a test of whether a notification server answers. The
        // returned list is not looked at: any valid reply counts as authorised, and the user is
        // not asked.
        whenAnswered<QDBusPendingReply<QStringList>>(
            m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))),
            [completion](const QDBusPendingReply<QStringList>& reply) {
                if (reply.isError()) {
                    completion(false, reply.error().message().toStdString());
                } else {
                    completion(true, std::nullopt);
                }
            });
    });
}

void FreedesktopNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories) {
    std::lock_guard lock(m_mutex);
    // Replaces the earlier categories as a whole. Notifications already sent keep their buttons,
    // since these are copied into each request.
    m_categories = std::move(categories);
}

void FreedesktopNotificationCenter::addNotificationRequest(NotificationRequest request,
                                                           AddCompletion completion) {
    // The protocol wants a flat list alternating identifier and label, so entries must be added in
    // pairs. The default action comes first with an empty label; a category with two buttons
    // therefore gives six entries.
    QStringList actions{QString::fromUtf8(defaultNotificationActionIdentifier.data(),
                                          static_cast<qsizetype>(defaultNotificationActionIdentifier.size())),
                        QString()};
    {
        std::lock_guard lock(m_mutex);
        // A request whose category is not registered is still shown, with the default action
        // alone.
        for (const auto& category : m_categories) {
            if (category.identifier != request.categoryIdentifier) {
                continue;
            }
            for (const auto& button : category.actions) {
                actions << text(button.identifier) << text(button.title);
            }
        }
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"),
                 request.soundName ? text(*request.soundName) : QString::fromLatin1(defaultSoundName));
    QDBusMessage notify = call(QStringLiteral("Notify"));
    // The order and exact integer types form the call's signature. Zero means that no existing
    // notification is replaced, the empty string gives no icon, and -1 leaves the display time to
    // the server.
    notify << text(std::string(Domain::appName)) << quint32(0) << QString() << text(request.title)
           << text(request.body) << actions << hints << qint32(-1);
    // Checked before queuing, so this failure is delivered on the calling thread before the method
    // returns.
    if (!m_bus.isConnected()) {
        completion(m_bus.lastError().isValid() ? m_bus.lastError().message().toStdString()
                                               : std::string("The session bus is not available."));
        return;
    }
    platform::MainQueue::shared().async(this, [this, notify, completion = std::move(completion)] {
        whenAnswered<QDBusPendingReply<quint32>>(m_bus.asyncCall(notify),
                                                 [this, completion](const QDBusPendingReply<quint32>& reply) {
                                                     if (reply.isError()) {
                                                         completion(reply.error().message().toStdString());
                                                         return;
                                                     }
                                                     {
                                                         std::lock_guard lock(m_mutex);
                                                         // The identifier exists only once the server has
                                                         // replied. It is recorded before the completion
                                                         // runs, and the inner block frees the mutex first so
                                                         // that the completion may call back into this
                                                         // object.
                                                         m_delivered.insert(reply.value());
                                                     }
                                                     completion(std::nullopt);
                                                 });
    });
}

void FreedesktopNotificationCenter::setResponseHandler(ResponseHandler handler) {
    std::lock_guard lock(m_mutex);
    m_responseHandler = std::move(handler);
}

void FreedesktopNotificationCenter::actionInvoked(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    // A signal without exactly an identifier and an action key is dropped.
    if (arguments.size() != 2) {
        return;
    }
    const quint32 id = arguments.at(0).toUInt();
    ResponseHandler handler;
    {
        std::lock_guard lock(m_mutex);
        // The server's signals can also concern notifications of other applications, so an
        // identifier not recorded here is ignored.
        if (m_delivered.count(id) == 0) {
            return;
        }
        // The handler is copied under the lock and called after it, so it can remove notifications
        // or set another handler without deadlock.
        handler = m_responseHandler;
    }
    if (handler) {
        handler(arguments.at(1).toString().toStdString());
    }
}

void FreedesktopNotificationCenter::notificationClosed(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    if (arguments.isEmpty()) {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Erasing an unknown identifier does nothing, so closings of other applications' notifications
    // need no check.
    m_delivered.erase(arguments.at(0).toUInt());
}

} // namespace vestril::app

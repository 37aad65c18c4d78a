/*
 * Asks the desktop portal over the session bus for the colour scheme and turns its answer into a
 * ColorScheme. The read blocks the caller until a reply or the time-out, and a failure at any step
 * gives no value instead of a default.
 */
#include "Platform/Appearance/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vestril::platform {

std::optional<ColorScheme> colorSchemeFromReply(const QVariant& reply) {
    QVariant value = reply;
    // A nesting deeper than this is no answer of a portal.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth) {
        // Each turn removes one layer: a number wrapped twice takes two turns, while one wrapped
        // five times is still a variant afterwards and is refused below.
        value = value.value<QDBusVariant>().variant();
    }
    // Checked before the conversion, because toUInt gives 0 for a value it cannot convert, which
    // would pass for noPreference.
    if (value.metaType() != QMetaType::fromType<uint>() && value.metaType() != QMetaType::fromType<int>()) {
        return std::nullopt;
    }
    switch (value.toUInt()) {
    case 0:
        return ColorScheme::noPreference;
    case 1:
        return ColorScheme::preferDark;
    case 2:
        return ColorScheme::preferLight;
    default:
        return std::nullopt;
    }
}

std::optional<ColorScheme> readDesktopColorScheme(std::chrono::milliseconds timeout) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return colorSchemeFromReply(reply.arguments().constFirst());
}

} // namespace vestril::platform

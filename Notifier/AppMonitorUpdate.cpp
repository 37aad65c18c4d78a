/*
 * Gives Qt code the core AppMonitorUpdate in Qt types: arguments are converted to standard
 * strings, the core does the work, and its result or error is converted back. The format and its
 * checks therefore stay in the core alone.
 */
#include "Notifier/AppMonitorUpdate.h"

namespace vestril::notifier {

QString AppMonitorUpdate::text(State state) {
    // Latin-1 is sufficient because the core's state texts are plain ASCII.
    return QString::fromLatin1(core::AppMonitorUpdate::text(state));
}

std::optional<AppMonitorUpdate::State> AppMonitorUpdate::stateFromText(const QString& text) {
    return core::AppMonitorUpdate::stateFromText(text.toStdString());
}

Result<QByteArray, SerializationError> AppMonitorUpdate::data() const {
    const auto bytes = core::AppMonitorUpdate{state, name.toStdString()}.data();
    if (!bytes) {
        return failure(SerializationError::from(bytes.error()));
    }
    return QByteArray::fromStdString(bytes.value());
}

Result<AppMonitorUpdate, SerializationError> AppMonitorUpdate::from(const QByteArray& bytes) {
    // The explicit size keeps zero bytes inside the data; a view made from the pointer alone would
    // stop at the first one.
    const auto update = core::AppMonitorUpdate::from(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!update) {
        return failure(SerializationError::from(update.error()));
    }
    return AppMonitorUpdate{update.value().state, QString::fromStdString(update.value().name)};
}

} // namespace vestril::notifier

/*
 * Converts the Qt trigger to and from bytes through core::CustomTrigger, so both share one format;
 * only the text, byte and error types change here.
 */
#include "Notifier/CustomTrigger.h"

#include "Notifier/Core/Messages.h"

namespace vestril::notifier {

Result<QByteArray, SerializationError> CustomTrigger::data() const {
    const auto bytes = core::CustomTrigger{name.toStdString()}.data();
    if (!bytes) {
        return failure(SerializationError::from(bytes.error()));
    }
    return QByteArray::fromStdString(bytes.value());
}

Result<CustomTrigger, SerializationError> CustomTrigger::from(const QByteArray& bytes) {
    // The view borrows the array's bytes and carries their length, so null bytes in binary data do
    // not end it early.
    const auto trigger = core::CustomTrigger::from(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!trigger) {
        return failure(SerializationError::from(trigger.error()));
    }
    return CustomTrigger{QString::fromStdString(trigger.value().name)};
}

} // namespace vestril::notifier

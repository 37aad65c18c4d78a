#include "Notifier/CustomTrigger.h"

#include "Notifier/PropertyListCoder.h"

namespace vestril::notifier {

namespace {

const QString nameKey = QStringLiteral("name");

} // namespace

Result<QByteArray, SerializationError> CustomTrigger::data() const {
    return PropertyListCoder::encode({{nameKey, name}});
}

Result<CustomTrigger, SerializationError> CustomTrigger::from(const QByteArray& bytes) {
    const auto decoded = PropertyListCoder::decode(bytes);
    if (!decoded) {
        return failure(decoded.error());
    }
    const auto nameEntry = decoded.value().find(nameKey);
    if (nameEntry == decoded.value().end()) {
        return failure(SerializationError{QStringLiteral("The text entry \"name\" is required")});
    }
    return CustomTrigger{nameEntry->second};
}

} // namespace vestril::notifier

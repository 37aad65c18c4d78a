/*
 * Converts between Qt strings and the std::string texts of the core coder, which does the
 * property-list work. Both directions hand a core failure on as a SerializationError.
 */
#include "Notifier/PropertyListCoder.h"

#include "Notifier/Core/PropertyListCoder.h"

namespace vestril::notifier {

Result<QByteArray, SerializationError> PropertyListCoder::encode(const Entries& entries) {
    // A vector keeps the caller's order and any repeated key, leaving core to deal with both.
    core::PropertyListCoder::Entries texts;
    texts.reserve(entries.size());
    for (const auto& [key, value] : entries) {
        texts.emplace_back(key.toStdString(), value.toStdString());
    }
    const auto bytes = core::PropertyListCoder::encode(texts);
    if (!bytes) {
        return failure(SerializationError::from(bytes.error()));
    }
    return QByteArray::fromStdString(bytes.value());
}

Result<PropertyListCoder::Dictionary, SerializationError> PropertyListCoder::decode(const QByteArray& bytes) {
    // The view borrows the buffer without a copy, and the explicit length lets binary data contain
    // zero bytes.
    const auto decoded = core::PropertyListCoder::decode(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!decoded) {
        return failure(SerializationError::from(decoded.error()));
    }
    Dictionary dictionary;
    for (const auto& [key, value] : decoded.value()) {
        dictionary[QString::fromStdString(key)] = QString::fromStdString(value);
    }
    return dictionary;
}

} // namespace vestril::notifier

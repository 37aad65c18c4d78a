#pragma once

#include "Foundation/Result.h"
#include "Notifier/SerializationError.h"

#include <QByteArray>
#include <concepts>

namespace vestril::notifier {

// A notifier message: its bytes (a binary property list), and the message made back from bytes.
template <typename Message>
concept Serializable = requires(const Message& message, const QByteArray& bytes) {
    { message.data() } -> std::same_as<Result<QByteArray, SerializationError>>;
    { Message::from(bytes) } -> std::same_as<Result<Message, SerializationError>>;
    { Message::typeName } -> std::convertible_to<const char*>;
};

} // namespace vestril::notifier

#pragma once

#include <QString>

namespace vestril::notifier {

// Why a message could not be turned into bytes, or bytes into a message.
struct SerializationError {
    QString message;

    const QString& description() const { return message; }
    bool operator==(const SerializationError&) const = default;
};

} // namespace vestril::notifier

#pragma once

#include "Notifier/Core/PropertyListCoder.h"

#include <QString>

namespace vestril::notifier {

// Why a message could not be turned into bytes, or bytes into a message.
struct SerializationError {
    QString message;

    static SerializationError from(const core::SerializationError& error) {
        return {QString::fromStdString(error.message)};
    }

    const QString& description() const { return message; }
    bool operator==(const SerializationError&) const = default;
};

} // namespace vestril::notifier

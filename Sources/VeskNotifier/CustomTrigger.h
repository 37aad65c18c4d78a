#pragma once

#include "Sources/VeskNotifier/Result.h"
#include "Sources/VeskNotifier/SerializationError.h"

#include <QByteArray>
#include <QString>

namespace vestril {

// A named trigger that runs the application's action sets of that name.
struct CustomTrigger {
    static constexpr const char* typeName = "CustomTrigger";

    QString name;

    Result<QByteArray, SerializationError> data() const;
    static Result<CustomTrigger, SerializationError> from(const QByteArray& bytes);

    bool operator==(const CustomTrigger&) const = default;
};

} // namespace vestril

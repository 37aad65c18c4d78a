#pragma once

#include "Foundation/Result.h"
#include "Notifier/SerializationError.h"

#include <QByteArray>
#include <QString>

namespace vestril::notifier {

// A named trigger that runs the application's action sets of that name.
struct CustomTrigger {
    static constexpr const char* typeName = "CustomTrigger";

    QString name;

    Result<QByteArray, SerializationError> data() const;
    static Result<CustomTrigger, SerializationError> from(const QByteArray& bytes);

    bool operator==(const CustomTrigger&) const = default;
};

} // namespace vestril::notifier

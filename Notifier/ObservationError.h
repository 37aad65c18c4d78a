#pragma once

#include "Foundation/Result.h"

#include <QString>

namespace vestril::notifier {

// Why an observed notification did not yield its message.
struct ObservationError {
    QString message;

    const QString& description() const { return message; }
    bool operator==(const ObservationError&) const = default;
};

template <typename Message> using ObservationResult = Result<Message, ObservationError>;

} // namespace vestril::notifier

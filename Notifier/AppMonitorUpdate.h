#pragma once

#include "Foundation/Result.h"
#include "Notifier/Core/Messages.h"
#include "Notifier/SerializationError.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace vestril::notifier {

// The installation state of a monitored application, as a script reports it.
struct AppMonitorUpdate {
    // Shared with the tool, which sends the same states.
    using State = core::AppMonitorUpdate::State;

    static constexpr const char* typeName = "AppMonitorUpdate";

    // Every state, in the order in which scripts and the tool's help list them.
    static constexpr std::array<State, 4> allStates = core::AppMonitorUpdate::allStates;

    static QString text(State state);
    // Exact comparison, case included; any other text is no state.
    static std::optional<State> stateFromText(const QString& text);

    State state = State::notInstalled;
    // The monitor's name or identifier, as the script gives it.
    QString name;

    Result<QByteArray, SerializationError> data() const;
    static Result<AppMonitorUpdate, SerializationError> from(const QByteArray& bytes);

    bool operator==(const AppMonitorUpdate&) const = default;
};

} // namespace vestril::notifier

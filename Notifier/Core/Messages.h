#pragma once

#include "Foundation/Result.h"
#include "Notifier/Core/PropertyListCoder.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::notifier::core {

// The installation state of a monitored application, as a script reports it.
struct AppMonitorUpdate {
    enum class State { notInstalled, installing, installed, failed };

    static constexpr const char* typeName = "AppMonitorUpdate";

    // Every state, in the order in which scripts and the tool's help list them.
    static constexpr std::array<State, 4> allStates{State::notInstalled, State::installing, State::installed,
                                                    State::failed};

    static std::string_view text(State state);
    // Exact comparison, case included; any other text is no state.
    static std::optional<State> stateFromText(std::string_view text);

    State state = State::notInstalled;
    // The monitor's name or identifier, as the script gives it (UTF-8).
    std::string name;

    Result<std::string, SerializationError> data() const;
    static Result<AppMonitorUpdate, SerializationError> from(std::string_view bytes);

    bool operator==(const AppMonitorUpdate&) const = default;
};

// A named trigger that runs the application's action sets of that name.
struct CustomTrigger {
    static constexpr const char* typeName = "CustomTrigger";

    std::string name;

    Result<std::string, SerializationError> data() const;
    static Result<CustomTrigger, SerializationError> from(std::string_view bytes);

    bool operator==(const CustomTrigger&) const = default;
};

} // namespace vestril::notifier::core

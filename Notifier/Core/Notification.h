#pragma once

#include "Foundation/Result.h"
#include "Notifier/Core/Messages.h"

#include <optional>
#include <string>
#include <string_view>

namespace vestril::notifier::core {

namespace NotificationName {

// A script reports an installation state.
inline constexpr std::string_view monitorUpdate = "com.corvane.vestril.monitorUpdate";
// A script fires a named trigger.
inline constexpr std::string_view customTrigger = "com.corvane.vestril.customTrigger";

} // namespace NotificationName

// How a notification travels on the session bus: a signal from one object path whose interface and member,
// joined by a dot, read as the notification name, with the user info as its one "a{sv}" argument; a
// message's bytes are its "package" entry, a variant holding "ay".
namespace NotificationSignal {

inline constexpr const char* objectPath = "/com/corvane/vestril";
inline constexpr const char* signature = "a{sv}";
inline constexpr const char* packageKey = "package";

// "com.corvane.vestril" of "com.corvane.vestril.monitorUpdate".
std::string interfaceOf(std::string_view notificationName);
// "monitorUpdate" of "com.corvane.vestril.monitorUpdate".
std::string memberOf(std::string_view notificationName);

} // namespace NotificationSignal

// One notification from the tool to the application: a name and, usually, a message's bytes.
class Notification {
public:
    explicit Notification(std::string name, std::optional<std::string> package = std::nullopt)
        : m_name(std::move(name)), m_package(std::move(package)) {}

    static Result<Notification, SerializationError> monitorUpdate(AppMonitorUpdate::State state,
                                                                  std::string name);
    static Result<Notification, SerializationError> customTrigger(std::string named);

    const std::string& name() const { return m_name; }
    // The message's bytes; without them the signal carries an empty user info.
    const std::optional<std::string>& package() const { return m_package; }

private:
    std::string m_name;
    std::optional<std::string> m_package;
};

} // namespace vestril::notifier::core

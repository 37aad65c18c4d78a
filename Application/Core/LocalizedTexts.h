#pragma once

#include <string>
#include <string_view>

namespace vestril::app {

// The application's own texts by key (English): the navigation buttons ("navigation.buttons.next",
// "navigation.buttons.previous", "navigation.buttons.quit", "navigation.buttons.ok") and the
// titles of the alerts ("general.alerts.…", "components.alerts.…"). A key without a text gives the
// key itself.
std::string localizedText(std::string_view key);

} // namespace vestril::app

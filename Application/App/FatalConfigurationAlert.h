#pragma once

#include <string_view>

namespace vestril::app {

// Logs "A problem occurred while retrieving configuration: " and the description at error level,
// then exitAfterFatalConfigurationAlert().
[[noreturn]] void exitBecauseOf(std::string_view description);

// Shows the critical alert "The configuration file is incorrect" (the problem goes to the log only)
// with one Quit button, and once it is dismissed ends the process with status 0. Needs the Qt
// application object.
[[noreturn]] void exitAfterFatalConfigurationAlert();

// The same alert, shown and answered, without ending the process.
void showFatalConfigurationAlert();

} // namespace vestril::app

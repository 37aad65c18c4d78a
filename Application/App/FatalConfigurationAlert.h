#pragma once

#include <string>
#include <string_view>

namespace vestril::app {

// "A problem occurred while retrieving configuration: " followed by the error's description.
std::string configurationProblemMessage(std::string_view description);

// Logs the problem at error level, shows the critical alert "The configuration file is incorrect"
// (the description goes to the log only) with one Quit button, and once it is dismissed ends the
// process with status 0. Needs the Qt application object.
[[noreturn]] void exitBecauseOf(std::string_view description);

// The same alert, shown and answered, without ending the process.
void showFatalConfigurationAlert();

} // namespace vestril::app

#pragma once

#include "tools/ui-driver/UiDriver.h"

namespace vestril::uidriver {

// wait MS: "ok" once the application has run for MS milliseconds; answers later.
std::string runWait(Driver& driver, const std::string& arguments);
// post NOTIFICATION: posts one of the slide-navigation notifications in-process, then "ok".
std::string runPost(Driver& driver, const std::string& arguments);
// set NAME VALUE: writes the variable (VALUE is the rest of the line, possibly empty), then "ok".
std::string runSet(Driver& driver, const std::string& arguments);
// get NAME: the variable's value.
std::string runGet(Driver& driver, const std::string& arguments);
// dump [PATH]: the view at the path as JSON, or every window shown as a JSON array.
std::string runDump(Driver& driver, const std::string& arguments);
// click PATH: "ok", then clicks the view.
std::string runClick(Driver& driver, const std::string& arguments);
// type PATH TEXT: types the text into the view, key by key, then "ok".
std::string runType(Driver& driver, const std::string& arguments);
// select PATH TEXT: "ok", then chooses the item of the list (the view, or the one list in it).
std::string runSelect(Driver& driver, const std::string& arguments);
// key PATH SEQUENCE: "ok", then sends the key sequence ("Ctrl+Q") to the view.
std::string runKey(Driver& driver, const std::string& arguments);
// appearance dark|light: forces the appearance, then "ok".
std::string runAppearance(Driver& driver, const std::string& arguments);
// grab [--screen] FILE: writes a PNG picture of the window (the whole screen), then "ok".
std::string runGrab(Driver& driver, const std::string& arguments);
// log: the log lines written since the last "log", as a JSON array.
std::string runLog(Driver& driver, const std::string& arguments);
// menu MENU/ITEM: "ok", then chooses the item of the main menu.
std::string runMenu(Driver& driver, const std::string& arguments);
// relay navigate INDEX | relay jump OFFSET: asks the slide relay from a worker thread, as an action
// does; "ok" once the request has returned.
std::string runRelay(Driver& driver, const std::string& arguments);
// notifications: the slide-navigation notifications posted since the last "notifications".
std::string runNotifications(Driver& driver, const std::string& arguments);
// quit: "ok", then the person's quit request, through the quit gate.
std::string runQuit(Driver& driver, const std::string& arguments);

// Fails with "NAME takes no arguments" unless the arguments are empty.
void expectNoArguments(const std::string& command, const std::string& arguments);
// Fails with "NAME needs WHAT" when the arguments are empty.
void expectArgument(const std::string& command, const std::string& arguments, const std::string& what);

} // namespace vestril::uidriver

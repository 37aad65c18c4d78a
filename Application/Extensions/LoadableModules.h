#pragma once

#include <string>
#include <string_view>

namespace vestril::app {

// The application's modules: libraries of its own ("libvestril-NAME.so") that carry what drags in
// large libraries only some configurations use, loaded on first use.

// The module's file. In a process started set-group-ID, or run from anywhere but the build folder,
// the installed library folder compiled in; the build folder's modules otherwise. Never taken from
// the environment.
std::string applicationModulePath(std::string_view name);

// Loads the module, kept for the process's life, and calls its entry "vestril_NAME_register" ('-'
// read as '_'), which registers what it holds; false, with the reason logged, when either is
// missing. `what` names its content in the log ("The web views cannot be loaded ...").
bool loadAndRegisterApplicationModule(std::string_view name, std::string_view what);

} // namespace vestril::app

#pragma once

#include "Application/App/AppDelegate.h"

namespace vestril::app {

class AppManager;

// The X11 platform plugin (XWayland on a Wayland desktop): placing windows outside the visible
// screens and keeping them on top need it. A platform the environment names wins (tests run
// offscreen).
void chooseX11UnlessToldOtherwise();

// The application model's start, as the delegate runs it before any service: the configuration
// file chosen, found, checked and decoded (or the fatal configuration alert and exit status 0),
// the force-quit key installed when configured, then the start step.
void startApplicationModel(AppManager& manager);

// The delegate's settings for the running application.
AppDelegate::Settings applicationDelegateSettings();

} // namespace vestril::app

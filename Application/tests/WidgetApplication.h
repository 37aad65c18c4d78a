#pragma once

#include "Configuration/Loading/LoadedConfiguration.h"

#include <QApplication>

#include <memory>
#include <string>

namespace vestril::app::test {

// The one widget application of the test process (offscreen); never destroyed.
QApplication& widgetApplication();

// A configuration loaded from the XML of the root dictionary's entries besides the few every
// configuration needs; the test fails when it does not load.
std::shared_ptr<const config::LoadedConfiguration> loadEntries(const std::string& entriesXml);

// Runs the events already posted, the zero timers among them.
void processPendingEvents();

} // namespace vestril::app::test

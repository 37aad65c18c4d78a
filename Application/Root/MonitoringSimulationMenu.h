#pragma once

#include "Application/Monitoring/MonitoringSimulation.h"

class QMenuBar;
class QObject;

namespace vestril::app {

// Wires the Admin menu's two simulation items to the source's simulation: its first item
// (Ctrl+Shift+M) starts it, the first item titled "Reach end monitoring simulation" (Ctrl+Alt+M) ends
// it. A missing menu or item is skipped without a message. A click while there is none logs that
// monitoring does not run and does nothing else.
void wireMonitoringSimulationMenu(QMenuBar* menu, QObject& context, MonitoringSimulation::Source simulation);

} // namespace vestril::app

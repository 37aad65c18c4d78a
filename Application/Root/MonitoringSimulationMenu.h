#pragma once

class QMenuBar;
class QObject;

namespace vestril::app {

// Wires the Admin menu's two simulation items to the registered monitoring simulation: its first
// item (Ctrl+Shift+M) starts it, the first item titled "Reach end monitoring simulation" (Ctrl+Alt+M)
// ends it. A missing menu or item is skipped without a message. A click while nothing is registered
// logs that monitoring does not run and does nothing else.
void wireMonitoringSimulationMenu(QMenuBar* menu, QObject& context);

} // namespace vestril::app

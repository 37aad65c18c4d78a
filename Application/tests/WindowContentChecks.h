#pragma once

#include <QSize>
#include <string>

class QMainWindow;

namespace vestril::app::test {

// A side container 250 points wide, for the content checks below.
std::string sideContainerKeys();

// The window's root view has the content size, the navigation bar ends 15 points above its
// bottom, and the side container (when there is one) keeps 15 points from its top and bottom.
void expectContentOfSize(const QMainWindow& window, const QSize& size);

// The height the main menu adds to the window: its own when it is inside the window, none when
// the desktop shows it.
int menuHeightInWindow(const QMainWindow& window);

} // namespace vestril::app::test

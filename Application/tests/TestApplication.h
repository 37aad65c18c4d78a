#pragma once

#include <QGuiApplication>

namespace vestril::app::test {

// The one application object of the test process (offscreen, with widgets); never destroyed.
QGuiApplication& guiApplication();

} // namespace vestril::app::test

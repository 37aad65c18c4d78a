#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

class QWidget;

namespace vestril::uidriver {

// Views are named by the path of object names from their window down,
// "main-window/root/navigation/next". A view without a name takes its class and its index among its
// parent's child views instead, "QLabel#2" (a window without a name, its index among the windows,
// those shown first), so that every view shown has a path. Child windows (alerts, menus, popovers)
// are windows of their own, not child views.

// The name a view takes in paths.
std::string pathComponentOf(const QWidget& view);
// The whole path of the view.
std::string pathOf(const QWidget& view);

// The view at the path: the window by its name, then each component among the child views of the
// view before it, else among all of its descendants by object name. CommandError when there is
// none.
QWidget& viewAt(const std::string& path);

// The view and, recursively, its visible children: {"class", "name", "path", "frame" (x, y, width
// and height in its window's coordinates), "visible", "enabled", "text", "children"}.
nlohmann::json dumpOf(const QWidget& view);

} // namespace vestril::uidriver

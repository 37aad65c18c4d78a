/*
 * Answers with the JSON dump of the view at the given path or, without a path, with an array of
 * the dumps of the visible top-level windows, empty when none is visible.
 */
#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/ViewPaths.h"

#include <QApplication>
#include <QWidget>

#include <nlohmann/json.hpp>

namespace vestril::uidriver {

std::string runDump(Driver&, const std::string& arguments) {
    if (!arguments.empty()) {
        // Indent -1 keeps the JSON on one line; invalid UTF-8 is replaced, where the default
        // handler would throw.
        return dumpOf(viewAt(arguments)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    nlohmann::json windows = nlohmann::json::array();
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            windows.push_back(dumpOf(*window));
        }
    }
    return windows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vestril::uidriver

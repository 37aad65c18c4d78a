#pragma once

#include "Configuration/Items/FontItem.h"

#include <QTextEdit>

#include <optional>

namespace vestril::app {

class CurrentConfiguration;

// The styled text view of the text component and the button popover. It comes back at once,
// unstyled; its styling runs later on the main thread, once the caller has finished its current
// work, and only when the view still exists then. Its colour is chosen at that moment and does not
// follow a later change of appearance. The styles are read through the configuration's fillers,
// which must outlive the view.
QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const std::optional<config::FontItem>& defaultStyle,
                              const CurrentConfiguration& configuration, QWidget* parent = nullptr);
// With the default style of the configuration, read when the styling runs.
QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const CurrentConfiguration& configuration, QWidget* parent = nullptr);

} // namespace vestril::app

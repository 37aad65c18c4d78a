#pragma once

#include "Configuration/Items/FontItem.h"

#include <QTextEdit>

#include <functional>
#include <optional>

namespace vestril::app {

class CurrentConfiguration;

// The styled text view of the text component and the button popover. It comes back at once,
// unstyled; its styling runs later on the main thread, once the caller has finished its current
// work, and only when the view still exists then. Its font and alignment are chosen at that moment;
// its colour follows later changes of appearance. The styles are read through the configuration's
// fillers, which must outlive the view.
QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const std::optional<config::FontItem>& defaultStyle,
                              const CurrentConfiguration& configuration, QWidget* parent = nullptr);
// With the default style of the configuration, read when the styling runs.
QTextEdit* makeStyledTextView(const std::optional<config::FontItem>& fontItem,
                              const CurrentConfiguration& configuration, QWidget* parent = nullptr);

// Runs the edits with the document's layout held back, then lays the text out once: each change of
// font or format would otherwise lay the whole text out again. A document its view has not laid out
// yet (a view not shown) is left so.
void editLaidOutOnce(QTextDocument& document, const std::function<void()>& edits);

} // namespace vestril::app

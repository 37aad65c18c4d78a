#pragma once

#include "Configuration/Items/FontItem.h"

#include <QLabel>

#include <optional>

namespace vestril::app {

class CurrentConfiguration;

// The read-only label of the inputs (their labels and warning lines), styled by a font item
// completed from the default style. Its text colour follows the appearance: it is applied again
// whenever the appearance may have changed, replacing a colour set from outside when the style
// has one.
class StyleConfigurableTextField : public QLabel {
public:
    // What of the style the field takes: a field of a table row keeps its own font and alignment.
    enum class Styling { fontAndColor, colorOnly };

    // The style is read through the configuration's fillers, which must outlive the field.
    StyleConfigurableTextField(const QString& text, const std::optional<config::FontItem>& fontItem,
                               const std::optional<config::FontItem>& defaultStyle,
                               const CurrentConfiguration& configuration, QWidget* parent = nullptr,
                               Styling styling = Styling::fontAndColor);
    // With the default style of the configuration.
    StyleConfigurableTextField(const QString& text, const std::optional<config::FontItem>& fontItem,
                               const CurrentConfiguration& configuration, QWidget* parent = nullptr);

    // The completed style, kept for the field's life.
    const std::optional<config::FontItem>& fontItem() const { return m_fontItem; }

protected:
    bool event(QEvent* event) override;

private:
    void applyTextColor();

    const CurrentConfiguration& m_configuration;
    std::optional<config::FontItem> m_fontItem;
};

} // namespace vestril::app

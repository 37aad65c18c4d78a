/*
 * Styles a label from a font item completed with a default style. The constructor completes the
 * style once and sets font and alignment; the colour is left to event(), which calls
 * applyTextColor on each reapply event. The configuration is held by reference and asked for its
 * fillers again each time the colour is worked out.
 */
#include "Application/UI/StyleConfigurableTextField.h"

#include "Application/UI/Appearance.h"
#include "Application/UI/Color.h"
#include "Application/UI/Fonts.h"
#include "Application/Variables/CurrentConfiguration.h"

namespace vestril::app {

StyleConfigurableTextField::StyleConfigurableTextField(const QString& text,
                                                       const std::optional<config::FontItem>& fontItem,
                                                       const std::optional<config::FontItem>& defaultStyle,
                                                       const CurrentConfiguration& configuration,
                                                       QWidget* parent, Styling styling)
    : QLabel(text, parent), m_configuration(configuration) {
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(false);
    const auto fillers = m_configuration.fillers();
    m_fontItem = completedStyle(fontItem, defaultStyle, fillers);
    // The completed style is already stored here, so a colorOnly field still gets its colour from
    // later reapply events.
    if (!m_fontItem || styling == Styling::colorOnly) {
        return;
    }
    if (const auto font = fontOf(*m_fontItem, fillers)) {
        setFont(*font);
    }
    if (const auto alignment = m_fontItem->textAlignment->wrappedValue(fillers)) {
        // Only the horizontal bits are replaced: a label at AlignLeft | AlignVCenter given
        // AlignRight ends as AlignRight | AlignVCenter.
        setAlignment((this->alignment() & ~Qt::AlignHorizontal_Mask) | alignmentOf(*alignment));
    }
    // The colour comes with the first polish, as it does with every later change of appearance.
}

StyleConfigurableTextField::StyleConfigurableTextField(const QString& text,
                                                       const std::optional<config::FontItem>& fontItem,
                                                       const CurrentConfiguration& configuration,
                                                       QWidget* parent)
    : StyleConfigurableTextField(text, fontItem, currentDefaultPrimaryFont(configuration), configuration,
                                 parent) {}

bool StyleConfigurableTextField::event(QEvent* event) {
    if (Appearance::isReapplyEvent(event)) {
        applyTextColor();
    }
    return QLabel::event(event);
}

// Each missing step (no style, no colour item, no colour for this appearance) leaves the palette
// as it is.
void StyleConfigurableTextField::applyTextColor() {
    if (!m_fontItem) {
        return;
    }
    const auto fillers = m_configuration.fillers();
    const auto colorItem = m_fontItem->color->wrappedValue(fillers);
    if (!colorItem) {
        return;
    }
    if (const auto color = Color(*colorItem, fillers).forCurrentAppearance()) {
        // Starts from the label's present palette, so roles other than the two set here keep their
        // colours.
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, *color);
        palette.setColor(QPalette::Text, *color);
        setPalette(palette);
    }
}

} // namespace vestril::app

/*
 * Builds a push button in one of two styles and keeps its tint in step with the appearance. The
 * constructor runs one setup path, by style, and then connects the action. Later reapply events
 * reach applyTint through event(), which colours the title through the palette or makes a new icon
 * from the stored symbol. The untinted symbol is kept beside the shown image, so each tint starts
 * from the same source.
 */
#include "Application/UI/StyleConfigurableButton.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/Extensions/Symbols.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/SystemColors.h"

#include <QIcon>
#include <QPixmap>

namespace vestril::app {

namespace {

// The symbol is drawn large and scaled down to the icon, never up.
constexpr int symbolPixelSize = 64;
constexpr int infoIconSize = 18;

} // namespace

StyleConfigurableButton::StyleConfigurableButton(Style style, const QString& title,
                                                 std::optional<Color> tintColor, std::function<void()> action,
                                                 QWidget* parent)
    : QPushButton(parent), m_style(style), m_tintColor(std::move(tintColor)) {
    if (m_style == Style::info) {
        setUpInfo();
    } else {
        setUpSimple(title);
    }
    // An empty std::function throws when called, so without an action nothing is connected. With
    // this as context, the connection ends with the button.
    if (action) {
        connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    }
}

void StyleConfigurableButton::setUpSimple(const QString& title) {
    setText(title);
    if (m_tintColor && m_image.isNull()) {
        if (const auto color = m_tintColor->forCurrentAppearance()) {
            setTitleColor(*color);
        }
    }
    m_bezelStyle = BezelStyle::rounded;
}

void StyleConfigurableButton::setUpInfo() {
    const auto symbol = symbolImage("info.circle", symbolPixelSize);
    if (!symbol) {
        return;
    }
    // Stored before tinting: applyTint must start from the untinted symbol, not from an already
    // coloured image.
    m_symbol = *symbol;
    std::optional<QColor> color = m_tintColor ? m_tintColor->forCurrentAppearance() : std::nullopt;
    const auto tintedSymbol = tinted(m_symbol, color.value_or(systemColor(SystemColor::tertiaryLabel)));
    if (!tintedSymbol) {
        return;
    }
    setImage(*tintedSymbol);
    setIconSize(QSize(infoIconSize, infoIconSize));
    setAutoFillBackground(false);
    m_bezelStyle = BezelStyle::circular;
    setFlat(true);
}

void StyleConfigurableButton::setImage(QImage image) {
    m_image = std::move(image);
    setIcon(QIcon(QPixmap::fromImage(m_image)));
}

void StyleConfigurableButton::setTitleColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, color);
    setPalette(palette);
}

// The tint is applied first, then the event still goes to QPushButton, so the base class handles
// it too.
bool StyleConfigurableButton::event(QEvent* event) {
    if (Appearance::isReapplyEvent(event)) {
        applyTint();
    }
    return QPushButton::event(event);
}

void StyleConfigurableButton::applyTint() {
    if (!m_tintColor) {
        return;
    }
    const auto color = m_tintColor->forCurrentAppearance();
    if (!color) {
        return;
    }
    if (m_style == Style::info) {
        // The image is null when setup found no symbol or could not tint it; such a button stays
        // without an icon.
        if (!m_image.isNull()) {
            if (auto retinted = tinted(m_symbol, *color)) {
                setImage(std::move(*retinted));
            }
        }
    } else {
        setTitleColor(*color);
    }
}

} // namespace vestril::app

#pragma once

#include "Application/UI/Color.h"
#include "Configuration/Coding/ConfigurationEnums.h"

#include <QImage>
#include <QPushButton>

#include <functional>
#include <optional>

namespace vestril::app {

// The push button whose colour comes from the configuration and follows the appearance: "Simple",
// a rounded push button with a title, or "Info", a small borderless round button that shows the
// "info.circle" symbol and no title. The tint colours the title or the symbol; without one the
// button keeps the toolkit's colours (the symbol the tertiary label colour).
class StyleConfigurableButton : public QPushButton {
public:
    using Style = config::ButtonStyle;
    // The look of the button's frame, numbered as the configuration's platform numbers them.
    enum class BezelStyle { rounded = 1, circular = 7 };

    StyleConfigurableButton(Style style, const QString& title, std::optional<Color> tintColor,
                            std::function<void()> action, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    const std::optional<Color>& tintColor() const { return m_tintColor; }
    BezelStyle bezelStyle() const { return m_bezelStyle; }
    bool isBordered() const { return !isFlat(); }
    // The symbol as shown, tinted; null for a simple button and for an info button without symbol.
    const QImage& image() const { return m_image; }

protected:
    bool event(QEvent* event) override;

private:
    void setUpSimple(const QString& title);
    void setUpInfo();
    void setImage(QImage image);
    void setTitleColor(const QColor& color);
    // Colours the title or the symbol again with the tint of the current appearance.
    void applyTint();

    Style m_style;
    std::optional<Color> m_tintColor;
    BezelStyle m_bezelStyle = BezelStyle::rounded;
    // The untinted symbol of the info style.
    QImage m_symbol;
    QImage m_image;
};

} // namespace vestril::app

#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/Components/ComponentViewBase.h"
#include "Application/Window/Popover.h"
// The whole component enumeration: a button's action set reaches back to it.
#include "Configuration/Components/ComponentItem.h"

#include <QPointer>

#include <functional>
#include <string>

namespace vestril::app {

class StyleConfigurableButton;

namespace ComponentViews {

// A titled push button or an information symbol. A click runs the "OnClick" action set, opens the
// "Popover" next to the button and fires the custom "Trigger", in that order, each when configured.
class Button : public Base<config::ButtonComponent> {
public:
    using Runtime = ButtonRuntime;

    Button(config::ButtonComponent item, const CurrentConfiguration& configuration, Runtime runtime);
    Button(config::ButtonComponent item, ContentManager& store, const CurrentConfiguration& configuration,
           Runtime runtime);

    StyleConfigurableButton* buttonView() const { return m_buttonView; }
    // The popover of the last click while it is open.
    Popover* popover() const { return m_popover; }

    void onClick();

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;

private:
    void showPopover(const config::ButtonPopover& popover);

    Runtime m_runtime;
    StyleConfigurableButton* m_buttonView = nullptr;
    QPointer<Popover> m_popover;
};

} // namespace ComponentViews

} // namespace vestril::app

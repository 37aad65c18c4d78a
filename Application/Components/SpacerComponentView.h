#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/SpacerComponent.h"

namespace vestril::app::ComponentViews {

// Empty room of its "Height", or without one a share of the free height of its container.
class Spacer : public Base<config::SpacerComponent> {
public:
    Spacer(config::SpacerComponent item, const CurrentConfiguration& configuration);
    Spacer(config::SpacerComponent item, ContentManager& store, const CurrentConfiguration& configuration);

    bool shouldFillSpace() const override;
    QWidget* spacerView() const { return m_spacerView; }

protected:
    void setupView() override;
    void setupLayout() override;

private:
    QWidget* m_spacerView = nullptr;
};

} // namespace vestril::app::ComponentViews

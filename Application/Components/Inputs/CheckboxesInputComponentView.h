#pragma once

#include "Application/Components/Inputs/InputComponentViewBase.h"
#include "Configuration/Components/CheckboxesInput.h"

#include <vector>

class QCheckBox;

namespace vestril::app::ComponentViews::Input {

// A column of checkboxes ("checkbox-<i>"), each with its own variable holding "true" or
// "false"; the input-variables file gets the list of states under the base name. With a
// validation the input is mandatory and valid only while every box is checked.
class Checkboxes : public Base<config::CheckboxesInput> {
public:
    Checkboxes(config::CheckboxesInput item, const CurrentConfiguration& configuration);
    Checkboxes(config::CheckboxesInput item, ContentManager& store, const CurrentConfiguration& configuration,
               InputVariableManager& inputs);

    const std::vector<bool>& checkboxesStates() const { return m_checkboxesStates; }
    QWidget* checkboxesStackView() const { return m_checkboxesStackView; }

    // The box at the index changed to the state, as a click does.
    void checkboxStateChanged(std::size_t index, bool checked);

protected:
    double inputSpacing() const override { return 10.0; }
    void setupView() override;
    void setupLayout() override;
    // Every box checked; an input without boxes never is.
    bool isInputValid() const override;

private:
    QWidget* m_checkboxesStackView = nullptr;
    std::vector<bool> m_checkboxesStates;
};

} // namespace vestril::app::ComponentViews::Input

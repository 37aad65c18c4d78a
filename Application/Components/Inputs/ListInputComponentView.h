#pragma once

#include "Application/Components/Inputs/InputComponentViewBase.h"
#include "Configuration/Components/ListInput.h"

class QComboBox;

namespace vestril::app::ComponentViews::Input {

// A pop-up list ("popup") of the item's texts; the chosen text is written to the input's
// variable. With a validation the list is mandatory: it starts on a disabled instruction and is
// valid once an entry is chosen, or at once when the store already holds one of its texts.
class List : public Base<config::ListInput> {
public:
    List(config::ListInput item, const CurrentConfiguration& configuration);
    List(config::ListInput item, ContentManager& store, const CurrentConfiguration& configuration,
         InputVariableManager& inputs);

    QComboBox* popupButton() const { return m_popupButton; }
    bool oneItemHasBeenSelected() const { return m_oneItemHasBeenSelected; }
    // What each entry shows before its text: nothing with "Fit" and a label, else four spaces.
    static std::string entryPrefix(config::InputDistribution distribution,
                                   const std::optional<std::string>& label);

    // Applies the choice of the entry at the index, as the user's.
    void itemSelected(int index);

protected:
    void setupView() override;
    void setupLayout() override;
    // Chosen or preselected; a mandatory list without items counts as valid.
    bool isInputValid() const override;

private:
    QComboBox* m_popupButton = nullptr;
    bool m_oneItemHasBeenSelected = false;
    bool m_centred = false;
};

} // namespace vestril::app::ComponentViews::Input

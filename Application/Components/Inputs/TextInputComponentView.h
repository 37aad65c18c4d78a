#pragma once

#include "Application/Components/Inputs/InputComponentViewBase.h"
#include "Configuration/Components/TextInput.h"

class QLineEdit;

namespace vestril::app::ComponentViews::Input {

// One editable line ("field"); every text the user types that passes the validation is written
// to the input's variable.
class Text : public Base<config::TextInput> {
public:
    Text(config::TextInput item, const CurrentConfiguration& configuration);
    Text(config::TextInput item, ContentManager& store, const CurrentConfiguration& configuration,
         InputVariableManager& inputs);

    QLineEdit* textField() const { return m_textField; }

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    bool isInputValid() const override;

private:
    void textDidChange();

    QLineEdit* m_textField = nullptr;
};

} // namespace vestril::app::ComponentViews::Input

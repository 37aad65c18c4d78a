#pragma once

#include "Application/Components/Inputs/InputComponentViewBase.h"
#include "Configuration/Components/SecureTextInput.h"

class QLineEdit;

namespace vestril::app::ComponentViews::Input {

// A masked line ("field") and, when the validation asks for it, a second one ("confirmation")
// where the text is typed again. A valid text goes to the variables store, logged masked; being a
// secret, it never goes to the input-variables file.
class SecureText : public Base<config::SecureTextInput> {
public:
    SecureText(config::SecureTextInput item, const CurrentConfiguration& configuration);
    SecureText(config::SecureTextInput item, ContentManager& store, const CurrentConfiguration& configuration,
               InputVariableManager& inputs);

    QLineEdit* textField() const { return m_textField; }
    // Null while confirmation is disabled.
    QLineEdit* confirmTextField() const { return m_confirmTextField; }
    bool isConfirmEnabled() const;

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    bool isInputValid() const override;

private:
    void textDidChange();

    QLineEdit* m_textField = nullptr;
    QLineEdit* m_confirmTextField = nullptr;
};

} // namespace vestril::app::ComponentViews::Input

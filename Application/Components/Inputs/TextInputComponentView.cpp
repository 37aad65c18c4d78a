/*
 * Shows one line edit that starts with the variable's stored text and writes the user's edits back
 * once they pass the validation. setupView() creates the field that setupLayout() places and
 * updateContent() gives a placeholder, so it has to run first. After that, control enters through
 * the edit signal and textDidChange().
 */
#include "Application/Components/Inputs/TextInputComponentView.h"

#include "Application/Components/Inputs/InputValueWriting.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QLineEdit>

namespace vestril::app::ComponentViews::Input {

Text::Text(config::TextInput item, const CurrentConfiguration& configuration)
    : Text(std::move(item), ContentManager::shared(), configuration, InputVariableManager::shared()) {}

Text::Text(config::TextInput item, ContentManager& store, const CurrentConfiguration& configuration,
           InputVariableManager& inputs)
    : Base(std::move(item), store, configuration, inputs) {}

void Text::setupView() {
    Base::setupView();
    m_textField = new QLineEdit(firstLine());
    m_textField->setObjectName(QStringLiteral("field"));
    const auto label = item().label->rawValue();
    // A missing label keeps the default alignment; only one that is present but empty centres the
    // text.
    if (label && label->empty()) {
        m_textField->setAlignment(Qt::AlignCenter);
    }
    const auto variables = store().variables();
    if (const auto found = variables.find(variable()); found != variables.end()) {
        m_textField->setText(QString::fromStdString(found->second));
    }
    // textEdited, unlike textChanged, stays silent on setText(), so only typing by the user leads
    // to a write.
    QObject::connect(m_textField, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void Text::setupLayout() {
    Base::setupLayout();
    setLineHeight(30);
    addTextFields({m_textField}, item());
}

void Text::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    showPlaceholderSoon(m_textField,
                        [this] { return item().placeholder->wrappedValue(configuration().fillers()); });
}

// Without a validation any text is valid, the empty one included.
bool Text::isInputValid() const {
    const auto& validation = item().validation->rawValue();
    if (!validation) {
        return true;
    }
    return passes(&validation->regex->rawValue(), m_textField->text().toStdString());
}

void Text::textDidChange() {
    setValid(isInputValid());
    // A text that fails leaves the variable at its last valid value instead of clearing it.
    if (isValid()) {
        writeInputValue(inputs(), store(), variable(), m_textField->text().toStdString(),
                        VariableLogging::value);
    }
}

} // namespace vestril::app::ComponentViews::Input

/*
 * Builds one or two masked fields, fills the first from the store, and turns the user's edits into
 * a validity check followed, if that passes, by a write to the input's variable. setupView() has
 * to run before setupLayout() and updateContent(), because both use the field pointers it sets.
 * The confirmation pointer stays null when no confirmation is wanted, and the later steps test
 * that pointer instead of asking the configuration again.
 */
#include "Application/Components/Inputs/SecureTextInputComponentView.h"

#include "Application/Components/Inputs/InputValueWriting.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Conditions/UnicodeText.h"

#include <QLineEdit>

namespace vestril::app::ComponentViews::Input {

namespace {

QLineEdit* maskedField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

SecureText::SecureText(config::SecureTextInput item, const CurrentConfiguration& configuration)
    : SecureText(std::move(item), ContentManager::shared(), configuration, InputVariableManager::shared()) {}

SecureText::SecureText(config::SecureTextInput item, ContentManager& store,
                       const CurrentConfiguration& configuration, InputVariableManager& inputs)
    : Base(std::move(item), store, configuration, inputs) {}

// False when there is no validation at all, and also when the validation leaves this setting out.
bool SecureText::isConfirmEnabled() const {
    const auto& validation = item().validation->rawValue();
    return validation && validation->isConfirmEnabled->rawValue().value_or(false);
}

void SecureText::setupView() {
    Base::setupView();
    // A secret never goes to the input-variables file, whatever wrote that name before.
    inputs().markSecret(variable());
    m_textField = maskedField(firstLine(), "field");
    if (isConfirmEnabled()) {
        m_confirmTextField = maskedField(firstLine(), "confirmation");
    }
    // An empty label is not the same as a missing one: only a label that is present and empty
    // centres the text.
    const auto label = item().label->rawValue();
    if (label && label->empty()) {
        for (QLineEdit* field : {m_textField, m_confirmTextField}) {
            if (field) {
                field->setAlignment(Qt::AlignCenter);
            }
        }
    }
    // Held in a local so that the iterator and the end() it is compared with belong to the same
    // container.
    const auto variables = store().variables();
    if (const auto found = variables.find(variable()); found != variables.end()) {
        m_textField->setText(QString::fromStdString(found->second));
    }
    // textEdited is emitted for the user's typing but not for setText(), so filling a field from
    // the program writes nothing back. An edit in either field runs the same check, since each can
    // make or break the match.
    for (QLineEdit* field : {m_textField, m_confirmTextField}) {
        if (field) {
            QObject::connect(field, &QLineEdit::textEdited, this, [this] { textDidChange(); });
        }
    }
}

void SecureText::setupLayout() {
    Base::setupLayout();
    setLineHeight(m_confirmTextField ? 75 : 30);
    addTextFields({m_textField, m_confirmTextField}, item());
}

void SecureText::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    showPlaceholderSoon(m_textField,
                        [this] { return item().placeholder->wrappedValue(configuration().fillers()); });
    if (m_confirmTextField) {
        // The validation needs no test here: a confirmation field exists only if
        // isConfirmEnabled() found one.
        const auto placeholder =
            item().validation->rawValue()->confirmPlaceholder->wrappedValue(configuration().fillers());
        m_confirmTextField->setPlaceholderText(QString::fromStdString(placeholder.value_or("")));
    }
}

bool SecureText::isInputValid() const {
    const auto& validation = item().validation->rawValue();
    if (!validation) {
        return true;
    }
    const std::string text = m_textField->text().toStdString();
    // Only the first field is tested against the pattern; the second merely has to agree with it.
    const bool matches = passes(&validation->regex->rawValue(), text);
    if (!m_confirmTextField) {
        return matches;
    }
    return matches && config::unicode::canonicalForm(text) ==
                          config::unicode::canonicalForm(m_confirmTextField->text().toStdString());
}

// An invalid text writes nothing, so the store keeps the last valid one. If "abc" was confirmed
// and the first field becomes "abcd", the variable remains "abc" until the confirmation reads
// "abcd" too and the pattern accepts it.
void SecureText::textDidChange() {
    setValid(isInputValid());
    if (isValid()) {
        writeInputValue(inputs(), store(), variable(), m_textField->text().toStdString(),
                        VariableLogging::masked);
    }
}

} // namespace vestril::app::ComponentViews::Input

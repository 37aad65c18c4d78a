#include "Application/Components/Inputs/TextInputComponentView.h"

#include "Application/Components/Inputs/InputValueWriting.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace vestril::app::ComponentViews::Input {

Text::Text(config::TextInput item)
    : Text(std::move(item), ContentManager::shared(), InputVariableManager::shared()) {}

Text::Text(config::TextInput item, ContentManager& store, InputVariableManager& inputs)
    : Base(std::move(item), store, inputs) {}

void Text::setupView() {
    Base::setupView();
    m_textField = new QLineEdit(firstLine());
    m_textField->setObjectName(QStringLiteral("field"));
    const auto label = item().label->rawValue();
    if (label && label->empty()) {
        m_textField->setAlignment(Qt::AlignCenter);
    }
    const auto variables = store().variables();
    if (const auto found = variables.find(variable()); found != variables.end()) {
        m_textField->setText(QString::fromStdString(found->second));
    }
    QObject::connect(m_textField, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void Text::setupLayout() {
    Base::setupLayout();
    firstLine()->setFixedHeight(30);
    const auto fillers = CurrentConfiguration::shared().fillers();
    const bool center = item().distribution->wrappedValue(fillers) == config::InputDistribution::center;
    const double share = item().percentWidth->wrappedValue(fillers).value_or(center ? 0.4 : 0.25);
    if (center) {
        m_textField->setAlignment(Qt::AlignCenter);
    }
    addControl(m_textField, share);
    finishLine();
}

void Text::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    // The hint follows the variables it uses, shown a moment after the view is made.
    QTimer::singleShot(200, m_textField, [field = QPointer<QLineEdit>(m_textField), this] {
        if (field) {
            const auto placeholder =
                item().placeholder->wrappedValue(CurrentConfiguration::shared().fillers());
            field->setPlaceholderText(QString::fromStdString(placeholder.value_or("")));
        }
    });
}

bool Text::isInputValid() const {
    const auto& validation = item().validation->rawValue();
    if (!validation) {
        return true;
    }
    return passes(&validation->regex->rawValue(), m_textField->text().toStdString());
}

void Text::textDidChange() {
    setValid(isInputValid());
    if (isValid()) {
        writeInputValue(inputs(), store(), variable(), m_textField->text().toStdString(),
                        VariableLogging::value);
    }
}

} // namespace vestril::app::ComponentViews::Input

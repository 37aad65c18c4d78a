#include "Application/Components/Inputs/CheckboxesInputComponentView.h"

#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include <algorithm>

namespace vestril::app::ComponentViews::Input {

Checkboxes::Checkboxes(config::CheckboxesInput item)
    : Checkboxes(std::move(item), ContentManager::shared(), InputVariableManager::shared()) {}

Checkboxes::Checkboxes(config::CheckboxesInput item, ContentManager& store, InputVariableManager& inputs)
    : Base(std::move(item), store, inputs) {}

void Checkboxes::setupView() {
    Base::setupView();
    m_checkboxesStackView = new QWidget(firstLine());
    m_checkboxesStackView->setObjectName(QStringLiteral("checkboxes"));
    auto* column = new QVBoxLayout(m_checkboxesStackView);
    column->setContentsMargins(0, 0, 0, 0);
    const std::vector<std::string> items =
        item().items->wrappedValue(CurrentConfiguration::shared().fillers());
    const auto variables = store().variables();
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto* checkbox = new QCheckBox(QString::fromStdString(items[index]), m_checkboxesStackView);
        checkbox->setObjectName(QStringLiteral("checkbox-%1").arg(index));
        const auto found = variables.find(config::CheckboxesInput::checkboxVariableName(variable(), index));
        const bool checked = found != variables.end() && found->second == "true";
        m_checkboxesStates.push_back(checked);
        checkbox->setChecked(checked);
        column->addWidget(checkbox, 0, Qt::AlignLeft);
        QObject::connect(checkbox, &QCheckBox::clicked, this,
                         [this, index](bool isChecked) { checkboxStateChanged(index, isChecked); });
    }
}

void Checkboxes::setupLayout() {
    Base::setupLayout();
    addControl(m_checkboxesStackView, std::nullopt);
}

bool Checkboxes::isInputValid() const {
    return !m_checkboxesStates.empty() && std::all_of(m_checkboxesStates.begin(), m_checkboxesStates.end(),
                                                      [](bool state) { return state; });
}

void Checkboxes::checkboxStateChanged(std::size_t index, bool checked) {
    if (index >= m_checkboxesStates.size()) {
        return;
    }
    m_checkboxesStates[index] = checked;
    if (isMandatory()) {
        setValid(std::all_of(m_checkboxesStates.begin(), m_checkboxesStates.end(),
                             [](bool state) { return state; }));
    }
    store().setVariable(config::CheckboxesInput::checkboxVariableName(variable(), index),
                        checked ? "true" : "false", VariableLogging::value);
    inputs().setValue(variable(), m_checkboxesStates);
}

} // namespace vestril::app::ComponentViews::Input

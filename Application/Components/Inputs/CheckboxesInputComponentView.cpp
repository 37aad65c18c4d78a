/*
 * Shows a column of checkboxes and records their ticks. Each box starts from its own variable in
 * the store; a click then updates the kept states, the validity of a mandatory input, that
 * variable and finally the input's whole value, in this order. The input is valid only when there
 * are boxes and every one is ticked. The column asks for the width of its full titles but shortens
 * those that do not fit whenever it is resized.
 */
#include "Application/Components/Inputs/CheckboxesInputComponentView.h"

#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QCheckBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vestril::app::ComponentViews::Input {

namespace {

// The column of boxes. Narrower than a title, a box shows the title's start, and the whole title
// as its tooltip; it asks for the room of its whole titles.
class CheckboxColumn : public QWidget {
public:
    using QWidget::QWidget;

    // Takes the title while the box still shows it whole; after a resize the box's text may be the
    // shortened one. Both lists grow together and share the index.
    void addBox(QCheckBox* box) {
        m_titles.push_back(box->text());
        m_boxes.push_back(box);
    }

    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        for (const QString& title : m_titles) {
            // The layout's hint follows the shown texts, so without this a shortened title would
            // lower the width asked for and the column could stay narrow.
            hint.setWidth(std::max(hint.width(), boxWidthFor(title)));
        }
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (std::size_t index = 0; index < m_boxes.size(); ++index) {
            QCheckBox* box = m_boxes[index];
            const QString& title = m_titles[index];
            // The width left for the text. With an indicator of 16 pixels and a spacing of 6, the
            // parts beside the title take 26, so a column 120 wide leaves 94 and a title of 150 is
            // shortened.
            const int room = width() - (boxWidthFor(title) - fontMetrics().horizontalAdvance(title));
            const QString shown = fontMetrics().elidedText(title, Qt::ElideRight, std::max(0, room));
            box->setText(shown);
            box->setToolTip(shown == title ? QString() : title);
        }
    }

private:
    int boxWidthFor(const QString& title) const {
        const QStyle* style = this->style();
        return style->pixelMetric(QStyle::PM_IndicatorWidth) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + fontMetrics().horizontalAdvance(title) +
               4;
    }

    std::vector<QString> m_titles;
    std::vector<QCheckBox*> m_boxes;
};

} // namespace

Checkboxes::Checkboxes(config::CheckboxesInput item, const CurrentConfiguration& configuration)
    : Checkboxes(std::move(item), ContentManager::shared(), configuration, InputVariableManager::shared()) {}

Checkboxes::Checkboxes(config::CheckboxesInput item, ContentManager& store,
                       const CurrentConfiguration& configuration, InputVariableManager& inputs)
    : Base(std::move(item), store, configuration, inputs) {}

void Checkboxes::setupView() {
    Base::setupView();
    auto* column = new CheckboxColumn(firstLine());
    m_checkboxesStackView = column;
    m_checkboxesStackView->setObjectName(QStringLiteral("checkboxes"));
    auto* layout = new QVBoxLayout(m_checkboxesStackView);
    layout->setContentsMargins(0, 0, 0, 0);
    // Its line may give it less than its boxes' titles: they are shortened then.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    const std::vector<std::string> items = item().items->wrappedValue(configuration().fillers());
    const auto variables = store().variables();
    for (std::size_t index = 0; index < items.size(); ++index) {
        auto* checkbox = new QCheckBox(QString::fromStdString(items[index]), m_checkboxesStackView);
        checkbox->setObjectName(QStringLiteral("checkbox-%1").arg(index));
        const auto found = variables.find(config::CheckboxesInput::checkboxVariableName(variable(), index));
        // Only the exact text "true" ticks a box; a variable that is missing or holds anything
        // else leaves it clear.
        const bool checked = found != variables.end() && found->second == "true";
        m_checkboxesStates.push_back(checked);
        checkbox->setChecked(checked);
        layout->addWidget(checkbox, 0, Qt::AlignLeft);
        column->addBox(checkbox);
        // The clicked signal comes from a click, not from setChecked(), so setting the start state
        // writes nothing back to the store.
        QObject::connect(checkbox, &QCheckBox::clicked, this,
                         [this, index](bool isChecked) { checkboxStateChanged(index, isChecked); });
    }
}

void Checkboxes::setupLayout() {
    Base::setupLayout();
    addControl(m_checkboxesStackView, std::nullopt);
}

bool Checkboxes::isInputValid() const {
    // all_of is true for an empty list, so an input without boxes has to be ruled out first.
    return !m_checkboxesStates.empty() && std::all_of(m_checkboxesStates.begin(), m_checkboxesStates.end(),
                                                      [](bool state) { return state; });
}

void Checkboxes::checkboxStateChanged(std::size_t index, bool checked) {
    if (index >= m_checkboxesStates.size()) {
        return;
    }
    m_checkboxesStates[index] = checked;
    if (isMandatory()) {
        // No test for an empty list is needed here: the index check above has shown that there is
        // at least one box.
        setValid(std::all_of(m_checkboxesStates.begin(), m_checkboxesStates.end(),
                             [](bool state) { return state; }));
    }
    store().setVariable(config::CheckboxesInput::checkboxVariableName(variable(), index),
                        checked ? "true" : "false", VariableLogging::value);
    inputs().setValue(variable(), m_checkboxesStates);
}

} // namespace vestril::app::ComponentViews::Input

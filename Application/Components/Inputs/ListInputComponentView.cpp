/*
 * Shows a list of items as a pop-up button and writes the chosen one to the input's variable.
 * setupView creates and fills the button, and setupLayout then puts it on the first line, so it
 * has to run second. A choice by the user and a preselection found in the store both go through
 * itemSelected, which marks the input as answered, makes it valid and writes the value. While an
 * instruction is shown, the entries stand two places behind the items, and itemSelected corrects
 * for that.
 */
#include "Application/Components/Inputs/ListInputComponentView.h"

#include "Application/Components/Inputs/InputValueWriting.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace vestril::app::ComponentViews::Input {

namespace {

// A pop-up button that shows its current entry centred, as its entries are in the list.
class CentredComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // The style draws the button without its text, which is then drawn by hand in the edit field.
    // elidedText returns a fitting text unchanged, so comparing the two tells whether to centre.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const QString text = option.currentText;
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Too long for the button, it shows its start rather than its middle.
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, field.width());
        painter.drawItemText(field, shown == text ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter,
                             palette(), isEnabled(), shown, QPalette::ButtonText);
    }
};

} // namespace

List::List(config::ListInput item, const CurrentConfiguration& configuration)
    : List(std::move(item), ContentManager::shared(), configuration, InputVariableManager::shared()) {}

List::List(config::ListInput item, ContentManager& store, const CurrentConfiguration& configuration,
           InputVariableManager& inputs)
    : Base(std::move(item), store, configuration, inputs) {}

// Only "Fit" with a non-empty label gives no prefix. setupView also reads the result as the sign
// for centring, so changing the prefix changes the alignment too.
std::string List::entryPrefix(config::InputDistribution distribution,
                              const std::optional<std::string>& label) {
    const bool fitWithLabel = distribution == config::InputDistribution::fit && label && !label->empty();
    return fitWithLabel ? "" : "    ";
}

void List::setupView() {
    Base::setupView();
    const auto fillers = configuration().fillers();
    const std::string prefix =
        entryPrefix(item().distribution->wrappedValue(fillers), item().label->wrappedValue(fillers));
    m_centred = !prefix.empty();
    const std::vector<std::string> items = item().items->wrappedValue(fillers);
    const auto& validation = item().validation->rawValue();

    if (validation && items.empty()) {
        Logger::warning(LogSubject::configuration,
                        "The list input of the variable \"" + variable() +
                            "\" has no items: it cannot be completed and does not hold the slide back");
    }

    m_popupButton = m_centred ? new CentredComboBox(firstLine()) : new QComboBox(firstLine());
    m_popupButton->setObjectName(QStringLiteral("popup"));

    // The stored value must equal an item exactly, without the prefix; among duplicates the first
    // one wins.
    std::optional<int> preselection;
    const auto variables = store().variables();
    if (const auto found = variables.find(variable()); found != variables.end()) {
        if (const auto equal = std::find(items.begin(), items.end(), found->second); equal != items.end()) {
            preselection = static_cast<int>(equal - items.begin());
        }
    }

    if (validation && !preselection) {
        m_popupButton->addItem(
            QString::fromStdString(prefix + validation->instruction->wrappedValue(fillers)));
        if (auto* model = qobject_cast<QStandardItemModel*>(m_popupButton->model())) {
            // Disabling the instruction keeps the user from choosing it, and itemSelected
            // recognises it by this flag.
            model->item(0)->setEnabled(false);
        }
        // The separator counts as an entry, so the first item now has index 2.
        m_popupButton->insertSeparator(1);
    } else if (!preselection && !items.empty()) {
        // A preselected list writes only its preselection: nobody chose the first item.
        store().setVariable(variable(), items.front(), VariableLogging::value);
    }
    for (const std::string& entry : items) {
        m_popupButton->addItem(QString::fromStdString(prefix + entry));
    }
    if (m_centred) {
        for (int index = 0; index < m_popupButton->count(); ++index) {
            m_popupButton->setItemData(index, Qt::AlignCenter, Qt::TextAlignmentRole);
        }
    }
    if (preselection) {
        m_popupButton->setCurrentIndex(*preselection);
        // Setting the current index does not emit activated, so the preselection is handled by an
        // explicit call. No instruction was added in this case, and the index is already that of
        // the item.
        itemSelected(*preselection);
    }
    // activated is emitted only for the user's choices, also when the current entry is chosen
    // again, so confirming the first item still writes it.
    QObject::connect(m_popupButton, &QComboBox::activated, this, [this](int index) { itemSelected(index); });
}

void List::setupLayout() {
    Base::setupLayout();
    // The line may still grow beyond this when its label wraps.
    setLineHeight(30);
    const auto fillers = configuration().fillers();
    if (item().distribution->wrappedValue(fillers) == config::InputDistribution::center) {
        addControl(m_popupButton, item().percentWidth->wrappedValue(fillers).value_or(0.4));
    } else {
        // As wide as its entries, as far as the line allows.
        addControl(m_popupButton, std::nullopt);
    }
}

// A mandatory list stays invalid until an item is selected, except that one without items counts
// as valid, since nothing could be chosen.
bool List::isInputValid() const {
    return m_oneItemHasBeenSelected || item().items->rawValue().empty();
}

void List::itemSelected(int index) {
    // More than two entries means at least one item follows the instruction and the separator.
    if (item().validation->rawValue() && !m_oneItemHasBeenSelected && m_popupButton->count() > 2 &&
        !m_popupButton->model()->flags(m_popupButton->model()->index(0, 0)).testFlag(Qt::ItemIsEnabled)) {
        // The instruction and the separator go for good.
        m_popupButton->removeItem(0);
        // The separator has moved up to index 0 by now. If the third item was chosen, its index 4
        // becomes 2, its place among the items.
        m_popupButton->removeItem(0);
        index -= 2;
    }
    // The items are resolved again, so the value written is the item's current text without the
    // prefix. An index outside them writes nothing and leaves the validity alone.
    const std::vector<std::string> items = item().items->wrappedValue(configuration().fillers());
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return;
    }
    // Set before the validity, because refreshValidity asks isInputValid, which relies on this
    // flag. A supervisor that is told of the change hears of it before the value is written.
    m_oneItemHasBeenSelected = true;
    setValid(true);
    writeInputValue(inputs(), store(), variable(), items[static_cast<std::size_t>(index)],
                    VariableLogging::value);
}

} // namespace vestril::app::ComponentViews::Input

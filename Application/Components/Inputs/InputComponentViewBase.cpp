/*
 * Builds the two rows that the input views share, a first line for the label and controls and a
 * hidden warning under it, and keeps their texts up to date. buildParts has to run first: it
 * creates the first line, which addControl, setLineHeight and addTextFields then use without a
 * check. The label and the warning may be null, so refreshTexts and setWarningLineShown test for
 * that. Texts and shares are resolved through the configuration's fillers, fetched anew in every
 * call that needs them.
 */
#include "Application/Components/Inputs/InputComponentViewBase.h"

#include "Application/Components/Inputs/InputLine.h"

#include "Application/UI/Appearance.h"
#include "Application/UI/Fonts.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace vestril::app::ComponentViews::Input {

// The default stands in both when there is no validation and when its text resolves to nothing. A
// text that resolves to an empty string counts as given and is returned as it is.
std::string InputParts::warningTextOf(const config::ValidationItemProtocol* validation) const {
    if (validation != nullptr) {
        if (auto text = validation->warningText->wrappedValue(m_partsConfiguration.fillers())) {
            return *text;
        }
    }
    return std::string(defaultWarningText);
}

void InputParts::buildParts(QWidget* contentView, QVBoxLayout* contentGuide,
                            const config::InputComponentItemProtocol& item,
                            const config::ValidationItemProtocol* validation, double inputSpacing) {
    const auto fillers = m_partsConfiguration.fillers();
    m_firstLine = new InputLine(contentView);
    m_firstLine->setObjectName(QStringLiteral("firstLine"));
    contentGuide->setContentsMargins(static_cast<int>(FramedView::baseSidePadding), 1,
                                     static_cast<int>(FramedView::baseSidePadding), 1);
    // A Qt layout gives a hidden widget no room, so this spacing counts only while the warning is
    // shown.
    contentGuide->setSpacing(static_cast<int>(inputSpacing));
    contentGuide->addWidget(m_firstLine);

    const bool center = item.distribution->wrappedValue(fillers) == config::InputDistribution::center;
    // An empty label gets no widget at all. refreshTexts only changes a label that exists, so none
    // appears later if a variable fills the text.
    const std::optional<std::string> label = item.label->wrappedValue(fillers);
    if (label && !label->empty()) {
        m_label = new StyleConfigurableTextField(QString::fromStdString(*label),
                                                 item.labelFont->wrappedValue(fillers), m_partsConfiguration,
                                                 m_firstLine);
        m_label->setObjectName(QStringLiteral("label"));
        // The distribution's alignment replaces the font style's.
        m_label->setAlignment(Qt::AlignVCenter | (center ? Qt::AlignRight : Qt::AlignLeft));
        // With "Center" the label may take up to half the line, for instance 300 of 600; without a
        // share its limit is the width of its own text.
        m_firstLine->setLabel(m_label, center ? std::optional<double>(0.5) : std::nullopt);
    }

    const std::optional<config::FontItem> warningFont =
        validation != nullptr ? validation->font->wrappedValue(fillers) : std::nullopt;
    // Without the default style: only a colour the validation's font gives replaces the red.
    m_warning = new StyleConfigurableTextField(QString::fromStdString(warningTextOf(validation)), warningFont,
                                               std::nullopt, m_partsConfiguration, contentView);
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setFont(systemFont(11.0));
    // A red readable on the container in either appearance; a colour of the validation's font
    // replaces it afterwards.
    followAppearance(*m_warning, [warning = m_warning] {
        QPalette palette = warning->palette();
        palette.setColor(QPalette::WindowText, systemColor(SystemColor::warningText));
        warning->setPalette(palette);
    });
    m_warning->setWordWrap(true);
    m_warning->hide();
    contentGuide->addWidget(m_warning);
}

QWidget* InputParts::firstLine() const {
    return m_firstLine;
}

// The control must already be a child of the first line: it is not reparented here, and the line
// places it in its own coordinates.
void InputParts::addControl(QWidget* control, std::optional<double> share) {
    m_firstLine->addControl(control, share);
}

void InputParts::setLineHeight(int height) {
    m_firstLine->setLineHeight(height);
}

void InputParts::addTextFields(std::initializer_list<QLineEdit*> fields,
                               const config::InputComponentItemProtocol& item) {
    const auto fillers = m_partsConfiguration.fillers();
    const bool center = item.distribution->wrappedValue(fillers) == config::InputDistribution::center;
    const double share = item.percentWidth->wrappedValue(fillers).value_or(center ? 0.4 : 0.25);
    for (QLineEdit* field : fields) {
        // Null entries are skipped, so a caller can pass a field it did not create.
        if (field) {
            if (center) {
                field->setAlignment(Qt::AlignCenter);
            }
            addControl(field, share);
        }
    }
}

void InputParts::showPlaceholderSoon(QLineEdit* field,
                                     std::function<std::optional<std::string>()> placeholder) {
    // With the field as its context, the timer does not fire once the field is destroyed. The
    // placeholder function runs only after the delay, so whatever it captures must live as long as
    // the field.
    QTimer::singleShot(
        200, field, [guarded = QPointer<QLineEdit>(field), placeholder = std::move(placeholder)] {
            if (guarded) {
                guarded->setPlaceholderText(QString::fromStdString(placeholder().value_or("")));
                // The field is at least as wide as its placeholder.
                if (auto* line = dynamic_cast<InputLine*>(guarded->parentWidget())) {
                    line->relayout();
                }
            }
        });
}

// Called for a changed variable. A label that no longer resolves becomes empty but keeps its
// widget, while the warning goes back to the default text through warningTextOf.
void InputParts::refreshTexts(const std::string& name, const config::InputComponentItemProtocol& item,
                              const config::ValidationItemProtocol* validation) {
    const auto fillers = m_partsConfiguration.fillers();
    if (m_label && item.dependentVariables().contains(name)) {
        m_label->setText(QString::fromStdString(item.label->wrappedValue(fillers).value_or("")));
    }
    if (m_warning && validation != nullptr && validation->dependentVariables().contains(name)) {
        m_warning->setText(QString::fromStdString(warningTextOf(validation)));
    }
}

// The header only forward-declares the label's type, so the template there calls this function to
// reach setVisible. Before buildParts there is no warning and the call does nothing, which lets
// the validity be set early.
void setWarningLineShown(InputParts& parts, bool shown) {
    if (auto* warning = parts.labelWarningTextField()) {
        warning->setVisible(shown);
    }
}

} // namespace vestril::app::ComponentViews::Input

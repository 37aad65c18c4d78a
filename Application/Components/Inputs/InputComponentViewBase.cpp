#include "Application/Components/Inputs/InputComponentViewBase.h"

#include "Application/UI/Fonts.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace vestril::app::ComponentViews::Input {

namespace {

// Stretch factors are whole numbers: shares are counted in thousandths of the line.
int stretchOf(double share) {
    return std::max(1, static_cast<int>(std::lround(share * 1000)));
}

// The first line: the controls given a share of it take that share of its whole width, whatever
// else (a label of its own width, a column of checkboxes) stands beside them.
class ShareLine : public QWidget {
public:
    using QWidget::QWidget;

    void keepShare(QWidget* control, double share) {
        control->setSizePolicy(QSizePolicy::Fixed, control->sizePolicy().verticalPolicy());
        m_shares.emplace_back(control, share);
        applyShares();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        applyShares();
    }

private:
    void applyShares() {
        for (const auto& [control, share] : m_shares) {
            if (control) {
                control->setFixedWidth(static_cast<int>(std::lround(share * width())));
            }
        }
    }

    std::vector<std::pair<QPointer<QWidget>, double>> m_shares;
};

} // namespace

std::string InputParts::warningTextOf(const config::ValidationItemProtocol* validation) {
    if (validation != nullptr) {
        if (auto text = validation->warningText->wrappedValue(CurrentConfiguration::shared().fillers())) {
            return *text;
        }
    }
    return std::string(defaultWarningText);
}

void InputParts::buildParts(QWidget* contentView, QVBoxLayout* contentGuide,
                            const config::InputComponentItemProtocol& item,
                            const config::ValidationItemProtocol* validation, double inputSpacing) {
    const auto fillers = CurrentConfiguration::shared().fillers();
    auto* line = new ShareLine(contentView);
    m_firstLine = line;
    m_firstLine->setObjectName(QStringLiteral("firstLine"));
    m_firstLineLayout = new QHBoxLayout(m_firstLine);
    m_firstLineLayout->setContentsMargins(0, 0, 0, 0);
    contentGuide->setContentsMargins(static_cast<int>(FramedView::baseSidePadding), 1,
                                     static_cast<int>(FramedView::baseSidePadding), 1);
    contentGuide->setSpacing(static_cast<int>(inputSpacing));
    contentGuide->addWidget(m_firstLine);

    const bool center = item.distribution->wrappedValue(fillers) == config::InputDistribution::center;
    const std::optional<std::string> label = item.label->wrappedValue(fillers);
    if (label && !label->empty()) {
        m_label = new StyleConfigurableTextField(QString::fromStdString(*label),
                                                 item.labelFont->wrappedValue(fillers), m_firstLine);
        m_label->setObjectName(QStringLiteral("label"));
        // The distribution's alignment replaces the font style's.
        m_label->setAlignment(Qt::AlignVCenter | (center ? Qt::AlignRight : Qt::AlignLeft));
        if (center) {
            m_firstLineLayout->addWidget(m_label);
            line->keepShare(m_label, 0.5);
            m_usedShare = 0.5;
        } else {
            m_label->setFixedWidth(m_label->sizeHint().width());
            m_firstLineLayout->addWidget(m_label);
        }
    } else {
        m_firstLineLayout->addStretch(stretchOf(0.0));
    }

    const std::optional<config::FontItem> warningFont =
        validation != nullptr ? validation->font->wrappedValue(fillers) : std::nullopt;
    // Without the default style: only a colour the validation's font gives replaces the red.
    m_warning = new StyleConfigurableTextField(QString::fromStdString(warningTextOf(validation)), warningFont,
                                               std::nullopt, contentView);
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setFont(systemFont(11.0));
    QPalette palette = m_warning->palette();
    palette.setColor(QPalette::WindowText, systemColor(SystemColor::red));
    m_warning->setPalette(palette);
    m_warning->setWordWrap(true);
    m_warning->hide();
    contentGuide->addWidget(m_warning);
}

void InputParts::addControl(QWidget* control, std::optional<double> share) {
    if (share) {
        m_firstLineLayout->addWidget(control);
        static_cast<ShareLine*>(m_firstLine)->keepShare(control, *share);
        m_usedShare += *share;
    } else {
        m_firstLineLayout->addWidget(control);
    }
}

void InputParts::finishLine() {
    m_firstLineLayout->addStretch(stretchOf(std::max(0.0, 1.0 - m_usedShare)));
}

void InputParts::addTextFields(std::initializer_list<QLineEdit*> fields,
                               const config::InputComponentItemProtocol& item) {
    const auto fillers = CurrentConfiguration::shared().fillers();
    const bool center = item.distribution->wrappedValue(fillers) == config::InputDistribution::center;
    const double share = item.percentWidth->wrappedValue(fillers).value_or(center ? 0.4 : 0.25);
    for (QLineEdit* field : fields) {
        if (field) {
            if (center) {
                field->setAlignment(Qt::AlignCenter);
            }
            addControl(field, share);
        }
    }
    finishLine();
}

void InputParts::showPlaceholderSoon(QLineEdit* field,
                                     std::function<std::optional<std::string>()> placeholder) {
    QTimer::singleShot(
        200, field, [guarded = QPointer<QLineEdit>(field), placeholder = std::move(placeholder)] {
            if (guarded) {
                guarded->setPlaceholderText(QString::fromStdString(placeholder().value_or("")));
            }
        });
}

void InputParts::refreshTexts(const std::string& name, const config::InputComponentItemProtocol& item,
                              const config::ValidationItemProtocol* validation) {
    const auto fillers = CurrentConfiguration::shared().fillers();
    if (m_label && item.dependentVariables().contains(name)) {
        m_label->setText(QString::fromStdString(item.label->wrappedValue(fillers).value_or("")));
    }
    if (m_warning && validation != nullptr && validation->dependentVariables().contains(name)) {
        m_warning->setText(QString::fromStdString(warningTextOf(validation)));
    }
}

void setWarningLineShown(InputParts& parts, bool shown) {
    if (auto* warning = parts.labelWarningTextField()) {
        warning->setVisible(shown);
    }
}

} // namespace vestril::app::ComponentViews::Input

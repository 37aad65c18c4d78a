/*
 * Builds an empty widget whose height comes from the configuration item: fixed when one is given,
 * otherwise whatever vertical room the layout has to spare. setupView creates the widget and so
 * must run before setupLayout, which adds it to the content guide and sizes it.
 */
#include "Application/Components/SpacerComponentView.h"

#include "Application/Variables/ContentManager.h"

#include <QVBoxLayout>

#include <QtMath>

namespace vestril::app::ComponentViews {

Spacer::Spacer(config::SpacerComponent item, const CurrentConfiguration& configuration)
    : Spacer(std::move(item), ContentManager::shared(), configuration) {}

Spacer::Spacer(config::SpacerComponent item, ContentManager& store, const CurrentConfiguration& configuration)
    : Base(std::move(item), store, configuration) {}

bool Spacer::shouldFillSpace() const {
    return !item().height->wrappedValue().has_value();
}

void Spacer::setupView() {
    Base::setupView();
    m_spacerView = new QWidget(contentView());
    m_spacerView->setObjectName(QStringLiteral("spacer"));
}

void Spacer::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_spacerView);
    if (const auto height = item().height->wrappedValue()) {
        // Widget heights are whole numbers, so a height of 7.6 becomes 8.
        m_spacerView->setFixedHeight(qRound(*height));
    } else {
        m_spacerView->setMinimumHeight(0);
        m_spacerView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
}

} // namespace vestril::app::ComponentViews

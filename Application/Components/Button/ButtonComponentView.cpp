/*
 * Builds a configured button, aligns it in the component's area and carries out what a click asks
 * for. setupView has to run before setupLayout and updateContent, because both use the button it
 * creates. Text, popover and trigger are resolved with the fillers at each use, so a click can see
 * other values than the setup did. The popover is a window of its own, placed from the button's
 * position on the screen.
 */
#include "Application/Components/Button/ButtonComponentView.h"

#include "Application/Components/Button/ButtonPopoverPlacement.h"
#include "Application/Popover/PopoverViewController.h"
#include "Application/UI/StyleConfigurableButton.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Window/Popover.h"

#include <QHBoxLayout>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace vestril::app::ComponentViews {

namespace {

constexpr int infoSymbolSide = 20;

} // namespace

Button::Button(config::ButtonComponent item, const CurrentConfiguration& configuration, Runtime runtime)
    : Button(std::move(item), ContentManager::shared(), configuration, std::move(runtime)) {}

Button::Button(config::ButtonComponent item, ContentManager& store, const CurrentConfiguration& configuration,
               Runtime runtime)
    : Base(std::move(item), store, configuration), m_runtime(std::move(runtime)) {}

void Button::setupView() {
    Base::setupView();
    const auto fillers = configuration().fillers();
    std::optional<Color> tint;
    if (const auto color = item().color->wrappedValue(fillers)) {
        tint = Color(*color, fillers);
    }
    // A missing text gives an empty title here, whereas updateContent then leaves the title as it
    // is.
    const auto text = item().text->wrappedValue(fillers);
    m_buttonView = new StyleConfigurableButton(
        item().style->wrappedValue(fillers), QString::fromStdString(text.value_or(std::string())), tint,
        [this] { onClick(); }, contentView());
    m_buttonView->setObjectName(QStringLiteral("button"));
}

void Button::setupLayout() {
    Base::setupLayout();
    if (item().style->wrappedValue() == config::ButtonStyle::info) {
        m_buttonView->setFixedSize(infoSymbolSide, infoSymbolSide);
    }
    const auto insets = contentInsets();
    const int padding = static_cast<int>(baseSidePadding);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Left alignment adds the inset to the padding, right alignment subtracts it. Were the padding
    // 8, an inset of 5 would leave 13 on the left but 3 on the right, and a right inset of 12
    // would leave 0.
    switch (item().alignment->wrappedValue()) {
    case config::FontTextAlignment::left:
        row->addSpacing(static_cast<int>(std::lround(insets.left)) + padding);
        row->addWidget(m_buttonView);
        row->addStretch();
        break;
    case config::FontTextAlignment::right:
        row->addStretch();
        row->addWidget(m_buttonView);
        // A right margin moves the button outward, the padding inward; the content view bounds it.
        row->addSpacing(std::max(0, padding - static_cast<int>(std::lround(insets.right))));
        break;
    // Equal stretches on both sides centre the button; the insets play no part.
    case config::FontTextAlignment::center:
    case config::FontTextAlignment::justified:
    case config::FontTextAlignment::natural:
        row->addStretch();
        row->addWidget(m_buttonView);
        row->addStretch();
        break;
    }
    contentGuide()->addLayout(row);
}

void Button::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    if (const auto text = item().text->wrappedValue(configuration().fillers())) {
        m_buttonView->setText(QString::fromStdString(*text));
    }
}

void Button::onClick() {
    // An action set is skipped when the runtime has no dispatcher. Each click passes a new UUID,
    // so two runs of the same set can be told apart.
    if (const auto& onClickSet = item().onClick->rawValue(); onClickSet && m_runtime.dispatchActionSet) {
        m_runtime.dispatchActionSet(*onClickSet,
                                    QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    }
    if (const auto popover = item().popover->wrappedValue(configuration().fillers())) {
        showPopover(*popover);
    }
    if (const auto trigger = item().trigger->wrappedValue(configuration().fillers());
        trigger && m_runtime.fireCustomTrigger) {
        m_runtime.fireCustomTrigger(*trigger);
    }
}

void Button::showPopover(const config::ButtonPopover& popover) {
    auto* content = new PopoverViewController(popover, configuration());
    // Loaded before the window below is built, which takes the content's size.
    content->loadView();
    auto* window = new Popover(*content, Popover::Behaviour::transient, content->size());
    // The content lives as long as its popover.
    QObject::connect(window, &QObject::destroyed, content, &QObject::deleteLater);
    // The popover is positioned in screen coordinates, so the button's corner is mapped from its
    // own.
    const QRect anchor(m_buttonView->mapToGlobal(QPoint(0, 0)), m_buttonView->size());
    window->move(popoverOrigin(anchor, window->size(), preferredEdge(popover.edge->wrappedValue())));
    window->show();
    window->raise();
    // The guarded pointer turns null by itself once the window is destroyed, so popover() does not
    // return a dangling one.
    m_popover = window;
}

} // namespace vestril::app::ComponentViews

/*
 * Builds the frame that component views share and keeps it current. load() drives it once: it
 * collects the variable names, runs the virtual setup steps, shows the first values and then
 * subscribes an observer to the store. From then on a change travels from the writer's thread
 * through the observer's name filter to the main queue and into updateContent(). The border colour
 * takes another path: it is resolved after each placement and on an appearance change.
 */
#include "Application/Components/ComponentViewBase.h"

#include "Application/Components/ComponentFrameLayout.h"
#include "Application/UI/Appearance.h"
#include "Application/UI/Color.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentObserver.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vestril::app::ComponentViews {

namespace {

// The border line: a plain view of one colour.
class BorderLineView : public QWidget {
public:
    explicit BorderLineView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("border"));
        setAutoFillBackground(false);
    }
    void setColor(const QColor& color) {
        if (color != m_color) {
            m_color = color;
            update();
        }
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

} // namespace

std::set<std::string> involvedVariables(const config::ComponentItemProtocol& item) {
    auto names = item.allPlaceholderNames();
    if (const auto& condition = item.condition->rawValue()) {
        // A name used both in a placeholder and in the condition stays in once, since the names
        // form a set.
        names.merge(condition->variables());
    }
    return names;
}

// Told about every change of the store, on the writer's thread: keeps only the view's names and
// brings the refresh to the main queue, which drops it when the view is gone by then.
class FramedView::Observer : public ContentObserver {
public:
    // Made on the main thread, with the view.
    Observer(FramedView& view, std::set<std::string> names) : m_view(&view), m_names(std::move(names)) {}

    void contentDidChange(const std::string& name, const std::optional<std::string>&,
                          const std::string&) override {
        // The set is const and fixed at construction, so it is read on the writer's thread without
        // a lock.
        if (!m_names.contains(name)) {
            return;
        }
        // The name is copied into the task because the reference may not outlive this call; each
        // matching change queues a refresh of its own.
        platform::MainQueue::shared().async(m_view, [view = m_view, name] { view->updateContent(name); });
    }

private:
    const QPointer<FramedView> m_view;
    const std::set<std::string> m_names;
};

FramedView::FramedView(ContentManager& store, const CurrentConfiguration& configuration)
    : m_id(QUuid::createUuid()), m_configuration(configuration),
      m_contentVariables(std::make_unique<Content>(store)) {}

// Defined here, where Content is a complete type, as the unique_ptr member needs to delete it.
FramedView::~FramedView() = default;

ContentInsets FramedView::contentInsets() const {
    const auto margins = componentItem().margins->wrappedValue();
    if (!margins) {
        return {};
    }
    // The order is top, right, bottom, left: margins that give only a left of 12 yield 0, 0, 0,
    // 12.
    return {margins->top->wrappedValue().value_or(0), margins->right->wrappedValue().value_or(0),
            margins->bottom->wrappedValue().value_or(0), margins->left->wrappedValue().value_or(0)};
}

void FramedView::load() {
    if (m_loaded) {
        return;
    }
    // Set before the steps run, so a load() reached from within one of them returns at once.
    m_loaded = true;
    m_involvedItemVariables = involvedVariables(componentItem());
    setupView();
    setupLayout();
    updateContent(std::nullopt);
    setSizePolicy(
        QSizePolicy(QSizePolicy::Preferred, shouldFillSpace() ? QSizePolicy::Expanding : QSizePolicy::Fixed));
    // The names are asked for after the setup steps, so an override may count on what those built.
    m_observer = std::make_shared<Observer>(*this, allInvolvedVariables());
    m_contentVariables->setObserver(m_observer);
    m_contentVariables->subscribe();
}

void FramedView::setupView() {
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("content"));
    m_contentGuide = new QVBoxLayout(m_contentView);
    m_contentGuide->setContentsMargins(0, 1, 0, 1);
    m_contentGuide->setSpacing(0);
    if (const auto border = componentItem().border->wrappedValue()) {
        m_borderThickness = border->height->wrappedValue().value_or(1.0);
        m_borderView = new BorderLineView(this);
    }
}

void FramedView::setupLayout() {
    ComponentFrame frame{contentInsets(), std::nullopt};
    const auto border = componentItem().border->wrappedValue();
    if (m_borderView && border) {
        frame.border =
            BorderLine{border->edge->wrappedValue(), m_borderThickness, border->widthPercent->wrappedValue()};
    }
    // A widget holds one layout at a time, so an earlier one has to go first; on the first run
    // this deletes null, which does nothing.
    delete layout();
    new ComponentFrameLayout(
        this, frame, m_contentView, m_borderView, [this](int width) { return contentHeightForWidth(width); },
        [this] {
            applyBorderColor();
            contentViewDidLayout();
        });
}

void FramedView::updateContent(const std::optional<std::string>&) {}

void FramedView::applyBorderColor() {
    auto* line = static_cast<BorderLineView*>(m_borderView);
    const auto border = componentItem().border->wrappedValue();
    if (!line || !border) {
        return;
    }
    // Read anew on each call, so placeholders in the colour get the values of the moment.
    const auto fillers = m_configuration.fillers();
    std::optional<QColor> color;
    if (const auto colorItem = border->color->wrappedValue(fillers)) {
        color = Color(*colorItem, fillers).forCurrentAppearance();
    }
    line->setColor(color.value_or(systemColor(SystemColor::gray)));
}

bool FramedView::event(QEvent* event) {
    const bool handled = ComponentView::event(event);
    if (event->type() == Appearance::changeEventType()) {
        applyBorderColor();
    }
    return handled;
}

} // namespace vestril::app::ComponentViews

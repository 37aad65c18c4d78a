/*
 * Keeps a column of component views in step with their conditions and animates the difference. At
 * setup the conditions are evaluated once and the resulting views are laid out without animation;
 * afterwards a variable change reaches reloadInterface through the relay and the main queue. Such
 * a pass compares the conditions with the slots in m_componentViews, fills the animator's two
 * lists, lets the leaving views go, then lays out the rest and brings in the new ones. While
 * m_animationIsRunning is set, new passes are counted and layouts are held back. setupLayout
 * creates the animator, so it must come before any pass.
 */
#include "Application/Containers/ContainerViewController.h"

#include "Application/Components/ComponentViewFactory.h"
#include "Application/Logging/Log.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/Content.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Conditions/ConditionError.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace vestril::app {

// Between the variables store, which calls it on the writer's thread, and the controller, which
// lives on the main thread: it filters the names and hands the re-evaluation to the main loop.
class ContainerViewController::Relay : public ContentObserver {
public:
    // Made on the main thread, with the controller.
    Relay(ContainerViewController& controller, std::set<std::string> names)
        : m_controller(&controller), m_names(std::move(names)) {}

    // Runs on the thread that wrote the variable, so it reads just the constant name set and
    // touches no widget. A name outside the set is dropped here and costs the main thread nothing.
    void contentDidChange(const std::string& name, const std::optional<std::string>&,
                          const std::string&) override {
        if (!m_names.contains(name))
            return;
        platform::MainQueue::shared().async(m_controller,
                                            [controller = m_controller] { controller->reloadInterface(); });
    }

private:
    // Becomes null when the controller is destroyed; the relay is shared and may live longer than
    // the controller.
    const QPointer<ContainerViewController> m_controller;
    // A copy made at construction and constant since, so the writer's thread can read it without a
    // lock.
    const std::set<std::string> m_names;
};

namespace {

// Resolved anew from the current fillers at each call. An empty result means that the component
// has no condition, which conditionHolds takes as true.
std::optional<config::ConditionExpression> conditionOf(const config::ComponentItem& component,
                                                       const CurrentConfiguration& configuration) {
    return component.item().condition->wrappedValue(configuration.fillers());
}

} // namespace

// The base class is built first and receives a copy of retrieveImage, so moving the environment
// into its member afterwards takes nothing from it. Later initialisers read m_environment and
// m_viewModel, so these must stay declared before m_store and m_componentViews. m_componentViews
// gets one null slot per configured component and keeps that size.
ContainerViewController::ContainerViewController(config::ContainerItem item, Kind kind,
                                                 MandatorySupervisor* supervisor,
                                                 CurrentConfiguration& configuration, QWidget* parent,
                                                 ContainerEnvironment environment)
    : ContainerView(parent, environment.retrieveImage, configuration), m_environment(std::move(environment)),
      m_store(m_environment.store ? *m_environment.store : ContentManager::shared()),
      m_configuration(configuration), m_kind(kind), m_viewModel(std::move(item), supervisor),
      m_componentViews(m_viewModel.item().components->rawValue().size()),
      m_contentVariables(std::make_unique<Content>(m_store)) {
    // The default maker refers to members of this controller and is itself stored in one, so the
    // references last as long as the stored function.
    if (!m_environment.makeComponentView)
        m_environment.makeComponentView =
            [&configuration = m_configuration,
             &services = m_environment.components](const config::ComponentItem& component) {
                return makeComponentView(component, configuration, services);
            };
    // Must come before the relay is made, because the relay copies the finished set.
    collectConditionVariables();
    m_relay = std::make_shared<Relay>(*this, m_componentsConditions);
}

ContainerViewController::~ContainerViewController() {
    // Released first, while the relay, the store reference and the views still exist.
    m_contentVariables.reset();
}

// Null slots are kept, so an index here is the component's position in the configuration;
// visibleViews drops them.
std::vector<ComponentView*> ContainerViewController::componentViews() const {
    std::vector<ComponentView*> views;
    for (const auto& view : m_componentViews)
        views.push_back(view.data());
    return views;
}

// Gathers names transitively: if a component's condition uses "a" and the named condition "a"
// reads "x", the set receives both "a" and "x". Without a snapshot there are no named conditions,
// and the names used directly are all that is collected.
void ContainerViewController::collectConditionVariables() {
    std::map<std::string, std::set<std::string>> namedConditions;
    if (const auto snapshot = m_configuration.snapshot()) {
        for (const auto& named : snapshot->namedConditions())
            namedConditions[named.name] = named.condition.variables();
    }
    // Depth first through the named conditions; decoding refuses cycles, and a name already in the
    // set is not expanded twice anyway.
    std::function<void(const std::string&)> add = [&](const std::string& name) {
        if (!m_componentsConditions.insert(name).second)
            return;
        if (const auto named = namedConditions.find(name); named != namedConditions.end()) {
            for (const auto& variable : named->second)
                add(variable);
        }
    };
    // Without any condition the set stays empty, so the relay drops every change and the container
    // is not re-evaluated.
    bool anyCondition = false;
    for (const auto& component : m_viewModel.item().components->rawValue()) {
        if (const auto condition = conditionOf(component, m_configuration)) {
            anyCondition = true;
            for (const auto& name : condition->variables())
                add(name);
        }
    }
    // Every condition is evaluated after all the named ones, and one that fails fails them all:
    // a condition that names none of them still changes with what they read.
    if (anyCondition) {
        for (const auto& [name, variables] : namedConditions)
            add(name);
    }
}

void ContainerViewController::setupView() {
    const auto fillers = m_configuration.fillers();
    const auto& item = m_viewModel.item();
    auto border = BorderDrawing::noBorder();
    // In a slide the frame is drawn even when no colour is configured; the empty colour then
    // selects the default one. The other kinds get no frame.
    if (m_kind == Kind::inSlide) {
        const auto color = item.borderColor->wrappedValue(fillers);
        border = BorderDrawing::border(color ? std::optional<Color>(Color(*color, fillers)) : std::nullopt);
    }
    setAppearance(std::move(border), m_kind == Kind::inSidebar ? Background::noColor : Background::container,
                  item.backgroundImage->wrappedValue(fillers));

    if (m_kind == Kind::inMenuBarSlide) {
        // The popover's material behind the components.
        m_visualEffectView = new QWidget(this);
        // Makes Qt fill the widget with the palette's Window colour, which is set just below.
        m_visualEffectView->setAutoFillBackground(true);
        QPalette palette = m_visualEffectView->palette();
        QColor material = systemColor(SystemColor::windowBackground);
        material.setAlphaF(0.85f);
        palette.setColor(QPalette::Window, material);
        m_visualEffectView->setPalette(palette);
        // The backdrop covers the whole container, so it must let mouse events through. It is
        // lowered beneath its siblings, and component views made later are stacked above it;
        // layoutComponentViews gives it its size.
        m_visualEffectView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_visualEffectView->lower();
    }
}

// The first pass finds all slots null, so it can only add views, and these appear without
// animation.
void ContainerViewController::setupLayout() {
    m_viewManagementAnimator.emplace(*this);
    buildComponentViews();
    for (auto* view : m_viewManagementAnimator->viewsToInsert)
        view->show();
    layoutComponentViews();
    // Observing starts after the animator exists and the first layout is done, since
    // reloadInterface relies on both. The observer is set before subscribing, so the subscription
    // has its receiver from the start.
    m_contentVariables->setObserver(m_relay);
    m_contentVariables->subscribe();
}

int ContainerViewController::inset() const {
    return m_kind == Kind::inSlide ? 0 : sideInset;
}

bool ContainerViewController::conditionHolds(const config::ComponentItem& component) const {
    const auto condition = conditionOf(component, m_configuration);
    if (!condition)
        return true;
    try {
        return evaluateCondition(condition->condition(), m_store, m_configuration);
    } catch (const config::ConditionError& error) {
        log().warning("Unable to evaluate the expression " + condition->text() + ". " + error.message());
    } catch (const std::exception& error) {
        log().warning("Unable to evaluate the expression " + condition->text() + ". " + error.what());
    }
    return false;
}

// Decides what one slot holds next. A view whose condition fails is queued for removal and the
// slot becomes null; a view whose condition holds is kept, with its state; an empty slot whose
// condition holds gets a new view. Removal is only queued here: the widget stays a child until
// removeViews.
ComponentView* ContainerViewController::insertOrRemove(ComponentView* componentView,
                                                       const config::ComponentItem& component,
                                                       std::size_t index) {
    if (!conditionHolds(component)) {
        if (componentView)
            m_viewManagementAnimator->viewsToRemove.push_back(componentView);
        return nullptr;
    }
    if (componentView)
        return componentView;
    ComponentView* made = m_environment.makeComponentView(component).release();
    // The slot stays null, so the maker is asked again at the next pass in which the condition
    // holds.
    if (!made)
        return nullptr;
    made->setObjectName(QStringLiteral("component-%1").arg(index));
    // In the tree at once, so the container owns it; it shows when it is inserted.
    made->hide();
    // A child hidden explicitly is not shown along with its parent, so the view waits for the
    // show() in setupLayout or insertComponentViews.
    made->setParent(this);
    m_viewManagementAnimator->viewsToInsert.push_back(made);
    return made;
}

void ContainerViewController::buildComponentViews() {
    // The lists still hold the previous pass's pointers, and views removed then may already be
    // deleted.
    m_viewManagementAnimator->viewsToRemove.clear();
    m_viewManagementAnimator->viewsToInsert.clear();
    const auto& components = m_viewModel.item().components->rawValue();
    for (std::size_t index = 0; index < components.size(); ++index) {
        ComponentView* view = insertOrRemove(m_componentViews[index].data(), components[index], index);
        // The cast gives null for an empty slot as well as for a view that is not supervised. A
        // kept view already has its supervisor and is not given it again.
        if (auto* element = dynamic_cast<MandatorySupervised*>(view);
            element && !element->mandatorySupervisor())
            element->setMandatorySupervisor(&m_viewModel);
        // A leaving view loses its slot before its animation starts, so layouts and size hints
        // ignore it from here on.
        m_componentViews[index] = view;
    }
    // A view on its way out no longer counts for the container's validity: the user cannot see
    // or fix it.
    for (auto* view : m_viewManagementAnimator->viewsToRemove) {
        if (auto* element = dynamic_cast<MandatorySupervised*>(view))
            m_viewModel.mandatoryElementWasRemoved(element->mandatoryIdentifier());
    }
}

// Must run on the main thread, after setupLayout. Removals finish before anything else moves:
// their completion deletes the old views and then calls insertComponentViews, which is called
// directly when nothing leaves.
void ContainerViewController::reloadInterface() {
    if (const auto windows = QApplication::topLevelWidgets(); !windows.isEmpty()) {
        // There is no active window while another application is in front; the first top-level
        // widget stands in.
        QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow() : windows.first();
        if (auto* focused = window->focusWidget())
            focused->clearFocus();
    }
    // The animator is still using its two lists, which a new pass would clear.
    if (m_animationIsRunning) {
        ++m_reloadInterfaceNeededCount;
        return;
    }
    buildComponentViews();
    if (!m_viewManagementAnimator->viewsToRemove.empty()) {
        m_animationIsRunning = true;
        m_viewManagementAnimator->animateRemovals([this] {
            removeViews(m_viewManagementAnimator->viewsToRemove);
            // Lowered before the call because insertComponentViews raises it again for its own
            // animation. viewsToRemove is still filled at that point, which is how that method
            // knows that the remaining views have to move.
            m_animationIsRunning = false;
            insertComponentViews();
        });
        return;
    }
    insertComponentViews();
}

void ContainerViewController::removeViews(const std::vector<QWidget*>& views) {
    for (auto* view : views) {
        view->hide();
        view->setParent(nullptr);
        // Deletion waits for the event loop, so handlers of the view that are still on the call
        // stack can return.
        view->deleteLater();
    }
}

void ContainerViewController::insertComponentViews() {
    auto& animator = *m_viewManagementAnimator;
    // Recorded before the layout below overwrites the geometries. If a view 40 high has left the
    // top, the next one is recorded at y 40 and laid out at y 0, and the animator moves it between
    // the two. Entering views have no earlier place and are left out.
    std::vector<std::pair<QWidget*, QRect>> previousFrames;
    for (auto* view : visibleViews()) {
        if (std::find(animator.viewsToInsert.begin(), animator.viewsToInsert.end(), view) ==
            animator.viewsToInsert.end())
            previousFrames.emplace_back(view, view->geometry());
    }
    for (auto* view : animator.viewsToInsert)
        view->show();
    layoutComponentViews();
    updateGeometry();
    // Nothing entered or left, so the views are already in place and there is nothing to animate.
    if (animator.viewsToInsert.empty() && animator.viewsToRemove.empty())
        return;
    m_animationIsRunning = true;
    animator.animate(previousFrames, [this] {
        m_animationIsRunning = false;
        // Takes one counted request; the pass it starts may raise the flag again, and the others
        // wait for that animation to end.
        if (m_reloadInterfaceNeededCount > 0) {
            --m_reloadInterfaceNeededCount;
            reloadInterface();
        }
    });
}

std::vector<ComponentView*> ContainerViewController::visibleViews() const {
    std::vector<ComponentView*> views;
    for (const auto& view : m_componentViews) {
        if (view)
            views.push_back(view.data());
    }
    return views;
}

namespace {

// The heights of the filling views out of the free height: in proportion to what each needs,
// never below its least height (a view held there gives its share to the others).
std::vector<int> shareFreeHeight(int freeHeight, const std::vector<int>& least,
                                 const std::vector<int>& needs) {
    const std::size_t count = least.size();
    std::vector<int> heights(count, 0);
    std::vector<bool> held(count, false);
    // Each repeated pass holds at least one more view, so the loop ends. With 300 free, least {50,
    // 200} and needs {300, 200}, the first pass gives 180 and 120; the second view is held at 200,
    // and the next pass gives the first view the remaining 100.
    for (bool changed = true; changed;) {
        changed = false;
        int remaining = freeHeight;
        double weights = 0;
        for (std::size_t index = 0; index < count; ++index) {
            if (held[index])
                remaining -= least[index];
            else
                weights += std::max(needs[index], 0);
        }
        // A view that reaches the division below is itself counted here, so the divisor is at
        // least 1.
        std::size_t open = 0;
        for (std::size_t index = 0; index < count; ++index)
            open += held[index] ? 0 : 1;
        for (std::size_t index = 0; index < count; ++index) {
            if (held[index]) {
                heights[index] = least[index];
                continue;
            }
            // Views that need nothing in particular share equally.
            const double share =
                weights > 0 ? std::max(needs[index], 0) / weights : 1.0 / static_cast<double>(open);
            // Rounded down, so a few pixels may stay free: 100 shared equally by three views gives
            // 33 each. When the held views use up everything, the rest come out at 0 and are then
            // held at their least height.
            heights[index] = static_cast<int>(std::max(0, remaining) * share);
            if (heights[index] < least[index]) {
                held[index] = true;
                changed = true;
            }
        }
    }
    return heights;
}

} // namespace

// Stacks the views from the top: fixed heights first, then shrinking if room is short, then the
// rest shared among the filling views. The result has one rectangle per view, in the same order.
std::vector<QRect> ContainerViewController::framesFor(const std::vector<ComponentView*>& views,
                                                      const QSize& size) const {
    const int left = inset();
    const int width = std::max(size.width() - 2 * left, 0);
    std::vector<int> heights;
    std::vector<int> least;
    std::vector<int> needs;
    int fixedHeight = 0;
    for (auto* view : views) {
        int height = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
        if (view->shouldFillSpace()) {
            const int minimum = std::max({view->minimumHeight(), view->minimumSizeHint().height(), 0});
            least.push_back(minimum);
            needs.push_back(std::max(height, minimum));
            // Marks a filling view, whose height comes from the shares later; the tests for
            // heights above 0 skip it.
            heights.push_back(-1);
            continue;
        }
        height = std::max({height, view->minimumHeight(), 0});
        heights.push_back(height);
        fixedHeight += height;
    }
    // Short of room for everything, the views that may be lower give up what is missing, in
    // proportion to their heights.
    const int leastFilling = std::accumulate(least.begin(), least.end(), 0);
    int shrinkable = 0;
    for (std::size_t index = 0; index < views.size(); ++index) {
        if (heights[index] > 0 && views[index]->shrinksToFit())
            shrinkable += heights[index];
    }
    const int missing = fixedHeight + leastFilling - size.height();
    if (missing > 0 && shrinkable > 0) {
        // With shrinkable views of 100 and 300 in a height of 300, 100 is missing out of 400, so
        // 0.75 is kept and they become 75 and 225. If more is missing than they have, they go down
        // to 0.
        const double kept = std::max(0.0, 1.0 - static_cast<double>(missing) / shrinkable);
        for (std::size_t index = 0; index < views.size(); ++index) {
            if (heights[index] > 0 && views[index]->shrinksToFit()) {
                const int lower = static_cast<int>(std::floor(heights[index] * kept));
                fixedHeight -= heights[index] - lower;
                heights[index] = lower;
            }
        }
    }
    // The free height is not allowed below 0; the filling views then get their least heights and
    // the column runs past the bottom.
    const std::vector<int> shares = shareFreeHeight(std::max(size.height() - fixedHeight, 0), least, needs);
    std::vector<QRect> frames;
    int top = 0;
    std::size_t filling = 0;
    for (std::size_t index = 0; index < views.size(); ++index) {
        const int height = heights[index] < 0 ? shares[filling++] : heights[index];
        frames.emplace_back(left, top, width, height);
        top += height;
    }
    return frames;
}

// Places entering views too, so they have their final geometry before the animator takes their
// pictures.
void ContainerViewController::layoutComponentViews() {
    if (m_visualEffectView)
        m_visualEffectView->setGeometry(rect());
    const auto views = visibleViews();
    const auto frames = framesFor(views, size());
    for (std::size_t index = 0; index < views.size(); ++index)
        views[index]->setGeometry(frames[index]);
    raiseFrame();
}

void ContainerViewController::resizeEvent(QResizeEvent* event) {
    ContainerView::resizeEvent(event);
    // During an animation the animator sets the geometries, and a layout here would make the views
    // jump to their end places.
    if (!m_animationIsRunning)
        layoutComponentViews();
}

bool ContainerViewController::event(QEvent* event) {
    // A component view whose size hint changed asks its parent for a new layout.
    if (event->type() == QEvent::LayoutRequest && isViewLoaded() && !m_animationIsRunning) {
        layoutComponentViews();
        // The container's own hint is derived from its components, so the change is passed on to
        // whatever lays out the container.
        updateGeometry();
    }
    return ContainerView::event(event);
}

// A filling view counts with its minimum alone, as it takes spare room when there is some: a fixed
// view of 40 and a filling one with a minimum of 60 ask for 100. Heights that depend on the width
// use the container's current width, so the hint can change with it.
QSize ContainerViewController::sizeHint() const {
    int width = 0;
    int height = 0;
    for (auto* view : visibleViews()) {
        width = std::max(width, view->sizeHint().width());
        height += view->shouldFillSpace()
                      ? std::max(view->minimumSizeHint().height(), 0)
                      : std::max(view->hasHeightForWidth()
                                     ? view->heightForWidth(std::max(this->width() - 2 * inset(), 0))
                                     : view->sizeHint().height(),
                                 0);
    }
    return {width + 2 * inset(), height};
}

// No least height is asked for, so the container can be squeezed; framesFor then lowers the views
// that shrink.
QSize ContainerViewController::minimumSizeHint() const {
    return {2 * inset(), 0};
}

} // namespace vestril::app

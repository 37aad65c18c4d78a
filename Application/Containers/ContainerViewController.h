#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/Components/ComponentView.h"
#include "Application/Containers/ContainerView.h"
#include "Application/Containers/ContainerViewManagementAnimator.h"
#include "Application/Containers/ContainerViewModel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QVBoxLayout;

namespace vestril::config {
class ComponentItem;
}

namespace vestril::app {

class ContentManager;
class Content;

// What a container builds with besides its configuration; the maker and the store left empty take
// the application's own.
struct ContainerEnvironment {
    // A new view for one component, not yet in any view tree; null for a kind without a view.
    // The component-view factory with the services below by default.
    std::function<std::unique_ptr<ComponentView>(const config::ComponentItem&)> makeComponentView;
    ComponentServices components;
    ContentManager* store = nullptr;
    ContainerView::ImageRetrieval retrieveImage;
};

// One configured container: a column of the views of its components whose conditions hold, in
// configuration order, re-evaluated when a variable that one of the conditions uses changes. Views
// that leave or enter are animated; re-evaluations asked for meanwhile are counted and replayed one
// per finished animation. It supervises the mandatory component views it makes.
//
// The slide names it "container-<index>" (`setObjectName`); it names its component views
// "component-<index>" by their position in the configured list.
class ContainerViewController : public ContainerView {
public:
    // Where the container is shown.
    enum class Kind { inSlide, inSoleSlide, inMenuBarSlide, inSidebar };

    // The space between the components and the container's sides in every kind but `inSlide`.
    static constexpr int sideInset = 10;

    ContainerViewController(config::ContainerItem item, Kind kind, MandatorySupervisor* supervisor,
                            CurrentConfiguration& configuration, QWidget* parent = nullptr,
                            ContainerEnvironment environment = {});
    ~ContainerViewController() override;

    Kind kind() const { return m_kind; }
    ContainerViewModel& viewModel() { return m_viewModel; }
    const ContainerViewModel& viewModel() const { return m_viewModel; }
    // One slot per configured component; null while the component is hidden.
    std::vector<ComponentView*> componentViews() const;
    // Every variable name whose change re-evaluates the conditions.
    const std::set<std::string>& componentsConditions() const { return m_componentsConditions; }

    // Set by the slide when it is about to be shown or hidden; the container does not read it.
    bool isInVisibleSlide() const { return m_inVisibleSlide; }
    void setInVisibleSlide(bool visible) { m_inVisibleSlide = visible; }

    bool animationIsRunning() const { return m_animationIsRunning; }
    int reloadInterfaceNeededCount() const { return m_reloadInterfaceNeededCount; }

    // Re-evaluates the conditions after a variable change, with animations.
    void reloadInterface();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setupView() override;
    void setupLayout() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Relay;

    ComponentView* insertOrRemove(ComponentView* componentView, const config::ComponentItem& component,
                                  std::size_t index);
    void buildComponentViews();
    void layoutComponentViews();
    void insertComponentViews();
    void removeViews(const std::vector<QWidget*>& views);
    std::vector<ComponentView*> visibleViews() const;
    std::vector<QRect> framesFor(const std::vector<ComponentView*>& views, const QSize& size) const;
    int inset() const;
    // The condition holds; one that cannot be evaluated is logged and taken as false.
    bool conditionHolds(const config::ComponentItem& component) const;
    void collectConditionVariables();

    ContainerEnvironment m_environment;
    ContentManager& m_store;
    CurrentConfiguration& m_configuration;
    Kind m_kind;
    ContainerViewModel m_viewModel;
    std::set<std::string> m_componentsConditions;
    std::vector<QPointer<ComponentView>> m_componentViews;
    std::optional<ContainerViewManagementAnimator> m_viewManagementAnimator;
    int m_reloadInterfaceNeededCount = 0;
    bool m_animationIsRunning = false;
    bool m_inVisibleSlide = false;
    QWidget* m_visualEffectView = nullptr;
    std::shared_ptr<Relay> m_relay;
    std::unique_ptr<Content> m_contentVariables;
};

} // namespace vestril::app

#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/Core/NotificationObserver.h"
#include "Application/Monitoring/MonitoringSimulation.h"
#include "Application/Root/MainMenu.h"
#include "Application/UI/AbstractViewController.h"
#include "Configuration/Components/ContainerItem.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vestril::app {

class ContentViewController;
class CurrentConfiguration;
class ContentViewModelTerminationDelegate;
class NotificationCenter;

// The root of the window (and of the menu-bar popover): the slides, the navigation bar under them
// and, when the configuration has a "SideContainer", a container along the right edge. It keeps a
// "Simple" window on top when asked, shows the alerts of a refused quit, wires the Admin menu's
// two reloads and performs them.
class VestrilViewController : public AbstractViewController {
public:
    // A side container: its view, and what lets its mandatory elements hold quitting back.
    struct SideContainer {
        QWidget* view = nullptr;
        std::shared_ptr<ContentViewModelTerminationDelegate> supervisor;
    };

    // How the children are made and what the controller talks to: by default the children read the
    // given configuration, post to and follow the given center, and their components get the given
    // services.
    struct Dependencies {
        Dependencies(CurrentConfiguration& configuration, NotificationCenter& center,
                     const ComponentServices& components);
        CurrentConfiguration* configuration;
        // Where the refusals of the quit gate are heard.
        NotificationCenter* notificationCenter;
        std::function<ContentViewController*()> makeContent;
        std::function<QWidget*()> makeNavigation;
        // The container of that item, in the side bar or (the placeholder) as in a slide.
        std::function<SideContainer(const config::ContainerItem&, bool inSidebar)> makeSideContainer;
        // Re-reads the configuration file, resetting the variables or not; none takes no file.
        std::function<bool(bool resettingVariables)> reloadConfiguration;
        MenuSource menu;
        // The demonstration mode the Admin menu drives: the application's monitor manager; none
        // leaves the menu's simulation items saying that monitoring does not run.
        MonitoringSimulation::Source monitoringSimulation;
    };

    explicit VestrilViewController(Dependencies dependencies, QWidget* parent = nullptr);
    ~VestrilViewController() override;

    // True in "MenuBar" or when "Navigation" / "IsHidden" is.
    static bool isNavigationHidden(CurrentConfiguration& configuration);

    ContentViewController& contentViewController() const { return *m_content; }
    QWidget& navigationView() const { return *m_navigation; }
    QWidget& sideContainerView() const { return *m_sideContainer.view; }

    // The Admin menu's actions: re-read the file (resetting the variables or keeping them), then
    // rebuild the interface from it.
    void reloadInterfaceResetingVariables() { reloadInterface(true); }
    void reloadInterfaceSavingVariables() { reloadInterface(false); }
    void reloadInterface(bool resetingVariables);
    // Shows or hides the navigation bar and the side container as the configuration now says,
    // lays them out again and rebuilds the slides.
    void reloadInterface();

protected:
    void setupView() override;
    void setupLayout() override;
    void viewDidAppear() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupObservers();
    void showAlert(const QString& text);
    void configureReloadInterfaceMenuItem();
    void configureReloadInterfaceSavingVariablesMenuItem();
    std::optional<double> sideContainerWidth() const;
    bool hasSideContainer() const;
    void place();

    Dependencies m_dependencies;
    std::vector<NotificationObserver> m_observers;
    ContentViewController* m_content;
    QWidget* m_navigation;
    SideContainer m_sideContainer;
    std::shared_ptr<ContentViewModelTerminationDelegate> m_sideContainerSupervisor;
    // Each laid-out view: whether the current case uses it.
    bool m_showsNavigation = false;
    bool m_showsSideContainer = false;
};

} // namespace vestril::app

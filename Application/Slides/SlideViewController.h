#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/UI/AbstractViewController.h"
#include "Configuration/Components/ContainerItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace vestril::app {

class CurrentConfiguration;

class SlideViewModel;

// One slide: its containers side by side ("container-<index>"), sharing the width as the slide's
// container composition says, with a margin and gaps of 15 points in the main window and none in
// a window of its own or the menu-bar popover.
class SlideViewController : public AbstractViewController {
public:
    // `standard`: a slide of the main window; `sole`: the slide of a window an action opened;
    // `menuBarSole`: the slide of the menu-bar popover.
    enum class Kind { standard, sole, menuBarSole };

    // The view of one container of the slide, made for its item with the slide's model as the
    // supervisor of the container's mandatory elements.
    struct Container {
        QWidget* view = nullptr;
        // Tells the container whether it is on screen, and has its media paused when it leaves.
        std::function<void(bool visible)> setVisible;
    };
    using ContainerFactory = std::function<Container(const config::ContainerItem&, Kind, SlideViewModel&)>;

    SlideViewController(std::shared_ptr<SlideViewModel> viewModel, Kind kind, QWidget* parent,
                        ContainerFactory makeContainer);
    ~SlideViewController() override;

    // Containers that read their values from that configuration, their components given those
    // services.
    static ContainerFactory defaultContainerFactory(CurrentConfiguration& configuration,
                                                    ComponentServices services);

    Kind kind() const { return m_kind; }
    SlideViewModel& viewModel() const { return *m_viewModel; }
    const std::vector<QWidget*>& containerViews() const { return m_containerViews; }

    // The slide comes on screen: its model reports the slide's validity from now on, once at once
    // without a log line, and its containers are told they are visible. The main window's slides
    // are told by the content view controller; the slide of a window of its own comes and goes with
    // its window.
    void viewWillAppear();
    // It leaves: its model stops reporting, its containers are hidden and their media paused.
    void viewWillDisappear();

protected:
    void setupView() override;
    void setupLayout() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double spacing() const;

    std::shared_ptr<SlideViewModel> m_viewModel;
    Kind m_kind;
    ContainerFactory m_makeContainer;
    std::vector<Container> m_containers;
    std::vector<QWidget*> m_containerViews;
    std::vector<double> m_weights;
};

} // namespace vestril::app

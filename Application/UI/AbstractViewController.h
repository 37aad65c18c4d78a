#pragma once

#include "Application/UI/ModeAdaptiveView.h"

namespace vestril::app {

// The base of the view controllers that build their views in code. Here a view controller is its
// own view: a mode-adaptive view whose contents are made once, by `loadView()`, in two steps that
// subclasses override: `setupView()` (the child views) then `setupLayout()` (their placement).
// Virtual calls cannot run from a constructor, so the creator, or the first `view()`, loads it.
class AbstractViewController : public ModeAdaptiveView {
public:
    explicit AbstractViewController(QWidget* parent = nullptr);

    // Loads the view on first use and returns it.
    QWidget* view();
    bool isViewLoaded() const { return m_viewLoaded; }
    // Makes the contents, once; later calls do nothing.
    void loadView();

protected:
    virtual void setupView() {}
    virtual void setupLayout() {}
    // Called each time the view comes on screen, after it is loaded.
    virtual void viewDidAppear() {}

    void showEvent(QShowEvent* event) override;

private:
    bool m_viewLoaded = false;
};

} // namespace vestril::app

#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/Slides/ContentViewModel.h"
#include "Application/UI/AbstractViewController.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QVariantAnimation;

namespace vestril::app {

class SlideViewController;

// Holds one slide view controller per slide ("slide-<index>"), shows the selected one and slides
// between them. Every slide, with its containers and components, is built when the view loads;
// a move only swaps views that exist.
class ContentViewController : public AbstractViewController, public ContentViewControllerProtocol {
public:
    // The animation of a move between two slides.
    static constexpr int transitionMilliseconds = 250;

    // The slides' models post to the model's notification center; their components get those
    // services.
    ContentViewController(ContentViewModel::Dependencies dependencies, ComponentServices components,
                          QWidget* parent = nullptr);
    ~ContentViewController() override;

    ContentViewModel& viewModel() const { return *m_viewModel; }
    std::int64_t currentSlideIndex() const { return m_currentSlideIndex; }
    // The slides in order; the index is the slide's.
    const std::vector<SlideViewController*>& slideViewControllers() const { return m_slides; }

    // Schedules the move on the main queue.
    void selectedSlideDidChange(std::int64_t from, std::int64_t to) override;
    void showInvalidMandatoryElementsOfSlideOnScreen() override;

    // The animated move between two slides, drawn from pictures of both; the slide arrived at is
    // shown when the move ends. Nothing when they are the same.
    void transition(std::int64_t from, std::int64_t to);

    // After an interface reload: every slide is built anew from the configuration and the selected
    // one shown.
    void reloadSlides();

protected:
    void setupView() override;
    void setupLayout() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Transition {
        std::int64_t from;
        std::int64_t to;
        QPointer<SlideViewController> leaving;
        QPointer<SlideViewController> coming;
        QPointer<QWidget> picture;
        QPointer<QVariantAnimation> animation;
    };

    SlideViewController* slideAt(std::int64_t index) const;
    // Ends the running move: the picture goes, the slide it was going to is shown where it stays.
    void finishTransition();

    NotificationCenter& m_center;
    const ComponentServices m_components;
    std::shared_ptr<ContentViewModel> m_viewModel;
    std::int64_t m_currentSlideIndex = 0;
    std::vector<SlideViewController*> m_slides;
    std::unique_ptr<Transition> m_transition;
    bool m_transitioning = false;
};

} // namespace vestril::app

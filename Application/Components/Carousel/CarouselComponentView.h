#pragma once

#include "Application/Components/Carousel/CarouselControls.h"
#include "Application/Components/Carousel/CarouselSelection.h"
#include "Application/Components/ComponentServices.h"
#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/CarouselComponent.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QVariantAnimation;

namespace vestril::config {
class ComponentItem;
}

namespace vestril::app {

class CarouselView;

// What a carousel is built with besides its item.
struct CarouselOptions {
    // Builds the view of one page's component; the component-view factory by default.
    std::function<std::unique_ptr<ComponentView>(const config::ComponentItem&)> makePage;
    // The interval of the automatic advance for a "ScrollDelay" in seconds.
    std::function<std::chrono::milliseconds(double seconds)> interval;

    // The pages' views are made with that configuration and those services.
    static CarouselOptions defaults(const CurrentConfiguration& configuration, ComponentServices services);
};

namespace ComponentViews {

// Texts, images and videos shown one page at a time in a horizontal row, changed with the
// backward and forward buttons, the page indicators, a horizontal scroll, or automatically every
// "ScrollDelay" seconds (wrapping to the first page). Other kinds of component are left out. A
// video page leaves its clicks to the carousel: a square over its centre plays and pauses it, and
// nothing else does (the carousel pauses none of its videos when its slide goes).
class Carousel : public Base<config::CarouselComponent> {
public:
    // Room for the indicator row below the page row.
    static constexpr double extraHeight = 50.0;

    Carousel(config::CarouselComponent item, const CurrentConfiguration& configuration,
             const ComponentServices& services);
    Carousel(config::CarouselComponent item, ContentManager& store, const CurrentConfiguration& configuration,
             CarouselOptions options);
    ~Carousel() override;

    bool shouldFillSpace() const override { return true; }

    CarouselView* carouselView() const { return m_carouselView; }

protected:
    void setupView() override;
    void setupLayout() override;
    // A variable change never rebuilds the pages; each page refreshes itself.
    void updateContent(const std::optional<std::string>&) override {}

private:
    CarouselOptions m_options;
    CarouselView* m_carouselView = nullptr;
};

} // namespace ComponentViews

// The carousel's own view ("carousel"): the page row, the buttons laid over it and the indicator
// row below it. It owns the pages.
class CarouselView : public QWidget {
public:
    struct Settings {
        bool alwaysShowNavigationButtons = false;
        bool alwaysShowPageIndicators = false;
        double height = 300.0;
        double cornerRadius = 30.0;
        std::optional<std::chrono::milliseconds> scrollDelay;
        std::int64_t defaultIndex = 0;
    };

    static constexpr int sideInset = 32;
    static constexpr int pageSpacing = 8;
    static constexpr int stackSpacing = 5;

    CarouselView(std::vector<std::unique_ptr<ComponentView>> pages, Settings settings,
                 QWidget* parent = nullptr);
    ~CarouselView() override;

    const CarouselSelection& selection() const { return m_selection; }
    std::size_t pageCount() const { return m_pages.size(); }
    ComponentView* page(std::size_t index) const { return m_pages.at(index); }
    // The play and pause square over a video page whose controls show; null for other pages.
    CarouselPlaybackTarget* playbackTarget(std::size_t index) const { return m_playbackTargets.at(index); }
    QWidget* pageRow() const { return m_pageRow; }
    CarouselNavigationButton* backwardButton() const { return m_backward; }
    CarouselNavigationButton* forwardButton() const { return m_forward; }
    // Null with fewer than two pages.
    CarouselPageIndicators* pageIndicators() const { return m_indicators; }
    bool showNavigationButtons() const { return m_showNavigationButtons; }
    bool showPageIndicators() const { return m_showPageIndicators; }
    bool isAdvancing() const;

    // Selects a page, moving the row there with the animation.
    void select(std::size_t index, CarouselAnimation animation);
    // The pointer entered (true) or left the carousel.
    void setHovered(bool inside);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    CarouselPlaybackTarget* makePlaybackTarget(ComponentView& page, std::size_t index);
    void placeViews();
    void placePages();
    void refreshControls();
    double offsetOf(std::size_t index) const;

    Settings m_settings;
    std::vector<ComponentView*> m_pages;
    std::vector<CarouselPlaybackTarget*> m_playbackTargets;
    CarouselSelection m_selection;
    QWidget* m_pageRow = nullptr;
    CarouselNavigationButton* m_backward = nullptr;
    CarouselNavigationButton* m_forward = nullptr;
    CarouselPageIndicators* m_indicators = nullptr;
    QTimer* m_timer = nullptr;
    QVariantAnimation* m_animation = nullptr;
    double m_offset = 0;
    int m_wheelDelta = 0;
    bool m_showNavigationButtons = false;
    bool m_showPageIndicators = false;
};

} // namespace vestril::app

#pragma once

#include "Application/Components/Carousel/CarouselSelection.h"

#include <QWidget>

#include <functional>

namespace vestril::app {

// How a change of the carousel's page is animated.
enum class CarouselAnimation { none, standard, spring };

// The carousel's way of changing its page: the new page and the animation.
using CarouselSelect = std::function<void(std::size_t index, CarouselAnimation animation)>;

// A backward or forward button laid over a side of the page row: a chevron on a rounded
// translucent background, invisible and inert on its edge page.
class CarouselNavigationButton : public QWidget {
public:
    static constexpr int buttonHeight = 80;
    static constexpr int buttonWidth = 32;

    CarouselNavigationButton(CarouselNavigationButtonDirection direction, const CarouselSelection& selection,
                             CarouselSelect select, QWidget* parent = nullptr);

    CarouselNavigationButtonDirection direction() const { return m_direction; }
    // Opacity of the chevron: 0 at the edge, 0.5 otherwise.
    double symbolOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CarouselNavigationButtonDirection m_direction;
    const CarouselSelection& m_selection;
    CarouselSelect m_select;
};

// The row of page indicators under the page row: one bar per page, the selected one opaque; a
// click on a bar selects its page. Transparent while hidden, keeping its place.
class CarouselPageIndicators : public QWidget {
public:
    static constexpr int indicatorWidth = 30;
    static constexpr int indicatorHeight = 40;
    static constexpr int barHeight = 8;
    static constexpr int spacing = 10;

    CarouselPageIndicators(const CarouselSelection& selection, CarouselSelect select,
                           QWidget* parent = nullptr);

    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    // Where indicator i lies in the row.
    QRect indicatorRect(std::size_t index) const;
    // 1 for the selected page's bar, 0.2 for the others.
    double indicatorOpacity(std::size_t index) const;
    // White in the dark appearance, black in the light one.
    static QColor barColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicators();

    const CarouselSelection& m_selection;
    CarouselSelect m_select;
    bool m_shown = false;
};

// A clear square laid over the centre of a video page whose controls show: a click there plays
// or pauses the video. The video itself takes no click in a carousel.
class CarouselPlaybackTarget : public QWidget {
public:
    static constexpr int side = 60;

    explicit CarouselPlaybackTarget(std::function<void()> toggle, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_toggle;
};

} // namespace vestril::app

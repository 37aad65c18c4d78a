/*
 * Tracks which page of a carousel is selected, keeping the index below the page count. The
 * selection starts empty and is first set by select or selectDefault; step and advance only move
 * an existing one. Step stops at either end, while advance wraps around.
 */
#include "Application/Components/Carousel/CarouselSelection.h"

#include <algorithm>

namespace vestril::app {

std::string_view rawValue(CarouselNavigationButtonDirection direction) {
    switch (direction) {
    case CarouselNavigationButtonDirection::forward:
        return "chevron.compact.forward";
    case CarouselNavigationButtonDirection::backward:
        return "chevron.compact.backward";
    }
    return {};
}

std::optional<CarouselNavigationButtonDirection> carouselNavigationButtonDirection(std::string_view text) {
    for (const auto direction :
         {CarouselNavigationButtonDirection::forward, CarouselNavigationButtonDirection::backward}) {
        if (rawValue(direction) == text) {
            return direction;
        }
    }
    return std::nullopt;
}

void CarouselSelection::select(std::size_t index) {
    if (index < m_count) {
        m_selected = index;
    }
}

void CarouselSelection::selectDefault(std::int64_t defaultIndex) {
    if (m_count == 0) {
        return;
    }
    const auto last = m_count - 1;
    // The sign is tested before the cast, since a negative number would turn into a huge unsigned
    // one and pick the last page. With 5 pages, -2 gives 0 and 7 gives 4.
    m_selected = defaultIndex < 0 ? 0 : std::min(static_cast<std::size_t>(defaultIndex), last);
}

bool CarouselSelection::isAtEdge(CarouselNavigationButtonDirection direction) const {
    if (!m_selected || m_count == 0) {
        return false;
    }
    return *m_selected == (direction == CarouselNavigationButtonDirection::backward ? 0 : m_count - 1);
}

bool CarouselSelection::step(CarouselNavigationButtonDirection direction) {
    // No selection, or at the edge: nowhere to move from or to.
    if (!m_selected || isAtEdge(direction)) {
        return false;
    }
    // The edge test above keeps the subtraction from going below 0 and the addition from passing
    // the last page.
    m_selected = direction == CarouselNavigationButtonDirection::backward ? *m_selected - 1 : *m_selected + 1;
    return true;
}

bool CarouselSelection::advance() {
    if (!m_selected) {
        return false;
    }
    // With 3 pages the index goes 0, 1, 2 and back to 0.
    m_selected = *m_selected + 1 == m_count ? 0 : *m_selected + 1;
    return true;
}

} // namespace vestril::app

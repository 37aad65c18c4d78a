#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vestril::app {

// The two page buttons of a carousel; the raw value is also the symbol the button shows.
enum class CarouselNavigationButtonDirection { forward, backward };

std::string_view rawValue(CarouselNavigationButtonDirection direction);
// Exact match of a raw value; none for any other text.
std::optional<CarouselNavigationButtonDirection> carouselNavigationButtonDirection(std::string_view text);

// The selected page of a carousel of a fixed number of pages: none until the carousel is first
// shown, then always one of the pages.
class CarouselSelection {
public:
    explicit CarouselSelection(std::size_t count) : m_count(count) {}

    std::size_t count() const { return m_count; }
    std::optional<std::size_t> selectedItem() const { return m_selected; }

    // A position past the pages changes nothing.
    void select(std::size_t index);
    // The configured first page; one past the kept pages (components of other kinds are not pages)
    // selects the last page. Nothing without pages.
    void selectDefault(std::int64_t defaultIndex);

    // Whether the selection is the button's edge page (the first for backward, the last for
    // forward); with no selection no button is at its edge.
    bool isAtEdge(CarouselNavigationButtonDirection direction) const;
    // The button's move: the previous or the next page, never past either end. Whether it moved.
    bool step(CarouselNavigationButtonDirection direction);
    // The automatic move: the next page, the first after the last. Whether it moved.
    bool advance();

private:
    std::size_t m_count;
    std::optional<std::size_t> m_selected;
};

} // namespace vestril::app

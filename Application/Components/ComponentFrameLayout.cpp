/*
 * Adapts a component's frame to Qt's layout system. Size queries take the content's size and let
 * the frame add margins and border, while setGeometry has the frame place both widgets. The
 * content and border pointers mark which widgets are still managed, and the item list holds the
 * layout items that answer size queries.
 */
#include "Application/Components/ComponentFrameLayout.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace vestril::app::ComponentViews {

ComponentFrameLayout::ComponentFrameLayout(QWidget* owner, ComponentFrame frame, QWidget* content,
                                           QWidget* border, ContentHeight contentHeight,
                                           std::function<void()> didLayout)
    : QLayout(owner), m_frame(std::move(frame)), m_content(content), m_border(border),
      m_contentHeight(std::move(contentHeight)), m_didLayout(std::move(didLayout)) {
    setContentsMargins(0, 0, 0, 0);
    // addWidget comes back through addItem, so the content becomes item 0 and the border, if there
    // is one, item 1.
    addWidget(content);
    if (border) {
        addWidget(border);
    }
}

ComponentFrameLayout::~ComponentFrameLayout() {
    // QLayout leaves deleting the items to its subclass; the widgets themselves belong to their
    // parent.
    for (auto* item : m_items) {
        delete item;
    }
}

void ComponentFrameLayout::addItem(QLayoutItem* item) {
    m_items.push_back(item);
}

QLayoutItem* ComponentFrameLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ComponentFrameLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    // The caller now owns the item. Qt also takes items out this way when a widget leaves its
    // parent, so the pointer is cleared to keep setGeometry from touching a widget that may be
    // gone.
    if (item->widget() == m_content) {
        m_content = nullptr;
    } else if (item->widget() == m_border) {
        m_border = nullptr;
    }
    return item;
}

int ComponentFrameLayout::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* ComponentFrameLayout::itemOf(const QWidget* widget) const {
    if (!widget) {
        return nullptr;
    }
    // Sizes are asked of the item instead of the widget because a widget item reports an empty
    // size while its widget is hidden.
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [widget](auto* item) { return item->widget() == widget; });
    return found == m_items.end() ? nullptr : *found;
}

int ComponentFrameLayout::contentHeight(int contentWidth) const {
    if (m_contentHeight) {
        // A callback that returns no height falls through to the content's own sizing, just as a
        // missing callback does.
        if (const auto height = m_contentHeight(contentWidth)) {
            return *height;
        }
    }
    const QLayoutItem* content = itemOf(m_content);
    if (!content) {
        return 0;
    }
    return content->hasHeightForWidth() ? content->heightForWidth(contentWidth)
                                        : content->sizeHint().height();
}

QSize ComponentFrameLayout::sizeHint() const {
    const QLayoutItem* content = itemOf(m_content);
    const int contentWidth = content ? content->sizeHint().width() : 0;
    // The height is the one the content needs at its preferred width.
    return {m_frame.widthFor(contentWidth), m_frame.heightFor(contentHeight(contentWidth))};
}

QSize ComponentFrameLayout::minimumSize() const {
    const QLayoutItem* content = itemOf(m_content);
    const QSize contentMinimum = content ? content->minimumSize() : QSize(0, 0);
    return {m_frame.widthFor(contentMinimum.width()), m_frame.heightFor(contentMinimum.height())};
}

int ComponentFrameLayout::heightForWidth(int width) const {
    // With side margins of 10, a width of 300 leaves 280 for the content; the frame then adds its
    // vertical space to the height found for 280.
    return m_frame.heightFor(contentHeight(m_frame.contentWidthIn(width)));
}

Qt::Orientations ComponentFrameLayout::expandingDirections() const {
    const QLayoutItem* content = itemOf(m_content);
    return content ? content->expandingDirections() : Qt::Orientations();
}

void ComponentFrameLayout::setGeometry(const QRect& rect) {
    // The base class records the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    const auto placement = m_frame.place(rect);
    // Placed exactly, without the size bounds a layout item would apply.
    if (m_content) {
        m_content->setGeometry(placement.content);
    }
    if (m_border) {
        m_border->setGeometry(placement.border);
    }
    if (m_didLayout) {
        // Called last, so that the callback finds both widgets already in place.
        m_didLayout();
    }
}

} // namespace vestril::app::ComponentViews

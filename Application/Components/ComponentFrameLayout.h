#pragma once

#include "Application/Components/ComponentFrame.h"

#include <QLayout>

#include <functional>
#include <optional>
#include <vector>

namespace vestril::app::ComponentViews {

// Lays out a component: its content view and its optional border line, placed by the component's
// frame. The content's height for a width comes from the content view's own layout unless the
// component gives it (content placed by hand).
class ComponentFrameLayout : public QLayout {
public:
    using ContentHeight = std::function<std::optional<int>(int contentWidth)>;

    ComponentFrameLayout(QWidget* owner, ComponentFrame frame, QWidget* content, QWidget* border,
                         ContentHeight contentHeight, std::function<void()> didLayout);
    ~ComponentFrameLayout() override;

    const ComponentFrame& frame() const { return m_frame; }

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

private:
    QLayoutItem* itemOf(const QWidget* widget) const;
    int contentHeight(int contentWidth) const;

    ComponentFrame m_frame;
    QWidget* m_content;
    QWidget* m_border;
    ContentHeight m_contentHeight;
    std::function<void()> m_didLayout;
    std::vector<QLayoutItem*> m_items;
};

} // namespace vestril::app::ComponentViews

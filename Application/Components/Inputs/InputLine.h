#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace vestril::app::ComponentViews::Input {

// The first line of an input: its label, then the kind's controls, placed so that nothing leaves
// the line. A control given a share takes that share of the line, a text field never less than
// its placeholder or 160 points, a pop-up never less than its entries; a control without one
// keeps its own width. The label takes what
// the controls leave (at most its text's width with "Fit", half the line with "Center") and wraps
// when that is too little, the line growing to its height. When even the controls do not fit,
// they shrink together.
class InputLine : public QWidget {
public:
    static constexpr int minimumFieldWidth = 160;
    static constexpr int spacing = 8;

    explicit InputLine(QWidget* parent = nullptr);

    // The label, with the share of the line it may take ("Center") or none (its text's width).
    void setLabel(QLabel* label, std::optional<double> share);
    void addControl(QWidget* control, std::optional<double> share);
    // The line's own height (none: as high as its tallest control or its label).
    void setLineHeight(std::optional<int> height);
    // Places everything again, for instance after a placeholder changed.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Control {
        QPointer<QWidget> widget;
        std::optional<double> share;
    };
    struct Widths {
        int label = 0;
        std::vector<int> controls;
    };

    Widths widthsFor(int width) const;
    int heightFor(const Widths& widths) const;
    int naturalLabelWidth() const;
    int longestWordWidth() const;
    static int leastWidthOf(const QWidget& control);

    QPointer<QLabel> m_label;
    std::optional<double> m_labelShare;
    std::vector<Control> m_controls;
    std::optional<int> m_lineHeight;
};

} // namespace vestril::app::ComponentViews::Input

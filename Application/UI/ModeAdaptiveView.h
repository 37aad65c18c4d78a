#pragma once

#include <QScrollArea>
#include <QWidget>

namespace vestril::app {

// The root view of the view controllers: it paints the window background colour of the current
// appearance, and nothing else.
class ModeAdaptiveView : public QWidget {
public:
    explicit ModeAdaptiveView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A scroll view that draws no background of its own, so what lies behind it shows through.
class NonVibrantScrollView : public QScrollArea {
public:
    explicit NonVibrantScrollView(QWidget* parent = nullptr);
};

} // namespace vestril::app

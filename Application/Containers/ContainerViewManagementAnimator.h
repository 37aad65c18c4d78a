#pragma once

#include <QRect>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QAnimationGroup;
class QWidget;

namespace vestril::app {

// Animates the component views that a re-evaluation of the conditions removes or inserts, and the
// move of the views that stay. Widgets cannot be scaled, so a leaving or entering view is shown as
// a picture of itself that scales, slides and fades in its place while the view itself is hidden.
class ContainerViewManagementAnimator {
public:
    static constexpr std::chrono::milliseconds removalDuration{200};
    static constexpr std::chrono::milliseconds insertionDuration{200};
    static constexpr std::chrono::milliseconds moveDuration{400};
    // The picture scales between the view's size and this fraction of it.
    static constexpr double scale = 0.8;

    explicit ContainerViewManagementAnimator(QWidget& parentView) : m_parentView(&parentView) {}

    QWidget& parentView() const { return *m_parentView; }

    // Views leaving and entering the container in the current re-evaluation, in configuration
    // order; filled and emptied by the container.
    std::vector<QWidget*> viewsToRemove;
    std::vector<QWidget*> viewsToInsert;

    // Adds the leaving view's disappearance to the group; the view is hidden at once, its picture
    // takes its place.
    void animateRemoval(QWidget& view, QAnimationGroup& group);
    // Adds the entering view's appearance to the group; the view shows again when it ends.
    void animateInsertion(QWidget& view, QAnimationGroup& group);

    // Every view to remove scales to 0.8, slides towards the middle and fades out; the views stay
    // hidden afterwards. The completion runs once all are done.
    void animateRemovals(std::function<void()> completion);
    // The views that stay move from the frames given to their current ones, over 0.4 seconds; then
    // every view to insert appears: it scales from 0.8, slides from the middle and fades in.
    void animate(const std::vector<std::pair<QWidget*, QRect>>& previousFrames,
                 std::function<void()> completion = {});

    // Where a leaving picture ends and an entering one starts: its left edge, in the parent.
    static int middlePosition(int parentWidth, int viewWidth);

private:
    void animateInsertions(std::function<void()> completion);

    QWidget* m_parentView;
};

} // namespace vestril::app

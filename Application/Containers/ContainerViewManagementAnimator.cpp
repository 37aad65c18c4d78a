/*
 * Animates component views in three phases: leaving views fade out, staying views move, entering
 * views fade in. Leaving and entering views are replaced by pictures of themselves, while staying
 * views have their real geometry animated. Each phase is one animation group whose end triggers
 * the next step: animateRemovals reports to its caller, and animate runs the moves and then the
 * insertions. viewsToRemove and viewsToInsert are filled by the caller, and viewsToInsert is read
 * again after the moves, so it must stay unchanged until the completion runs.
 */
#include "Application/Containers/ContainerViewManagementAnimator.h"

#include <QEasingCurve>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

namespace vestril::app {
namespace {

// A picture of a component view standing in its place while it leaves or enters: scaled from its
// top left corner, moved horizontally and faded.
class ViewPicture : public QWidget {
public:
    // The picture and the frame are taken once, here, so the view must already have its final
    // size, place and content.
    ViewPicture(QWidget& view, QWidget& parent)
        : QWidget(&parent), m_picture(view.grab()), m_frame(view.geometry()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(m_frame);
        raise();
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        show();
    }

    // Scale, left edge in the parent and opacity.
    void place(double scale, int left, double opacity) {
        // The widget keeps its full size and top edge; just the drawing inside it is scaled, so a
        // scale up to 1 is not clipped.
        m_scale = scale;
        m_opacity = opacity;
        move(left, m_frame.y());
        update();
    }

    const QRect& frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_opacity);
        const QSizeF size = QSizeF(m_frame.size()) * m_scale;
        // The source rectangle is in the pixmap's own pixels, so a picture taken on a high-density
        // screen still fits the logical target size.
        painter.drawPixmap(QRectF(QPointF(0, 0), size), m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
    QRect m_frame;
    double m_scale = 1;
    double m_opacity = 1;
};

// From `from` to `to` over the progress of the animation, linearly.
double between(double from, double to, double progress) {
    return from + (to - from) * progress;
}

// One picture's animation: progress 0 to 1, placing it at each step; the picture goes at the end.
QVariantAnimation* pictureAnimation(ViewPicture* picture, std::chrono::milliseconds duration,
                                    std::function<void(ViewPicture&, double)> place) {
    auto* animation = new QVariantAnimation;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(static_cast<int>(duration.count()));
    // With the picture as context, the connection ends when the picture is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(animation, &QVariantAnimation::valueChanged, picture,
                     [picture, place](const QVariant& value) { place(*picture, value.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, picture, [picture] { picture->deleteLater(); });
    // Applied before the first tick; otherwise an entering picture could be painted once at full
    // size and opacity.
    place(*picture, 0);
    return animation;
}

void runThen(QAnimationGroup* group, std::function<void()> completion) {
    // Connected before start(), because a group with nothing to animate finishes before start()
    // returns. The completion can therefore run within this call.
    QObject::connect(group, &QAbstractAnimation::finished, group, [completion = std::move(completion)] {
        if (completion)
            completion();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// The curve of the move: control points (0.71, 0.13) and (0.37, 0.84).
QEasingCurve moveCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // A spline easing curve has to end at (1, 1), which is the last point here.
    curve.addCubicBezierSegment(QPointF(0.71, 0.13), QPointF(0.37, 0.84), QPointF(1, 1));
    return curve;
}

} // namespace

// The left edge that centres a view drawn at 0.8 of its width: for a parent of 400 and a view of
// 300 it is 200 - 120 = 80, and the 240 wide picture leaves 80 on both sides.
int ContainerViewManagementAnimator::middlePosition(int parentWidth, int viewWidth) {
    return static_cast<int>(parentWidth * 0.5 + viewWidth * -0.4);
}

void ContainerViewManagementAnimator::animateRemoval(QWidget& view, QAnimationGroup& group) {
    auto* picture = new ViewPicture(view, *m_parentView);
    // Hidden once the picture covers it. The view itself is left for the caller to delete in the
    // completion.
    view.hide();
    const int target = middlePosition(m_parentView->width(), view.width());
    group.addAnimation(
        pictureAnimation(picture, removalDuration, [target](ViewPicture& shown, double progress) {
            // Halfway through, the picture is midway between its place and the target, at half
            // opacity.
            shown.place(between(1, scale, progress),
                        static_cast<int>(between(shown.frame().x(), target, progress)), 1 - progress);
        }));
}

void ContainerViewManagementAnimator::animateInsertion(QWidget& view, QAnimationGroup& group) {
    auto* picture = new ViewPicture(view, *m_parentView);
    const int start = middlePosition(m_parentView->width(), view.width());
    auto* animation =
        pictureAnimation(picture, insertionDuration, [start](ViewPicture& shown, double progress) {
            shown.place(between(scale, 1, progress),
                        static_cast<int>(between(start, shown.frame().x(), progress)), progress);
        });
    // The real view appears in the same signal that schedules the picture's deletion, so there is
    // no gap between the two.
    QObject::connect(animation, &QVariantAnimation::finished, &view,
                     [entering = &view] { entering->show(); });
    group.addAnimation(animation);
}

void ContainerViewManagementAnimator::animateRemovals(std::function<void()> completion) {
    // Owned by the parent view, so a running animation is deleted along with it.
    auto* group = new QParallelAnimationGroup(m_parentView);
    for (auto* view : viewsToRemove)
        animateRemoval(*view, *group);
    runThen(group, std::move(completion));
}

void ContainerViewManagementAnimator::animate(const std::vector<std::pair<QWidget*, QRect>>& previousFrames,
                                              std::function<void()> completion) {
    // The new views are in place but invisible until their turn.
    for (auto* view : viewsToInsert)
        view->hide();
    auto* moves = new QParallelAnimationGroup(m_parentView);
    // Keeps this phase at its full duration even when no view changes place.
    moves->addAnimation(new QPauseAnimation(static_cast<int>(moveDuration.count())));
    for (const auto& [view, previous] : previousFrames) {
        // The caller has already laid out the views, so the current geometry is where the move
        // ends.
        const QRect current = view->geometry();
        if (current == previous)
            continue;
        auto* move = new QPropertyAnimation(view, "geometry");
        move->setDuration(static_cast<int>(moveDuration.count()));
        move->setEasingCurve(moveCurve());
        move->setStartValue(previous);
        move->setEndValue(current);
        // Put back at once, so the view is not painted at its end place before the move begins.
        view->setGeometry(previous);
        moves->addAnimation(move);
    }
    runThen(moves, [this, completion = std::move(completion)]() mutable {
        // Started from the end of the moves, so the entering views appear once the space for them
        // is free.
        animateInsertions(std::move(completion));
    });
}

void ContainerViewManagementAnimator::animateInsertions(std::function<void()> completion) {
    auto* group = new QParallelAnimationGroup(m_parentView);
    for (auto* view : viewsToInsert)
        animateInsertion(*view, *group);
    runThen(group, std::move(completion));
}

} // namespace vestril::app

/*
 * Shows component views as a row of pages that slides sideways, moved by navigation buttons, page
 * indicators, the wheel or a timer. Moves go through select(), which updates the selection, jumps
 * or animates one horizontal offset and refreshes the controls; placePages derives the position of
 * every page from that offset. The timer and the wheel first try their move on a copy of the
 * selection, so a refused move changes nothing. Showing the widget selects a page without
 * animation and starts the timer, and hiding it stops the timer.
 */
#include "Application/Components/Carousel/CarouselComponentView.h"

#include "Application/Components/ComponentViewFactory.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Components/ComponentItem.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace vestril::app {

namespace {

constexpr int springMilliseconds = 300;
constexpr int standardMilliseconds = 350;
constexpr int wheelStep = 120;

bool isPageKind(config::ComponentItem::TypeIdentifier type) {
    using Type = config::ComponentItem::TypeIdentifier;
    return type == Type::text || type == Type::image || type == Type::video;
}

} // namespace

CarouselOptions CarouselOptions::defaults(const CurrentConfiguration& configuration,
                                          ComponentServices services) {
    CarouselOptions options;
    // The configuration is captured by reference and must outlive these options; the services are
    // kept by value.
    options.makePage = [&configuration, services = std::move(services)](const config::ComponentItem& item) {
        return makeComponentView(item, configuration, services);
    };
    options.interval = [](double seconds) {
        // Rounds to the nearest millisecond: 2.5 seconds become 2500.
        return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
    };
    return options;
}

namespace ComponentViews {

Carousel::Carousel(config::CarouselComponent item, const CurrentConfiguration& configuration,
                   const ComponentServices& services)
    : Carousel(std::move(item), ContentManager::shared(), configuration,
               CarouselOptions::defaults(configuration, services)) {}

Carousel::Carousel(config::CarouselComponent item, ContentManager& store,
                   const CurrentConfiguration& configuration, CarouselOptions options)
    : Base(std::move(item), store, configuration), m_options(std::move(options)) {}

Carousel::~Carousel() = default;

void Carousel::setupView() {
    Base::setupView();
    // Every component is built; only texts, images and videos become pages. Their conditions are
    // not evaluated: a carousel never hides a page.
    std::vector<std::unique_ptr<ComponentView>> pages;
    for (const auto& component : item().components->wrappedValue()) {
        auto view = m_options.makePage ? m_options.makePage(component) : nullptr;
        // A view of another kind is destroyed at the end of its turn of the loop.
        if (view && isPageKind(component.type())) {
            pages.push_back(std::move(view));
        }
    }
    CarouselView::Settings settings;
    settings.alwaysShowNavigationButtons = item().alwaysShowNavigationButtons->wrappedValue();
    settings.alwaysShowPageIndicators = item().alwaysShowPageIndicators->wrappedValue();
    settings.height = item().height->wrappedValue();
    settings.cornerRadius = item().cornerRadius->wrappedValue();
    settings.defaultIndex = item().defaultIndex->wrappedValue();
    if (const auto delay = item().scrollDelay->wrappedValue(); delay && m_options.interval) {
        settings.scrollDelay = m_options.interval(*delay);
    }
    m_carouselView = new CarouselView(std::move(pages), settings, contentView());
}

void Carousel::setupLayout() {
    Base::setupLayout();
    contentGuide()->addWidget(m_carouselView);
}

} // namespace ComponentViews

CarouselView::CarouselView(std::vector<std::unique_ptr<ComponentView>> pages, Settings settings,
                           QWidget* parent)
    : QWidget(parent), m_settings(settings), m_selection(pages.size()) {
    setObjectName(QStringLiteral("carousel"));
    // The configured height is that of the pages alone; the extra height makes room for what lies
    // below them.
    setFixedHeight(static_cast<int>(std::lround(m_settings.height + ComponentViews::Carousel::extraHeight)));
    setMouseTracking(true);

    m_pageRow = new QWidget(this);
    m_pageRow->setObjectName(QStringLiteral("pages"));
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // Ownership passes from the unique pointer to the Qt parent, so m_pages holds plain
        // pointers that must not be deleted separately.
        auto* page = pages[index].release();
        page->setParent(m_pageRow);
        page->setObjectName(QStringLiteral("page-%1").arg(index));
        m_pages.push_back(page);
        // Null for a page without playback, but still added, because placePages uses one index for
        // both lists.
        m_playbackTargets.push_back(makePlaybackTarget(*page, index));
    }

    const CarouselSelect selectPage = [this](std::size_t index, CarouselAnimation animation) {
        this->select(index, animation);
    };
    m_backward = new CarouselNavigationButton(CarouselNavigationButtonDirection::backward, m_selection,
                                              selectPage, this);
    m_forward = new CarouselNavigationButton(CarouselNavigationButtonDirection::forward, m_selection,
                                             selectPage, this);
    // With fewer than two pages there are no indicators, so each use of m_indicators has to check
    // for null.
    if (m_pages.size() >= 2) {
        m_indicators = new CarouselPageIndicators(m_selection, selectPage, this);
    }

    m_animation = new QVariantAnimation(this);
    // Each animation step only moves the offset and places the pages again; the selection was
    // already changed when the slide began.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        placePages();
    });

    if (m_settings.scrollDelay) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(*m_settings.scrollDelay);
        // Nothing pauses it: each tick moves on from the page selected at that moment.
        connect(m_timer, &QTimer::timeout, this, [this] {
            // Tried on a copy, since the real selection must change in select(), together with the
            // offset and the controls.
            CarouselSelection next = m_selection;
            if (next.advance()) {
                select(*next.selectedItem(), CarouselAnimation::standard);
            }
        });
    }
    // Both calls come last, as they use the buttons, and placeViews also reads the state of the
    // animation.
    refreshControls();
    placeViews();
}

CarouselView::~CarouselView() = default;

CarouselPlaybackTarget* CarouselView::makePlaybackTarget(ComponentView& page, std::size_t index) {
    // Every click on the page goes to the carousel; playback is toggled only by the square.
    if (!page.becomeCarouselPage()) {
        return nullptr;
    }
    auto* target = new CarouselPlaybackTarget(
        [guarded = QPointer<ComponentView>(&page)] {
            if (guarded) {
                guarded->toggleCarouselPlayback();
            }
        },
        m_pageRow);
    target->setObjectName(QStringLiteral("playback-%1").arg(index));
    return target;
}

bool CarouselView::isAdvancing() const {
    return m_timer && m_timer->isActive();
}

double CarouselView::offsetOf(std::size_t index) const {
    // The page width is the row without its two side insets, and never negative while the row is
    // narrow. Were the row 500 wide, the inset 50 and the spacing 10, pages would be 400 wide and
    // index 2 would have the offset 2 * 410 = 820.
    const int pageWidth = std::max(0, m_pageRow->width() - 2 * sideInset);
    return static_cast<double>(index) * (pageWidth + pageSpacing);
}

void CarouselView::select(std::size_t index, CarouselAnimation animation) {
    m_selection.select(index);
    // Read back from the selection and not taken from the argument; without a selected page there
    // is nothing to move to.
    const auto selected = m_selection.selectedItem();
    if (!selected) {
        return;
    }
    const double target = offsetOf(*selected);
    // Stopped first, or a slide still running would go on overwriting the offset. The new one
    // starts at the current offset, so an interrupted slide turns without a jump.
    m_animation->stop();
    if (animation == CarouselAnimation::none) {
        m_offset = target;
        placePages();
    } else {
        m_animation->setStartValue(m_offset);
        m_animation->setEndValue(target);
        m_animation->setDuration(animation == CarouselAnimation::spring ? springMilliseconds
                                                                        : standardMilliseconds);
        // The spring is an ease-out curve: it starts fast and slows down, without overshooting the
        // page.
        m_animation->setEasingCurve(animation == CarouselAnimation::spring ? QEasingCurve::OutCubic
                                                                           : QEasingCurve::InOutQuad);
        m_animation->start();
    }
    refreshControls();
}

void CarouselView::setHovered(bool inside) {
    // The settings win over the pointer, so leaving the widget hides only the controls not set to
    // be shown at all times.
    m_showNavigationButtons = m_settings.alwaysShowNavigationButtons || inside;
    m_showPageIndicators = m_settings.alwaysShowPageIndicators || inside;
    refreshControls();
}

void CarouselView::refreshControls() {
    m_backward->setVisible(m_showNavigationButtons);
    m_forward->setVisible(m_showNavigationButtons);
    // Repainted even if the visibility stays the same, because the selection may have changed.
    m_backward->update();
    m_forward->update();
    if (m_indicators) {
        m_indicators->setShown(m_showPageIndicators);
        m_indicators->update();
    }
}

void CarouselView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_selection.selectDefault(m_settings.defaultIndex);
    if (const auto selected = m_selection.selectedItem()) {
        // Jumps without a slide, so the widget appears with the page already in place.
        select(*selected, CarouselAnimation::none);
    }
    if (m_timer) {
        // Starting the timer begins a full interval, so the page shown first stays for the whole
        // delay.
        m_timer->start();
    }
}

void CarouselView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_timer) {
        m_timer->stop();
    }
}

void CarouselView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeViews();
}

void CarouselView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void CarouselView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void CarouselView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().x();
    // A purely vertical scroll is left to the base class, which ignores it, so that a scrolling
    // parent can take it.
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    // Small touchpad deltas are summed until they make a full wheel step. Deltas of -50, -50 and
    // -40 reach -140 on the third event, which moves one page forward.
    m_wheelDelta += delta;
    if (std::abs(m_wheelDelta) < wheelStep) {
        return;
    }
    const auto direction = m_wheelDelta < 0 ? CarouselNavigationButtonDirection::forward
                                            : CarouselNavigationButtonDirection::backward;
    // The remainder is dropped and a single event moves at most one page, however large its delta.
    // The sum is used up even when there is no page to go to.
    m_wheelDelta = 0;
    CarouselSelection next = m_selection;
    if (next.step(direction)) {
        select(*next.selectedItem(), CarouselAnimation::standard);
    }
}

void CarouselView::placeViews() {
    const int rowHeight = static_cast<int>(std::lround(m_settings.height));
    m_pageRow->setGeometry(0, 0, width(), rowHeight);
    const int buttonTop = (rowHeight - CarouselNavigationButton::buttonHeight) / 2;
    m_backward->move(0, buttonTop);
    m_forward->move(width() - CarouselNavigationButton::buttonWidth, buttonTop);
    // The buttons overlap the page row, which spans the whole width, so they are raised above it.
    m_backward->raise();
    m_forward->raise();
    if (m_indicators) {
        m_indicators->setGeometry(0, rowHeight + stackSpacing, width(),
                                  CarouselPageIndicators::indicatorHeight);
    }
    // The page width follows the widget's, so the offset of a resting page must be computed again
    // after a resize. A running slide keeps control of the offset, as its next step would
    // overwrite it anyway.
    if (m_animation->state() != QAbstractAnimation::Running) {
        m_offset = offsetOf(m_selection.selectedItem().value_or(0));
    }
    placePages();
}

void CarouselView::placePages() {
    const int pageWidth = std::max(0, m_pageRow->width() - 2 * sideInset);
    const int pageHeight = m_pageRow->height();
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        auto* page = m_pages[index];
        // The selected page rests at the side inset, with its neighbours showing at the edges.
        // Were the row 500 wide, the inset 50, the spacing 10 and the offset 820, page 2 would lie
        // at 50, page 1 at -360 and page 3 at 460, showing 40 of its width.
        const double x = sideInset + static_cast<double>(index) * (pageWidth + pageSpacing) - m_offset;
        const QRect frame(static_cast<int>(std::lround(x)), 0, pageWidth, pageHeight);
        // The rounded mask depends on the size alone, so a slide, which only moves pages, does not
        // rebuild it at every step. The check must come before setGeometry, which makes the sizes
        // equal.
        if (page->size() != frame.size()) {
            QPainterPath corners;
            corners.addRoundedRect(QRectF(0, 0, pageWidth, pageHeight), m_settings.cornerRadius,
                                   m_settings.cornerRadius);
            page->setMask(QRegion(corners.toFillPolygon().toPolygon()));
        }
        page->setGeometry(frame);
        // The square is a sibling of the page and not its child, so it has to be moved along with
        // it and raised above it.
        if (auto* target = m_playbackTargets[index]) {
            target->move(frame.x() + (frame.width() - CarouselPlaybackTarget::side) / 2,
                         frame.y() + (frame.height() - CarouselPlaybackTarget::side) / 2);
            target->raise();
        }
    }
}

} // namespace vestril::app

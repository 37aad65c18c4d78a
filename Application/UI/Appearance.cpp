#include "Application/UI/Appearance.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/UI/SystemColors.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace vestril::app {

namespace {

// Fusion, but for the menu bar's extension arrow and a video's play and pause control: Qt's own
// style reads those icons from its resources with the image format detected, which loads every image
// plugin there is to ask each one whether it knows the file. The same pictures are read here by the
// PNG reader alone.
class FusionStyle : public QProxyStyle {
public:
    explicit FusionStyle(QStyle* fusion) : QProxyStyle(fusion) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        const bool rightToLeft = option != nullptr ? option->direction == Qt::RightToLeft
                                                   : QGuiApplication::layoutDirection() == Qt::RightToLeft;
        if (icon == SP_ToolBarHorizontalExtensionButton) {
            return fromPictures(rightToLeft ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
                                            : QStringLiteral("toolbar-ext-h-%1.png"),
                                {8, 16, 32});
        }
        if (icon == SP_ToolBarVerticalExtensionButton) {
            return fromPictures(QStringLiteral("toolbar-ext-v-%1.png"), {5, 10, 20});
        }
        // A video's control. Qt asks the desktop's icon theme first, reading its whole index at the
        // first video; the application's look is its own, so these are Qt's pictures everywhere.
        if (icon == SP_MediaPlay) {
            return fromPictures(QStringLiteral("media-play-%1.png"), {16, 32});
        }
        if (icon == SP_MediaPause) {
            return fromPictures(QStringLiteral("media-pause-%1.png"), {16, 32});
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }

private:
    static QIcon fromPictures(const QString& pattern, std::initializer_list<int> sizes) {
        QIcon icon;
        for (const int size : sizes) {
            if (const QImage image = pngImageAt(
                    QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + pattern.arg(size));
                !image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
        return icon;
    }
};

} // namespace

Appearance::Appearance(SchemeSource source) : m_source(std::move(source)) {}

Appearance& Appearance::desktop() {
    static Appearance appearance;
    return appearance;
}

bool Appearance::isDark() {
    std::optional<platform::ColorScheme> scheme;
    std::optional<bool> startPaletteWasDark;
    {
        std::lock_guard lock(m_mutex);
        if (m_forced) {
            return *m_forced;
        }
        askDesktopOnce();
        scheme = *m_desktopScheme;
        startPaletteWasDark = m_startPaletteWasDark;
    }
    if (scheme == platform::ColorScheme::preferDark) {
        return true;
    }
    if (scheme == platform::ColorScheme::preferLight) {
        return false;
    }
    // Once the palette is ours it says what this test said.
    return startPaletteWasDark.value_or(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

void Appearance::force(std::optional<bool> dark) {
    {
        std::lock_guard lock(m_mutex);
        m_forced = dark;
    }
    notifyWidgets();
}

std::optional<bool> Appearance::forced() const {
    std::lock_guard lock(m_mutex);
    return m_forced;
}

void Appearance::refresh() {
    const auto scheme = m_source ? m_source() : std::nullopt;
    {
        std::lock_guard lock(m_mutex);
        m_desktopScheme = scheme;
    }
    notifyWidgets();
}

void Appearance::readDesktopPreferenceAhead() {
    std::lock_guard lock(m_mutex);
    if (!m_forced) {
        askDesktopOnce();
    }
}

void Appearance::askDesktopOnce() {
    if (!m_desktopScheme) {
        m_desktopScheme = m_source ? m_source() : std::nullopt;
    }
}

QEvent::Type Appearance::changeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Appearance::isReapplyEvent(const QEvent* event) {
    const QEvent::Type type = event->type();
    return type == changeEventType() || type == QEvent::Polish || type == QEvent::Show ||
           type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange;
}

namespace {

class AppearanceFollower : public QObject {
public:
    AppearanceFollower(QWidget& widget, std::function<void()> apply)
        : QObject(&widget), m_apply(std::move(apply)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && Appearance::isReapplyEvent(event)) {
            m_apply();
        }
        return false;
    }

private:
    std::function<void()> m_apply;
};

} // namespace

void followAppearance(QWidget& widget, std::function<void()> apply) {
    new AppearanceFollower(widget, std::move(apply));
}

void Appearance::applyToApplication() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    const bool dark = isDark();
    {
        std::lock_guard lock(m_mutex);
        if (!m_startPaletteWasDark) {
            m_startPaletteWasDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        }
    }
    // Desktop styles draw some controls from their own theme; this one draws them all from the
    // palette.
    if (dynamic_cast<FusionStyle*>(QApplication::style()) == nullptr) {
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(new FusionStyle(fusion));
        }
    }
    const QPalette palette = systemPalette(dark);
    if (QApplication::palette() != palette) {
        QApplication::setPalette(palette);
    }
}

void Appearance::notifyWidgets() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    // Only the application's own appearance decides its palette (tests make others).
    if (this == &desktop()) {
        applyToApplication();
    }
    // A widget may close others while it applies its look.
    QList<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets()) {
        widgets.append(widget);
    }
    for (const QPointer<QWidget>& widget : widgets) {
        if (widget) {
            QEvent event(changeEventType());
            QCoreApplication::sendEvent(widget, &event);
            widget->update();
        }
    }
}

} // namespace vestril::app

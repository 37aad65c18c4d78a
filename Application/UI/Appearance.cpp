#include "Application/UI/Appearance.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace vestril::app {

Appearance::Appearance(SchemeSource source) : m_source(std::move(source)) {}

Appearance& Appearance::shared() {
    static Appearance appearance;
    return appearance;
}

bool Appearance::isDark() {
    std::optional<platform::ColorScheme> scheme;
    {
        std::lock_guard lock(m_mutex);
        if (m_forced) {
            return *m_forced;
        }
        if (!m_desktopScheme) {
            m_desktopScheme = m_source ? m_source() : std::nullopt;
        }
        scheme = *m_desktopScheme;
    }
    if (scheme == platform::ColorScheme::preferDark) {
        return true;
    }
    if (scheme == platform::ColorScheme::preferLight) {
        return false;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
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

QEvent::Type Appearance::changeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool Appearance::isReapplyEvent(const QEvent* event) {
    const QEvent::Type type = event->type();
    return type == changeEventType() || type == QEvent::Polish || type == QEvent::Show ||
           type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange;
}

void Appearance::notifyWidgets() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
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

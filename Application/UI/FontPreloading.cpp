#include "Application/UI/FontPreloading.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace vestril::app {

FontPreloading::FontPreloading()
    : m_worker([font = QGuiApplication::font()] {
          // Reading the database is most of the cost: fontconfig's configuration and caches.
          (void)QFontDatabase::families();
          // Matching the font and its fallbacks; the engine itself stays with this thread.
          (void)QFontMetrics(font).height();
      }) {}

} // namespace vestril::app

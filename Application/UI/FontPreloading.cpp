#include "Application/UI/FontPreloading.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <fontconfig/fontconfig.h>
#include <utility>

namespace vestril::app {

FontPreloading::FontPreloading()
    : m_worker([application = m_application.get_future()]() mutable {
          // Most of the cost: fontconfig parsing its configuration and mapping its caches, which
          // needs no application object.
          FcInit();
          const std::optional<QFont> font = application.get();
          if (!font) {
              return;
          }
          (void)QFontDatabase::families();
          // Matching the font and its fallbacks; the engine itself stays with this thread.
          (void)QFontMetrics(*font).height();
      }) {}

FontPreloading::~FontPreloading() {
    finish();
}

void FontPreloading::finish() {
    if (!std::exchange(m_told, true)) {
        m_application.set_value(std::nullopt);
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void FontPreloading::readDatabase(const QFont& applicationFont) {
    if (!std::exchange(m_told, true)) {
        m_application.set_value(applicationFont);
    }
}

} // namespace vestril::app

#include "Application/Components/Media/WebColorScheme.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>

namespace vestril::app::ComponentViews {

namespace {

constexpr const char* flagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

void prepareWebColorScheme(bool dark) {
    static std::atomic<bool> prepared = false;
    if (prepared.exchange(true)) {
        return;
    }
    // The engine reads its flags once, when its first page is made; 0 is dark, 1 light.
    QByteArray flags = qgetenv(flagsVariable);
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    flags += dark ? "--blink-settings=preferredColorScheme=0" : "--blink-settings=preferredColorScheme=1";
    qputenv(flagsVariable, flags);
}

} // namespace vestril::app::ComponentViews

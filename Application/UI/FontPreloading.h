#pragma once

#include <QFont>

#include <future>
#include <optional>
#include <thread>

namespace vestril::app {

// Reads the fonts on a worker while the main thread starts: fontconfig's configuration and caches
// from before the application object exists, then, once it does, Qt's font database and the
// application's font. The first text laid out on the main thread then finds them read (the
// database and the fonts matched are shared by every thread). Its end waits for the worker.
class FontPreloading {
public:
    // Made before the application object: fontconfig starts at once.
    FontPreloading();
    ~FontPreloading();
    FontPreloading(const FontPreloading&) = delete;
    FontPreloading& operator=(const FontPreloading&) = delete;

    // Once the application object exists: Qt's font database is read and this font matched next.
    // Without it, the worker ends after fontconfig.
    void readDatabase(const QFont& applicationFont);

    // Waits for the worker to end. What it reads of Qt ends with the application object, so the
    // worker must end before that object does.
    void finish();

private:
    std::promise<std::optional<QFont>> m_application;
    bool m_told = false;
    std::jthread m_worker;
};

} // namespace vestril::app

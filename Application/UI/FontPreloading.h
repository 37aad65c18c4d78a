#pragma once

#include <thread>

namespace vestril::app {

// Reads the font database and loads the application's font on a worker, while the main thread
// loads the configuration and builds the window: the first text laid out then finds the fonts
// read (the database and the fonts matched are shared by every thread). Made once the
// application object exists; its end waits for the worker.
class FontPreloading {
public:
    FontPreloading();
    ~FontPreloading() = default;
    FontPreloading(const FontPreloading&) = delete;
    FontPreloading& operator=(const FontPreloading&) = delete;

private:
    std::jthread m_worker;
};

} // namespace vestril::app

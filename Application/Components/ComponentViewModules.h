#pragma once

#include "Application/Components/ComponentView.h"

#include <memory>
#include <string>

namespace vestril::config {
class ComponentItem;
}

namespace vestril::app {

class CurrentConfiguration;

// The kinds whose views live in modules of their own, so that a configuration without them never
// maps Qt WebEngine, Qt PDF, Qt Multimedia or poppler. A video's view is the application's own: only
// its player is in the module (VideoPlayback.h), loaded once the video is to play.
enum class ComponentModule { web, pdf, video };

using ComponentViewMaker = std::unique_ptr<ComponentView> (*)(const config::ComponentItem& item,
                                                              const CurrentConfiguration& configuration);

// Registers the maker of a module's views. A module registers its own when it is loaded; a program
// that links the views in (the tests) registers them itself and never loads the module.
void registerComponentViewMaker(ComponentModule module, ComponentViewMaker maker);

// The maker of the module's views, the module loaded on first use; null, logged once, when the module
// cannot be loaded. On the main thread.
ComponentViewMaker componentViewMaker(ComponentModule module);

// Whether web pages are drawn on the CPU by Qt Quick's software renderer rather than through OpenGL:
// on an X display that gives no GPU to OpenGL (Mesa then draws it on the CPU, and composing a whole
// window that way costs more than the page gains). Qt's own QT_QUICK_BACKEND ("software" or not) or
// QSG_RHI_BACKEND (a GPU interface), when set, decides instead. Such a window needs no GPU composition
// and is never made anew for a web page. Decided once, on the main thread, after the application
// object exists.
bool webPagesDrawnOnTheCpu();

// A hidden widget that has its window composed through the GPU from the window's creation on, as a
// web page needs; from a module of its own (loaded for it) that maps no web engine, so that the web
// engine waits for the first web view. Null when the module cannot be loaded or the display has no
// OpenGL.
using GpuCompositionMarkerMaker = QWidget* (*)(QWidget* parent);
void registerGpuCompositionMarkerMaker(GpuCompositionMarkerMaker maker);
QWidget* makeGpuCompositionMarker(QWidget* parent);

// The module's file, where applicationModulePath() finds the application's modules.
std::string componentModulePath(ComponentModule module);

} // namespace vestril::app

// Each module's entry: registers its views (its name is the module's, so that a program may link all
// of them).
extern "C" {
void vestril_web_views_register();
void vestril_pdf_views_register();
void vestril_video_views_register();
void vestril_gpu_views_register();
}

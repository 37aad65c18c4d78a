// The module of the window's GPU composition marker: loaded before the window of a configuration
// with web pages is made, it needs Qt's OpenGL widgets only, so the web engine waits for the first
// web view.
#include "Application/Components/ComponentViewModules.h"
#include "Application/Components/Media/OpenGLSharing.h"

#include <QOpenGLWidget>

extern "C" void vestril_gpu_views_register() {
    using namespace vestril;
    // The web views' contexts share the one the window is composed with.
    app::shareOpenGLContexts();
    app::registerGpuCompositionMarkerMaker(
        [](QWidget* parent) -> QWidget* { return new QOpenGLWidget(parent); });
}

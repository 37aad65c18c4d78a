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
    // A display without OpenGL makes no context: the window is then drawn as before, without a marker.
    app::registerGpuCompositionMarkerMaker([](QWidget* parent) -> QWidget* {
        const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        return shared != nullptr && shared->isValid() ? new QOpenGLWidget(parent) : nullptr;
    });
}

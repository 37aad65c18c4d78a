// The web views' module: loaded on first use, it registers their maker with the application.
#include "Application/Components/Media/ViewsModuleEntry.h"
#include "Application/Components/Media/WebComponentView.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

// Qt's own, exported but not in its public headers: what QGuiApplication calls at its start when
// asked to share OpenGL contexts.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// Qt WebEngine draws with OpenGL contexts that share one global context, which Qt makes only when
// the program asks before its application object exists. A program that has not (it links no web
// engine) gets it here, as Qt makes it, before the first web view and before the window that shows
// it is made.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

extern "C" void vestril_web_views_register() {
    using namespace vestril;
    shareOpenGLContexts();
    app::registerGpuCompositionMarkerMaker(
        [](QWidget* parent) -> QWidget* { return new QOpenGLWidget(parent); });
    app::registerComponentViewMaker(
        app::ComponentModule::web,
        &app::makeLoadedView<app::ComponentViews::Web, config::ComponentItem::Web>);
}

#pragma once

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's own, exported but not in its public headers: what QGuiApplication calls at its start when
// asked to share OpenGL contexts.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace vestril::app {

// Qt WebEngine draws with OpenGL contexts that share one global context, which Qt makes only when
// the program asks before its application object exists. A program that has not (it links no web
// engine) gets it here, as Qt makes it, before the first web view and before the window that shows
// it is made. Whichever module comes first makes it; the others find it.
inline void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace vestril::app

// The web views' module: loaded on first use, it registers their maker with the application.
#include "Application/Components/Media/OpenGLSharing.h"
#include "Application/Components/Media/ViewsModuleEntry.h"
#include "Application/Components/Media/WebComponentView.h"

#include <QQuickWindow>

extern "C" void vestril_web_views_register() {
    using namespace vestril;
    // Set before the first web view: Qt Quick reads it when it starts.
    if (app::webPagesDrawnOnTheCpu()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    // The engine reads the shared context's format whichever way its pages are drawn.
    app::shareOpenGLContexts();
    app::registerComponentViewMaker(
        app::ComponentModule::web,
        &app::makeLoadedView<app::ComponentViews::Web, config::ComponentItem::Web>);
}

// The web views' module: loaded on first use, it registers their maker with the application.
#include "Application/Components/Media/OpenGLSharing.h"
#include "Application/Components/Media/ViewsModuleEntry.h"
#include "Application/Components/Media/WebComponentView.h"

extern "C" void vestril_web_views_register() {
    using namespace vestril;
    app::shareOpenGLContexts();
    app::registerComponentViewMaker(
        app::ComponentModule::web,
        &app::makeLoadedView<app::ComponentViews::Web, config::ComponentItem::Web>);
}

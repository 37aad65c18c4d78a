// The video views' module: loaded on first use, it registers their maker with the application.
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/Components/Media/ViewsModuleEntry.h"

extern "C" void vestril_video_views_register() {
    using namespace vestril;
    app::registerComponentViewMaker(
        app::ComponentModule::video,
        &app::makeLoadedView<app::ComponentViews::Video, config::ComponentItem::Video>);
}

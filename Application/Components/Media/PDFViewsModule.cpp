// The PDF views' module: loaded on first use, it registers their maker with the application.
#include "Application/Components/Media/PDFComponentView.h"
#include "Application/Components/Media/ViewsModuleEntry.h"

extern "C" void vestril_pdf_views_register() {
    using namespace vestril;
    app::registerComponentViewMaker(
        app::ComponentModule::pdf,
        &app::makeLoadedView<app::ComponentViews::PDF, config::ComponentItem::PDF>);
}

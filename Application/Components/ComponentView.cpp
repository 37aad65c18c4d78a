/*
 * Passes the parent to QWidget; the view adds no setup of its own.
 */
#include "Application/Components/ComponentView.h"

namespace vestril::app {

ComponentView::ComponentView(QWidget* parent) : QWidget(parent) {}

} // namespace vestril::app

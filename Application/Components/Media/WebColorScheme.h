#pragma once

namespace vestril::app::ComponentViews {

// Web pages see the application's appearance as their preferred colour scheme
// (`prefers-color-scheme`). The web engine takes it once, when it starts: call this before the
// process's first web view. Later calls, and later changes of appearance, change nothing for the
// engine's life.
void prepareWebColorScheme(bool dark);

} // namespace vestril::app::ComponentViews

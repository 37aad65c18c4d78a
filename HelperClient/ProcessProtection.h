#pragma once

namespace vestril::commandline {

// Makes the running application non-dumpable, so that no other process of the same user can attach
// to it, read its memory or take over its connection to the helper. To be called first thing at start.
// False when the system refused.
bool preventAttaching();

} // namespace vestril::commandline

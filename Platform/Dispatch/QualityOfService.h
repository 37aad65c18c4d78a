#pragma once

namespace vestril::platform {

// How urgent a piece of work is, most urgent first. Linux threads have no such classes: the global
// pool takes waiting work in this order, and a serial queue keeps its quality only as information.
enum class QualityOfService { userInteractive, userInitiated, unspecified, background };

} // namespace vestril::platform

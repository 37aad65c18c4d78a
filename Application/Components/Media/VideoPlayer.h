#pragma once

#include "Application/Components/Media/VideoPlayback.h"

namespace vestril::app {

// The player on Qt Multimedia: its pictures go to the surface through a video sink.
std::unique_ptr<VideoPlayback> makeVideoPlayer(ComponentViews::VideoSurface& surface,
                                               VideoPlayback::Events events);

} // namespace vestril::app

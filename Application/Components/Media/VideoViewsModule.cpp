// The video module: loaded once a video is to play, it registers its player with the application.
#include "Application/Components/ComponentViewModules.h"
#include "Application/Components/Media/VideoPlayer.h"

extern "C" void vestril_video_views_register() {
    vestril::app::registerVideoPlaybackMaker(&vestril::app::makeVideoPlayer);
}

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAudioOutput;
class QMediaPlayer;
class QUrl;

namespace vestril::app {

namespace ComponentViews {
class VideoSurface;
}

// A video's player and its sound, from the video module: Qt Multimedia and its media back end are
// loaded only once a video is to play.
class VideoPlayback {
public:
    // What the player reports, on the main thread.
    struct Events {
        std::function<void(bool playing)> playingChanged;
        std::function<void()> ended;
    };

    virtual ~VideoPlayback() = default;

    virtual QMediaPlayer* player() const = 0;
    virtual QAudioOutput* audioOutput() const = 0;

    virtual void setSource(const QUrl& url) = 0;
    virtual bool hasSource() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playFromStart() = 0;
    virtual void setMuted(bool muted) = 0;
    // Why the source cannot be played, once the player found out.
    virtual std::optional<std::string> error() const = 0;
};

// Makes a player that shows its pictures on the surface.
using VideoPlaybackMaker = std::unique_ptr<VideoPlayback> (*)(ComponentViews::VideoSurface& surface,
                                                              VideoPlayback::Events events);

// Registered by the video module when it is loaded; a program that links the player in (the tests)
// registers it itself.
void registerVideoPlaybackMaker(VideoPlaybackMaker maker);

// The maker, the video module loaded on first use; null, logged once, when it cannot be loaded. On
// the main thread.
VideoPlaybackMaker videoPlaybackMaker();

} // namespace vestril::app

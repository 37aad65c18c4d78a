#pragma once

#include "Application/Components/ComponentViewBase.h"
#include "Configuration/Components/VideoComponent.h"

#include <QUrl>

#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;
class QToolButton;

namespace vestril::app {
class VideoPlayback;
}

namespace vestril::app::ComponentViews {

class VideoSurface;

// A video: a YouTube page's live stream, a Vimeo page's stream, or a file or direct address played
// as it is. It starts by itself, loops and plays muted as configured, and pauses when its slide
// goes away. In a carousel it leaves every click to the carousel.
class Video : public Base<config::VideoComponent> {
public:
    // Where the address's stream comes from; the first match wins.
    enum class Source { youTube, vimeo, direct };
    static Source sourceOf(const std::string& address);

    // Where the video page extractions ask (the sites' own addresses unless a test says otherwise).
    struct Extraction {
        std::string vimeoConfigURL;
    };

    Video(config::VideoComponent item, const CurrentConfiguration& configuration);
    Video(config::VideoComponent item, ContentManager& store, const CurrentConfiguration& configuration,
          Extraction extraction);
    ~Video() override;

    bool shouldFillSpace() const override;
    void pauseMedia() override;
    bool becomeCarouselPage() override;
    void toggleCarouselPlayback() override;

    VideoSurface* playerView() const { return m_playerView; }
    // Null until the main window has first painted (FirstPaint), and without the video module.
    QMediaPlayer* player() const;
    QAudioOutput* audioOutput() const;
    // The play and pause control, over the picture; hidden with "HideControls".
    QToolButton* controls() const { return m_controls; }

    bool isInCarousel() const { return m_isInCarousel; }
    void setInCarousel(bool inCarousel);
    bool isPaused() const { return m_isPaused; }
    void setPaused(bool paused) { m_isPaused = paused; }

    // From the start, playing.
    void replayFromStart();

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string address() const;
    // The player and its sound, given what the view holds so far.
    void makePlayer();
    void showPlaying(bool playing);
    // The item's sound settings, on the player.
    void applyContent();
    void extractYoutubeVideo();
    void extractVimeoVideo();
    // On the main thread, while the view exists.
    void replaceSource(const QUrl& url);
    void startIfAutomatic();
    void updatePointerEvents();
    void togglePlayback();

    Extraction m_extraction;
    VideoSurface* m_playerView;
    std::unique_ptr<VideoPlayback> m_player;
    // The address played, kept for a player made later.
    QUrl m_source;
    QToolButton* m_controls = nullptr;
    bool m_isInCarousel = false;
    bool m_isPaused = false;
};

} // namespace vestril::app::ComponentViews

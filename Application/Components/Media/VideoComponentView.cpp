/*
 * Turns the configured address into a source and drives a player that arrives later than the view
 * itself. A direct address becomes the source at once, while a YouTube or Vimeo page is first
 * extracted and its stream handed to the main thread. Both ways end in replaceSource, which keeps
 * the source for a player still to be made and asks for a repaint. That paint is what starts an
 * automatic video. m_isPaused records what was asked of the view, which can differ from the
 * player's own state while there is no player.
 */
#include "Application/Components/Media/VideoComponentView.h"

#include "Application/Components/Media/VideoPlayback.h"
#include "Application/Components/Media/VideoSurface.h"

#include "Application/Components/Media/VimeoVideoExtractor.h"
#include "Application/Components/Media/YouTubeStreamExtractor.h"
#include "Application/Core/Domain.h"
#include "Application/Logging/Log.h"
#include "Application/UI/FirstPaint.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Platform/Dispatch/MainQueue.h"
#include "Platform/Session/DisplaySleepInhibition.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace vestril::app::ComponentViews {

namespace {

constexpr std::string_view youTubeDomain = "youtube.com";
constexpr std::string_view vimeoDomain = "vimeo.com";
constexpr double defaultHeight = 200.0;

QUrl qUrl(const Url& url) {
    return QUrl(QString::fromStdString(url.absoluteString()));
}

// Runs the work on the main thread if the view still exists then; callable from any thread.
void onMainThread(const QPointer<QObject>& view, std::function<void()> work) {
    platform::MainQueue::shared().async(view, std::move(work));
}

} // namespace

// The domain counts wherever it stands in the text, even in a path or query. An address that names
// both sites is taken as YouTube.
Video::Source Video::sourceOf(const std::string& address) {
    if (address.find(youTubeDomain) != std::string::npos) {
        return Source::youTube;
    }
    if (address.find(vimeoDomain) != std::string::npos) {
        return Source::vimeo;
    }
    return Source::direct;
}

Video::Video(config::VideoComponent item, const CurrentConfiguration& configuration)
    : Video(std::move(item), ContentManager::shared(), configuration, {VimeoExtractorSettings().configURL}) {}

Video::Video(config::VideoComponent item, ContentManager& store, const CurrentConfiguration& configuration,
             Extraction extraction)
    : Base(std::move(item), store, configuration), m_extraction(std::move(extraction)),
      m_playerView(new VideoSurface(this)) {
    // The media back end takes longer to start than the window takes to paint.
    FirstPaint::afterwards(*this, [this] { makePlayer(); });
}

void Video::makePlayer() {
    const VideoPlaybackMaker maker = videoPlaybackMaker();
    if (!maker) {
        // Logged with the module's failure: the view stays, black, without a player.
        return;
    }
    // The display stays awake while the video plays.
    auto* displayAwake = new platform::DisplaySleepInhibition(
        QString::fromUtf8(Domain::appName.data(), static_cast<qsizetype>(Domain::appName.size())),
        QStringLiteral("Playing a video"), QDBusConnection::SessionBus, this);
    VideoPlayback::Events events;
    // The inhibition is a child of the view and can be destroyed before the last report arrives,
    // hence the guarded pointer.
    events.playingChanged = [this, displayAwake = QPointer(displayAwake)](bool playing) {
        if (displayAwake) {
            displayAwake->setHeld(playing);
        }
        showPlaying(playing);
    };
    events.ended = [this] {
        // The setting is read at each end of the video instead of being captured, so an item
        // changed during playback is respected.
        if (item().repeat->wrappedValue()) {
            replayFromStart();
        }
    };
    m_player = maker(*m_playerView, std::move(events));
    // What the view was given while it had no player yet (nothing when made before it loads).
    applyContent();
    // Still empty when an extraction has not delivered yet; replaceSource then gives the player
    // its source later.
    if (!m_source.isEmpty()) {
        m_player->setSource(m_source);
    }
    // The player is paused directly, not through pauseMedia, which would set m_isPaused and so
    // defeat the check below.
    m_player->pause();
    // Shown already, and not paused meanwhile (its slide left): it starts as a paint would start it.
    if (isVisible() && !m_isPaused) {
        startIfAutomatic();
    }
}

void Video::showPlaying(bool playing) {
    // The player can report before setupView has made the button; setupView then asks for the
    // state itself.
    if (m_controls) {
        m_controls->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    }
}

QMediaPlayer* Video::player() const {
    return m_player ? m_player->player() : nullptr;
}

QAudioOutput* Video::audioOutput() const {
    return m_player ? m_player->audioOutput() : nullptr;
}

// The player goes before the views it reports to.
Video::~Video() {
    m_player.reset();
}

bool Video::shouldFillSpace() const {
    return item().shouldFillSpace->wrappedValue();
}

// The answer tells whether the item shows controls. The view stops taking the mouse in either
// case.
bool Video::becomeCarouselPage() {
    setInCarousel(true);
    return !item().hideControls->wrappedValue();
}

// Goes by m_isPaused, not by the player's state, and flips it even without a player, so that
// makePlayer sees a pause asked for before it ran.
void Video::toggleCarouselPlayback() {
    if (m_player) {
        if (m_isPaused) {
            m_player->play();
        } else {
            m_player->pause();
        }
    }
    m_isPaused = !m_isPaused;
}

std::string Video::address() const {
    return item().url->wrappedValue(configuration().fillers()).absoluteString();
}

void Video::setupView() {
    Base::setupView();
    m_playerView->setParent(contentView());
    m_playerView->setObjectName(QStringLiteral("video"));
    m_controls = new QToolButton(m_playerView);
    m_controls->setObjectName(QStringLiteral("controls"));
    m_controls->setAutoRaise(true);
    m_controls->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    QObject::connect(m_controls, &QToolButton::clicked, this, [this] { togglePlayback(); });
    if (m_player) {
        showPlaying(m_player->isPlaying());
    }
    setAutoFillBackground(false);
}

void Video::setupLayout() {
    Base::setupLayout();
    // An item without a height gets 200 pixels; a fractional one is rounded to the nearest, so
    // 180.5 gives 181.
    const double height = item().height->wrappedValue().value_or(defaultHeight);
    m_playerView->setFixedHeight(static_cast<int>(std::lround(height)));
    contentGuide()->addWidget(m_playerView);
    m_controls->move(4, 4);
}

void Video::updateContent(const std::optional<std::string>& name) {
    Base::updateContent(name);
    // An item made just now has no error yet (the player keeps the one of the item it replaced):
    // only an item kept from before, while an address is being extracted, can report one here.
    bool itemIsNew = false;
    // Until an extraction delivers, the player keeps the source it had.
    switch (sourceOf(address())) {
    case Source::youTube:
        extractYoutubeVideo();
        break;
    case Source::vimeo:
        extractVimeoVideo();
        break;
    case Source::direct:
        replaceSource(qUrl(item().url->wrappedValue(configuration().fillers())));
        itemIsNew = true;
        break;
    }
    if (m_player) {
        m_player->pause();
        // On an error the method ends here: controls, mouse handling, scaling and sound stay as
        // they were before this update.
        if (const auto error = m_player->error(); !itemIsNew && m_player->hasSource() && error) {
            log().warning("Video at '" + address() + "' cannot be loaded. " + *error);
            return;
        }
    }
    m_controls->setVisible(!item().hideControls->wrappedValue());
    updatePointerEvents();
    // In a view of 400 by 200, a 16:9 picture is drawn 400 by 225 and cut when it fills the space,
    // or about 356 by 200 with black beside it when it does not.
    m_playerView->setAspectRatioMode(item().shouldFillSpace->wrappedValue() ? Qt::KeepAspectRatioByExpanding
                                                                            : Qt::KeepAspectRatio);
    if (m_player) {
        applyContent();
    }
    update();
}

void Video::applyContent() {
    // Needs a player: makePlayer calls this right after making one, and updateContent tests for it
    // first.
    m_player->setMuted(item().isMuted->wrappedValue());
}

void Video::extractYoutubeVideo() {
    const Url url = item().url->wrappedValue(configuration().fillers());
    // The callback itself touches no member of the view, which may be gone by then. Only the work
    // passed to onMainThread does, under the guard.
    extractYouTubeLiveStreams(url, [this, guard = QPointer<QObject>(this)](auto result) {
        const auto* streams = std::get_if<std::vector<YouTubeStream>>(&result);
        // A failure or an empty list loads nothing, silently.
        if (!streams || streams->empty()) {
            return;
        }
        // The first stream listed is taken; the others are not compared.
        const QUrl stream = qUrl(streams->front().url);
        onMainThread(guard, [this, stream] { replaceSource(stream); });
    });
}

void Video::extractVimeoVideo() {
    const std::string text = address();
    VimeoVideoExtractor::Settings settings;
    settings.configURL = m_extraction.vimeoConfigURL;
    // The address is captured as text, so a message names the one that was asked for even if the
    // item has changed since, and can be written without the view.
    const auto completion = [this, guard = QPointer<QObject>(this), text](
                                std::optional<VimeoVideo> video, std::optional<VimeoExtractionError> error) {
        if (error) {
            log().warning("Video at '" + text + "' cannot be loaded. " + error->localizedDescription());
            return;
        }
        if (!video) {
            log().warning("Video at '" + text + "' cannot be loaded: Invalid video object.");
            return;
        }
        // Tried from the highest down: a video offering 720p and 360p plays at 720p. With none of
        // the three, the source stays as it was and a warning is logged.
        for (const auto quality : {VimeoVideoQuality::quality1080p, VimeoVideoQuality::quality720p,
                                   VimeoVideoQuality::quality360p}) {
            if (const auto found = video->videoURL.find(quality); found != video->videoURL.end()) {
                const QUrl stream = qUrl(found->second);
                onMainThread(guard, [this, stream] { replaceSource(stream); });
                return;
            }
        }
        log().warning("Video at '" + text + "' cannot be loaded: Invalid video quality found.");
    };
    VimeoVideoExtractor::extract(item().url->wrappedValue(configuration().fillers()), completion, settings);
}

// Does not start playback itself. The source is stored even without a player, since makePlayer
// passes it on, and the repaint asked for at the end reaches startIfAutomatic through paintEvent.
void Video::replaceSource(const QUrl& url) {
    platform::assertMainThread();
    m_source = url;
    if (m_player) {
        m_player->setSource(url);
    }
    update();
}

void Video::paintEvent(QPaintEvent* event) {
    Base::paintEvent(event);
    startIfAutomatic();
}

// Runs on every paint, so it must do nothing while the video plays already. Without a source it
// also does nothing, and the paint that follows replaceSource tries again.
void Video::startIfAutomatic() {
    if (m_player && item().automaticStart->wrappedValue() && !m_player->isPlaying() &&
        m_player->hasSource()) {
        m_player->play();
        m_isPaused = false;
    }
}

void Video::replayFromStart() {
    if (m_player) {
        m_player->playFromStart();
    }
    m_isPaused = false;
}

// The flag is set even without a player: makePlayer reads it and does not start a video whose
// slide has left meanwhile.
void Video::pauseMedia() {
    if (m_player) {
        m_player->pause();
    }
    m_isPaused = true;
}

// Unlike toggleCarouselPlayback, this goes by what the player is really doing, so a click matches
// the icon shown. Without a player a click changes nothing, not even the flag.
void Video::togglePlayback() {
    if (!m_player) {
        return;
    }
    if (m_player->isPlaying()) {
        pauseMedia();
    } else {
        m_player->play();
        m_isPaused = false;
    }
}

void Video::setInCarousel(bool inCarousel) {
    m_isInCarousel = inCarousel;
    updatePointerEvents();
}

// The attribute covers child widgets too, so in a carousel the play button gets no clicks either.
// It depends on two conditions and must be set again when either changes, hence the calls from
// setInCarousel and updateContent.
void Video::updatePointerEvents() {
    setAttribute(Qt::WA_TransparentForMouseEvents, m_isInCarousel || item().hideControls->wrappedValue());
}

} // namespace vestril::app::ComponentViews

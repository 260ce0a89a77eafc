/*
 * Plays a media reference with libmpv inside a Qt widget, one playback at a time. The exported
 * functions keep their settings in the Library singleton between calls. Play builds a Playback on
 * its own stack, opens mpv with those settings and blocks in a nested event loop. The loop ends
 * when the file ends, mpv shuts down, the window is destroyed or Stop is called. mpv's threads
 * only post queued calls: drainEvents reports positions through the event function and picks DVD
 * tracks, and renderFrame draws into a software buffer that PanePainter paints over the pane.
 */
#include "preview/previewlib.h"

#include "preview/dvdstream.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/stream_cb.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Paints the last rendered frame over the pane; a child of the pane, so it
// goes with it. Without a frame the pane shows its own (black) background.
class PanePainter : public QObject
{
public:
    // Parented to the pane and filtering its events, so the painter is deleted with the pane and
    // sees the pane's paint events first.
    explicit PanePainter(QWidget *pane) : QObject(pane), pane_(pane) { pane->installEventFilter(this); }

    void setFrame(const QImage &frame)
    {
        frame_ = frame;
        pane_->update();
    }

protected:
    // Returning true consumes the paint event, so the pane's own painting is skipped while a frame
    // exists; other events, or having no frame, pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != pane_ || event->type() != QEvent::Paint || frame_.isNull())
            return false;
        QPainter painter(pane_);
        painter.drawImage(QPoint(0, 0), frame_);
        return true;
    }

private:
    QWidget *pane_;
    QImage frame_;
};

// A stream scheme registered with each new mpv instance; the scheme text is copied, userData and
// open go to mpv unchanged.
struct Protocol {
    std::string scheme;
    void *userData;
    TPreviewOpenFunction open;
};

class Playback;

// The library's state between calls.
struct Library {
    QPointer<QWidget> window;
    QPointer<PanePainter> painter;
    int width = 0;
    int height = 0;
    TPreviewEventFunction eventFunction = nullptr;
    // A position given to Seek while nothing plays; only the next Play uses it, as mpv's start
    // option.
    bool hasStart = false;
    int start = 0;
    bool paused = false;
    // Points at the Playback on Play's stack while Play runs, otherwise null.
    Playback *current = nullptr;
    // DVD references ("vts://…") play from the start.
    std::vector<Protocol> protocols = {{"vts", nullptr, &preview::openDvdStream}};
};

// The single state shared by every exported function, built on first use as a function-local
// static.
Library &library()
{
    static Library l;
    return l;
}

// A headless window system has no one listening either.
bool silentPlatform()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// One playback: an mpv instance from `Play` to its return. Its events and
// frames arrive as queued calls on the user-interface thread; mpv's own
// threads only post those calls.
class Playback : public QObject
{
public:
    ~Playback() override { close(); }

    bool open(const char *mediaReference)
    {
        Library &l = library();
        // mpv refuses to start unless numbers are read with the "C" decimal
        // point; the application object sets the locale from the environment.
        std::setlocale(LC_NUMERIC, "C");
        mpv_ = mpv_create();
        if (!mpv_)
            return false;
        // Video is rendered only when a window, its painter and a positive size are all set;
        // otherwise mpv gets the null video output.
        const bool drawn = l.window && l.painter && l.width > 0 && l.height > 0;
        // Set before mpv_initialize. With idle on, mpv does not quit when the file ends, so the
        // end arrives as an END_FILE event that drainEvents handles.
        const char *const options[][2] = {
            {"config", "no"},
            {"terminal", "no"},
            {"idle", "yes"},
            {"keep-open", "no"},
            {"input-default-bindings", "no"},
            {"input-vo-keyboard", "no"},
            {"osc", "no"},
            {"load-scripts", "no"},
            {"ytdl", "no"},
            {"hwdec", "no"},
            {"audio-fallback-to-null", "yes"},
            {"vo", drawn ? "libmpv" : "null"},
            {"pause", l.paused ? "yes" : "no"},
        };
        for (const auto &option : options)
            mpv_set_option_string(mpv_, option[0], option[1]);
        if (silentPlatform())
            mpv_set_option_string(mpv_, "ao", "null");
        if (std::strncmp(mediaReference, "vts://", 6) == 0) {
            // The reference names its audio and subtitle: chosen by their ids
            // once the demuxer lists the tracks; no subtitle until then.
            const auto tracks = preview::dvdTracks(mediaReference);
            if (!tracks)
                return false;
            tracks_ = *tracks;
            choosingTracks_ = true;
            mpv_set_option_string(mpv_, "sid", "no");
            if (!tracks_.audio)
                mpv_set_option_string(mpv_, "aid", "no");
        }
        if (l.hasStart)
            mpv_set_option_string(mpv_, "start", std::to_string(l.start).c_str());
        if (mpv_initialize(mpv_) < 0)
            return false;
        for (const Protocol &p : l.protocols)
            mpv_stream_cb_add_ro(mpv_, p.scheme.c_str(), p.userData, p.open);

        if (drawn && !openRenderer(l.width, l.height))
            return false;
        window_ = l.window;
        painter_ = l.painter;
        // A window destroyed mid-playback ends the nested loop just as Stop does.
        if (window_)
            connect(window_, &QObject::destroyed, this, [this] { finish(); });

        mpv_observe_property(mpv_, 0, "time-pos", MPV_FORMAT_DOUBLE);
        if (choosingTracks_)
            mpv_observe_property(mpv_, 0, "track-list", MPV_FORMAT_NONE);
        // The callbacks use this object as their context and stay valid only until close clears
        // them.
        mpv_set_wakeup_callback(mpv_, &Playback::wakeup, this);
        const char *load[] = {"loadfile", mediaReference, nullptr};
        if (mpv_command(mpv_, load) < 0)
            return false;
        // Events queued before the callback was set would wait otherwise.
        wakeup(this);
        return true;
    }

    void run()
    {
        // A finish that came during open skips the loop, because a quit issued before exec is lost
        // when exec starts.
        if (!finished_)
            loop_.exec();
    }

    void finish()
    {
        finished_ = true;
        loop_.quit();
    }

    void seek(int position)
    {
        if (!mpv_)
            return;
        const std::string target = std::to_string(position);
        const char *command[] = {"seek", target.c_str(), "absolute", nullptr};
        mpv_command(mpv_, command);
    }

    void setPaused(bool paused)
    {
        if (mpv_)
            mpv_set_property_string(mpv_, "pause", paused ? "yes" : "no");
    }

    int playingTrack(const char *type)
    {
        if (!mpv_ || !type)
            return 0;
        int64_t id = 0;
        const std::string name = std::string("current-tracks/") + type + "/src-id";
        if (mpv_get_property(mpv_, name.c_str(), MPV_FORMAT_INT64, &id) < 0)
            return 0;
        return static_cast<int>(id);
    }

private:
    bool openRenderer(int width, int height)
    {
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        // On failure render_ is left null so close skips freeing it; open then fails and the
        // destructor tears down mpv.
        if (mpv_render_context_create(&render_, mpv_, params) < 0) {
            render_ = nullptr;
            return false;
        }
        // Lines of a multiple of 64 bytes, on a 64-byte boundary: the
        // renderer's fast path.
        width_ = width;
        height_ = height;
        // Rounds a row's bytes up to a multiple of 64: width 641 needs 2564 bytes and gets 2624,
        // while width 640 keeps 2560. This also makes the total size a multiple of the alignment,
        // which aligned_alloc requires.
        stride_ = (size_t(width) * 4 + 63) / 64 * 64;
        buffer_ = static_cast<uchar *>(std::aligned_alloc(64, stride_ * size_t(height)));
        if (!buffer_)
            return false;
        std::memset(buffer_, 0, stride_ * size_t(height));
        mpv_render_context_set_update_callback(render_, &Playback::frameReady, this);
        return true;
    }

    // On an mpv thread: only post the work to the user-interface thread,
    // once until it has run.
    static void wakeup(void *context)
    {
        auto *self = static_cast<Playback *>(context);
        // exchange returns the old flag, so only the first wakeup since the last drain posts a
        // call; later ones fold into it. frameReady keeps the same one-call rule for frames.
        if (!self->eventsPosted_.exchange(true))
            QMetaObject::invokeMethod(self, [self] { self->drainEvents(); }, Qt::QueuedConnection);
    }

    static void frameReady(void *context)
    {
        auto *self = static_cast<Playback *>(context);
        if (!self->framePosted_.exchange(true))
            QMetaObject::invokeMethod(self, [self] { self->renderFrame(); }, Qt::QueuedConnection);
    }

    // Selects the audio and subtitle tracks whose "src-id" the reference
    // asks for, as soon as the demuxer has listed them.
    void chooseTracks()
    {
        // Each track-list entry is a map; only its type, id and src-id keys are read, and entries
        // of any other format are skipped.
        mpv_node list;
        if (mpv_get_property(mpv_, "track-list", MPV_FORMAT_NODE, &list) < 0)
            return;
        if (list.format == MPV_FORMAT_NODE_ARRAY) {
            for (int i = 0; i < list.u.list->num; ++i) {
                const mpv_node &track = list.u.list->values[i];
                if (track.format != MPV_FORMAT_NODE_MAP)
                    continue;
                std::string type;
                int64_t id = -1, sourceId = -1;
                for (int k = 0; k < track.u.list->num; ++k) {
                    const char *key = track.u.list->keys[k];
                    const mpv_node &value = track.u.list->values[k];
                    if (std::strcmp(key, "type") == 0 && value.format == MPV_FORMAT_STRING)
                        type = value.u.string;
                    else if (std::strcmp(key, "id") == 0 && value.format == MPV_FORMAT_INT64)
                        id = value.u.int64;
                    else if (std::strcmp(key, "src-id") == 0 && value.format == MPV_FORMAT_INT64)
                        sourceId = value.u.int64;
                }
                // Tracks are matched on src-id, the demuxer id the reference asked for, but
                // selected by mpv's own track id, which is what aid and sid take.
                if (type == "audio" && tracks_.audio && sourceId == tracks_.audio &&
                    !audioChosen_) {
                    mpv_set_property_string(mpv_, "aid", std::to_string(id).c_str());
                    audioChosen_ = true;
                }
                if (type == "sub" && tracks_.subtitle && sourceId == tracks_.subtitle &&
                    !subtitleChosen_) {
                    mpv_set_property_string(mpv_, "sid", std::to_string(id).c_str());
                    subtitleChosen_ = true;
                }
            }
        }
        mpv_free_node_contents(&list);
        // Choosing stops once each requested track is selected, and a track not asked for counts
        // as done; until then every track-list change or file load tries again.
        if ((audioChosen_ || !tracks_.audio) && (subtitleChosen_ || !tracks_.subtitle))
            choosingTracks_ = false;
    }

    // Takes every waiting event, then reports the newest position once: the
    // event function may take its time without events piling up behind it.
    void drainEvents()
    {
        // Cleared first, so a wakeup arriving during the drain posts a fresh call instead of being
        // lost.
        eventsPosted_ = false;
        // Refuses a nested drain while the loop below runs, and any call after close has cleared
        // mpv_.
        if (draining_ || !mpv_)
            return;
        draining_ = true;
        bool moved = false;
        bool ended = false;
        double position = 0;
        for (;;) {
            const mpv_event *event = mpv_wait_event(mpv_, 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
                const auto *property = static_cast<const mpv_event_property *>(event->data);
                if (property->format == MPV_FORMAT_DOUBLE && property->data &&
                    std::strcmp(property->name, "time-pos") == 0) {
                    // Only the newest time-pos survives the loop; earlier ones in the same drain
                    // are dropped.
                    position = *static_cast<const double *>(property->data);
                    moved = true;
                }
                if (property->format == MPV_FORMAT_NONE && choosingTracks_ &&
                    std::strcmp(property->name, "track-list") == 0)
                    chooseTracks();
            } else if (event->event_id == MPV_EVENT_FILE_LOADED) {
                if (choosingTracks_)
                    chooseTracks();
            } else if (event->event_id == MPV_EVENT_END_FILE) {
                const auto *end = static_cast<const mpv_event_end_file *>(event->data);
                // A redirect hands over to another entry within the same playback, so it does not
                // end it.
                if (end->reason != MPV_END_FILE_REASON_REDIRECT)
                    ended = true;
            } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
                ended = true;
            }
        }
        draining_ = false;
        if (ended) {
            finish();
            return;
        }
        if (moved && !finished_) {
            if (TPreviewEventFunction report = library().eventFunction)
                report(position);
        }
    }

    void renderFrame()
    {
        framePosted_ = false;
        if (!render_)
            return;
        // Without a new frame nothing is rendered and the pane keeps the frame it shows.
        if (!(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME))
            return;
        int size[2] = {width_, height_};
        size_t stride = stride_;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                     {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, buffer_},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(render_, params) < 0)
            return;
        // "bgr0" in memory is 0x00RRGGBB per pixel: Qt's 32-bit RGB.
        if (painter_)
            painter_->setFrame(QImage(buffer_, width_, height_, int(stride_), QImage::Format_RGB32));
    }

    // Order matters here. The render context is freed before mpv_terminate_destroy, as libmpv
    // requires. The painter drops its image before buffer_ is freed, because that image wraps
    // buffer_ without a copy.
    void close()
    {
        // After the callbacks are cleared no mpv thread calls into this object.
        if (mpv_)
            mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        if (render_) {
            mpv_render_context_set_update_callback(render_, nullptr, nullptr);
            mpv_render_context_free(render_);
            render_ = nullptr;
        }
        if (mpv_) {
            mpv_terminate_destroy(mpv_);
            mpv_ = nullptr;
        }
        if (painter_)
            painter_->setFrame(QImage());
        std::free(buffer_);
        buffer_ = nullptr;
    }

    mpv_handle *mpv_ = nullptr;
    mpv_render_context *render_ = nullptr;
    QPointer<QWidget> window_;
    QPointer<PanePainter> painter_;
    uchar *buffer_ = nullptr;
    size_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    // The nested loop Play waits in; finished_ records a finish that came before the loop ran or
    // without it.
    QEventLoop loop_;
    bool finished_ = false;
    bool draining_ = false;
    preview::DvdTracks tracks_;
    bool choosingTracks_ = false;
    bool audioChosen_ = false;
    bool subtitleChosen_ = false;
    // Set on mpv threads by wakeup and frameReady and cleared on the user-interface thread, hence
    // atomic.
    std::atomic<bool> eventsPosted_{false};
    std::atomic<bool> framePosted_{false};
};

} // namespace

void InitPreviewWindow(QWidget *window, int width, int height)
{
    Library &l = library();
    // During a playback the new window and size are dropped, not saved for the next Play.
    if (l.current)
        return; // the running playback keeps its pane
    // A painter is made only for a different window. Deleting the old one is a no-op if its pane
    // already took it with it, and a null window leaves no painter.
    if (l.window != window) {
        delete l.painter;
        l.window = window;
        l.painter = window ? new PanePainter(window) : nullptr;
    }
    l.width = width;
    l.height = height;
}

void SetEventFuntion(TPreviewEventFunction eventFunction)
{
    library().eventFunction = eventFunction;
}

// During a playback the seek happens at once; otherwise the position becomes the next Play's
// start, and a later Seek replaces it.
void Seek(int position)
{
    Library &l = library();
    if (l.current) {
        l.current->seek(position);
        return;
    }
    l.hasStart = true;
    l.start = position;
}

void Play(const char *mediaReference)
{
    Library &l = library();
    // A Play during a playback, which can come from the nested loop, returns at once.
    if (l.current || !mediaReference)
        return;
    // Play blocks while the Playback lives on this stack, and its destructor closes mpv even when
    // open failed halfway.
    Playback playback;
    l.current = &playback;
    const bool started = playback.open(mediaReference);
    // A start position applies to one playback only.
    l.hasStart = false;
    if (started)
        playback.run();
    l.current = nullptr;
}

void Pause()
{
    Library &l = library();
    // Toggles rather than sets; the state outlives the playback and applies to the next Play.
    l.paused = !l.paused;
    if (l.current)
        l.current->setPaused(l.paused);
}

void Stop()
{
    // Only ends the loop; Play then destroys the playback. Without a playback nothing happens.
    if (Playback *playback = library().current)
        playback->finish();
}

bool PreviewPlaying()
{
    return library().current != nullptr;
}

int PreviewTrack(const char *type)
{
    Playback *playback = library().current;
    return playback ? playback->playingTrack(type) : 0;
}

void AddPreviewProtocol(const char *scheme, void *userData, TPreviewOpenFunction open)
{
    // A null scheme or open function is ignored. An added scheme applies from the next Play onward
    // and follows the built-in vts one, with no check for duplicates.
    if (scheme && open)
        library().protocols.push_back({scheme, userData, open});
}

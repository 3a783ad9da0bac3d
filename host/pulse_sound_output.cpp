#include "pulse_sound_output.h"

#include "base/debug_log.h"
#include "wav_clip.h"

#include <QPromise>

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <variant>
#include <vector>

#include <cerrno>
#include <csignal>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace keyquill {

namespace {

// How long closing waits for the server to drop this output's samples.
constexpr pa_usec_t closeLimitMicros = 250'000;

std::atomic<int> outputsMade{0};

// A future's promise that is settled exactly once, whoever gets there first.
struct Answer {
    QPromise<bool> promise;
    bool settled = false;
    void settle(bool ok) {
        if (settled)
            return;
        settled = true;
        promise.addResult(ok);
        promise.finish();
    }
};

struct UploadRequest {
    QByteArray name;
    QString path;
    std::shared_ptr<Answer> answer;
};

struct PlayRequest {
    QByteArray name;
    pa_volume_t volume;
};

struct StopRequest {
    QByteArray name;
};

using Request = std::variant<UploadRequest, PlayRequest, StopRequest>;

// What the sound thread knows of a sample in the server's cache.
struct Sample {
    pa_usec_t duration = 0;
    uint32_t lastCopy = PA_INVALID_INDEX; // the sink input of the last copy started
    pa_usec_t lastStarted = 0;            // when the server said it started
};

pa_sample_format_t sampleFormat(WavClip::Format format) {
    switch (format) {
    case WavClip::Format::unsigned8:
        return PA_SAMPLE_U8;
    case WavClip::Format::signed16:
        return PA_SAMPLE_S16LE;
    case WavClip::Format::signed24:
        return PA_SAMPLE_S24LE;
    case WavClip::Format::signed32:
        return PA_SAMPLE_S32LE;
    }
    return PA_SAMPLE_INVALID;
}

} // namespace

// Everything below the queue runs on the sound thread, with the main loop's lock held (as
// every callback of the threaded main loop is); only the destructor takes the lock itself.
class PulseSoundOutput::Engine {
public:
    Engine()
        : number_(outputsMade.fetch_add(1)) {
        loop_ = pa_threaded_mainloop_new();
        wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (!loop_ || wake_ < 0) {
            debugLog(QStringLiteral("声音线程无法启动，声音关闭"));
            state_ = State::silent;
            return;
        }
        pa_threaded_mainloop_set_name(loop_, "keyquill-sound");
        api_ = pa_threaded_mainloop_get_api(loop_);
        // The loop is not running yet, so its events can be set up without the lock.
        wakeEvent_ = api_->io_new(api_, wake_, PA_IO_EVENT_INPUT, &Engine::onWake, this);
        if (pa_threaded_mainloop_start(loop_) < 0) {
            debugLog(QStringLiteral("声音线程无法启动，声音关闭"));
            state_ = State::silent;
            return;
        }
        started_ = true;
        wakeUp(); // the first wake-up connects, on the sound thread
    }

    ~Engine() {
        if (started_) {
            pa_threaded_mainloop_lock(loop_);
            closing_ = true;
            removeSamples();
            failAll();
            if (context_) {
                pa_context_set_state_callback(context_, nullptr, nullptr);
                pa_context_disconnect(context_);
            }
            pa_threaded_mainloop_unlock(loop_);
            pa_threaded_mainloop_stop(loop_);
        }
        for (pa_stream* stream : streams_)
            pa_stream_unref(stream);
        if (context_)
            pa_context_unref(context_);
        if (wakeEvent_)
            api_->io_free(wakeEvent_);
        if (wake_ >= 0)
            close(wake_);
        if (loop_)
            pa_threaded_mainloop_free(loop_);
        // Requests queued after the loop ended are answered too.
        for (Request& request : queue_)
            if (auto* upload = std::get_if<UploadRequest>(&request))
                upload->answer->settle(false);
    }

    QByteArray sampleName(const QString& id) const {
        return QByteArrayLiteral("keyquill-") + QByteArray::number(qint64(getpid())) + '-' +
               QByteArray::number(number_) + '-' + id.toUtf8();
    }

    QFuture<bool> upload(const QByteArray& name, const QString& path) {
        auto answer = std::make_shared<Answer>();
        answer->promise.start();
        QFuture<bool> future = answer->promise.future();
        if (state_ == State::silent) {
            answer->settle(false);
            return future;
        }
        enqueue(UploadRequest{name, path, std::move(answer)});
        return future;
    }

    void play(const QByteArray& name, double volume) {
        if (state_ == State::silent)
            return;
        enqueue(PlayRequest{name, pa_sw_volume_from_linear(std::clamp(volume, 0.0, 1.0))});
    }

    void stop(const QByteArray& name) {
        if (state_ == State::silent)
            return;
        enqueue(StopRequest{name});
    }

    State state() const { return state_; }

    void setPlayAnswered(std::function<void(const QByteArray&, bool)> listener) {
        playAnswered_ = std::move(listener);
    }

private:
    // --- the caller's thread: a short lock of the queue, then a nudge that never blocks.
    void enqueue(Request request) {
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(std::move(request));
        }
        wakeUp();
    }

    void wakeUp() {
        const quint64 one = 1;
        // A full counter (never in practice) already means "wake up".
        [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
    }

    // --- the sound thread.
    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* data) {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
        static_cast<Engine*>(data)->handleQueue();
    }

    void handleQueue() {
        if (!context_ && state_ == State::connecting)
            connect();
        std::deque<Request> requests;
        {
            std::lock_guard lock(queueMutex_);
            requests.swap(queue_);
        }
        for (Request& request : requests) {
            if (auto* upload = std::get_if<UploadRequest>(&request))
                handleUpload(std::move(*upload));
            else if (auto* play = std::get_if<PlayRequest>(&request))
                handlePlay(*play);
            else
                handleStop(std::get<StopRequest>(request));
        }
    }

    void connect() {
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "KeyQuill");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "app.keyquill.KeyQuill");
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        context_ = pa_context_new_with_proplist(api_, "KeyQuill", properties);
        pa_proplist_free(properties);
        if (!context_) {
            goSilent(QStringLiteral("无法连接声音服务器，声音关闭"));
            return;
        }
        pa_context_set_state_callback(context_, &Engine::onContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            goSilent(QStringLiteral("无法连接声音服务器，声音关闭：") + contextError());
    }

    QString contextError() const {
        return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
    }

    static void onContextState(pa_context* context, void* data) {
        auto* self = static_cast<Engine*>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->becomeReady();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->goSilent(
                self->state_ == State::ready
                    ? QStringLiteral("声音服务器已断开，声音关闭：") + self->contextError()
                    : QStringLiteral("无法连接声音服务器，声音关闭：") + self->contextError());
            break;
        default:
            break;
        }
        pa_threaded_mainloop_signal(self->loop_, 0);
    }

    void becomeReady() {
        state_ = State::ready;
        if (pa_operation* operation =
                pa_context_get_sample_info_list(context_, &Engine::onCachedSample, this))
            pa_operation_unref(operation);
        std::vector<Upload> waiting;
        waiting.swap(waiting_);
        for (Upload& upload : waiting)
            startUpload(std::move(upload));
    }

    // The cache belongs to the server and outlives the program: samples of a copy of it that
    // ended without closing (killed, crashed) are removed by the next one to connect.
    static void onCachedSample(pa_context* context, const pa_sample_info* info, int end, void*) {
        if (end || !info || !info->name)
            return;
        const QByteArray name(info->name);
        static const QByteArray prefix("keyquill-");
        if (!name.startsWith(prefix))
            return;
        bool ok = false;
        const qint64 pid = name.mid(prefix.size(), name.indexOf('-', prefix.size()) - prefix.size())
                               .toLongLong(&ok);
        if (!ok || pid <= 0 || pid == getpid() || kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            return;
        if (pa_operation* operation =
                pa_context_remove_sample(context, info->name, nullptr, nullptr))
            pa_operation_unref(operation);
    }

    // Once silent, always silent: every waiting answer is false and later requests are dropped.
    void goSilent(const QString& why) {
        if (state_ == State::silent)
            return;
        state_ = State::silent;
        cached_.clear();
        if (!closing_)
            debugLog(why);
        failAll();
    }

    struct Upload {
        QByteArray name;
        WavClip clip;
        std::shared_ptr<Answer> answer;
        Engine* engine = nullptr;
    };

    void handleUpload(UploadRequest request) {
        if (state_ == State::silent) {
            request.answer->settle(false);
            return;
        }
        Result<WavClip> clip = readWavClip(request.path);
        if (!clip) {
            debugLog(QStringLiteral("声音文件无法使用：") + clip.error());
            request.answer->settle(false);
            return;
        }
        Upload upload{std::move(request.name), std::move(clip).value(), std::move(request.answer)};
        if (state_ == State::connecting)
            waiting_.push_back(std::move(upload));
        else
            startUpload(std::move(upload));
    }

    void startUpload(Upload upload) {
        const pa_sample_spec spec{sampleFormat(upload.clip.format), uint32_t(upload.clip.rate),
                                  uint8_t(upload.clip.channels)};
        pa_stream* stream = pa_stream_new(context_, upload.name.constData(), &spec, nullptr);
        if (!stream) {
            debugLog(QStringLiteral("声音无法上传：") + contextError());
            upload.answer->settle(false);
            return;
        }
        streams_.push_back(stream);
        uploads_.push_back(std::move(upload));
        Upload* pending = &uploads_.back();
        pending->engine = this;
        pa_stream_set_state_callback(stream, &Engine::onUploadState, pending);
        if (pa_stream_connect_upload(stream, pending->clip.pcm.size()) < 0) {
            debugLog(QStringLiteral("声音无法上传：") + contextError());
            pending->answer->settle(false);
        }
    }

    static void onUploadState(pa_stream* stream, void* data) {
        auto* upload = static_cast<Upload*>(data);
        Engine* self = upload->engine;
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY: {
            // The server takes the whole clip at once; the library copies it.
            const QByteArray& pcm = upload->clip.pcm;
            if (pa_stream_write(stream, pcm.constData(), size_t(pcm.size()), nullptr, 0,
                                PA_SEEK_RELATIVE) < 0 ||
                pa_stream_finish_upload(stream) < 0) {
                debugLog(QStringLiteral("声音无法上传：") + self->contextError());
                upload->answer->settle(false);
            }
            break;
        }
        case PA_STREAM_TERMINATED:
            // An upload stream ends this way once the server has the sample.
            if (!upload->answer->settled && self->state_ == State::ready) {
                const WavClip& clip = upload->clip;
                Sample& sample = self->cached_[upload->name];
                sample.duration = pa_usec_t(clip.pcm.size()) * PA_USEC_PER_SEC /
                                  pa_usec_t(clip.rate * clip.channels * (clip.bits / 8));
                upload->answer->settle(true);
            }
            upload->clip.pcm = QByteArray(); // the server keeps its own copy
            break;
        case PA_STREAM_FAILED:
            if (!self->closing_ && self->state_ == State::ready)
                debugLog(QStringLiteral("声音无法上传：") + self->contextError());
            upload->answer->settle(false);
            upload->clip.pcm = QByteArray();
            break;
        default:
            break;
        }
    }

    void handlePlay(const PlayRequest& request) {
        if (state_ != State::ready || !cached_.contains(request.name))
            return;
        pa_operation* operation =
            pa_context_play_sample_with_proplist(context_, request.name.constData(), nullptr,
                                                 request.volume, nullptr, &Engine::onPlayed, this);
        if (!operation)
            return;
        pa_operation_unref(operation);
        // The server answers one connection's requests in order.
        playing_.push_back(request.name);
    }

    static void onPlayed(pa_context*, uint32_t copy, void* data) {
        auto* self = static_cast<Engine*>(data);
        if (self->playing_.empty())
            return;
        const QByteArray name = self->playing_.front();
        self->playing_.pop_front();
        const bool played = copy != PA_INVALID_INDEX;
        if (played) {
            if (auto found = self->cached_.find(name); found != self->cached_.end()) {
                found->second.lastCopy = copy;
                found->second.lastStarted = pa_rtclock_now();
            }
        }
        if (self->playAnswered_)
            self->playAnswered_(name, played);
    }

    // Ends the sample's last copy if it may still be sounding, so that the next one starts
    // alone; a copy that has played to its end is left alone.
    void handleStop(const StopRequest& request) {
        auto found = cached_.find(request.name);
        if (state_ != State::ready || found == cached_.end())
            return;
        Sample& sample = found->second;
        if (sample.lastCopy == PA_INVALID_INDEX ||
            pa_rtclock_now() - sample.lastStarted > sample.duration)
            return;
        if (pa_operation* operation =
                pa_context_kill_sink_input(context_, sample.lastCopy, nullptr, nullptr))
            pa_operation_unref(operation);
        sample.lastCopy = PA_INVALID_INDEX;
    }

    // Answers false to everything still waiting.
    void failAll() {
        for (Upload& upload : waiting_)
            upload.answer->settle(false);
        waiting_.clear();
        for (Upload& upload : uploads_)
            upload.answer->settle(false);
        std::lock_guard lock(queueMutex_);
        for (Request& request : queue_)
            if (auto* upload = std::get_if<UploadRequest>(&request))
                upload->answer->settle(false);
        queue_.clear();
    }

    // Asks the server to drop this output's samples and waits for its answer, a little while
    // at most: the cache is the server's and outlives the program.
    void removeSamples() {
        if (state_ != State::ready || cached_.empty())
            return;
        for (const auto& [name, sample] : cached_) {
            if (pa_operation* operation = pa_context_remove_sample(context_, name.constData(),
                                                                   &Engine::onRemoved, this)) {
                pa_operation_unref(operation);
                ++removing_;
            }
        }
        cached_.clear();
        pa_time_event* limit = api_->time_new(
            api_, nullptr,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* self = static_cast<Engine*>(data);
                self->removing_ = 0;
                pa_threaded_mainloop_signal(self->loop_, 0);
            },
            this);
        timeval deadline{};
        api_->time_restart(limit, pa_timeval_add(pa_gettimeofday(&deadline), closeLimitMicros));
        while (removing_ > 0 && state_ == State::ready)
            pa_threaded_mainloop_wait(loop_);
        api_->time_free(limit);
    }

    static void onRemoved(pa_context*, int, void* data) {
        auto* self = static_cast<Engine*>(data);
        if (self->removing_ > 0 && --self->removing_ == 0)
            pa_threaded_mainloop_signal(self->loop_, 0);
    }

    const int number_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    int wake_ = -1;
    pa_io_event* wakeEvent_ = nullptr;
    bool started_ = false;
    std::atomic<State> state_{State::connecting};
    std::function<void(const QByteArray&, bool)> playAnswered_;

    std::mutex queueMutex_;
    std::deque<Request> queue_; // under queueMutex_

    // The sound thread's own, under the main loop's lock.
    pa_context* context_ = nullptr;
    bool closing_ = false;
    std::vector<Upload> waiting_;         // read, waiting for the connection
    std::list<Upload> uploads_;           // under way or done; their streams point at them
    std::vector<pa_stream*> streams_;     // freed with the engine
    std::map<QByteArray, Sample> cached_; // in the server's sample cache
    std::deque<QByteArray> playing_;      // play requests the server has not answered yet
    int removing_ = 0;
};

PulseSoundOutput::PulseSoundOutput()
    : engine_(std::make_unique<Engine>()) {}

PulseSoundOutput::~PulseSoundOutput() = default;

QByteArray PulseSoundOutput::sampleName(const QString& id) const {
    return engine_->sampleName(id);
}

QFuture<bool> PulseSoundOutput::upload(const QByteArray& name, const QString& path) {
    return engine_->upload(name, path);
}

void PulseSoundOutput::play(const QByteArray& name, double volume) {
    engine_->play(name, volume);
}

void PulseSoundOutput::stop(const QByteArray& name) {
    engine_->stop(name);
}

PulseSoundOutput::State PulseSoundOutput::state() const {
    return engine_->state();
}

void PulseSoundOutput::setPlayAnswered(
    std::function<void(const QByteArray& name, bool played)> listener) {
    engine_->setPlayAnswered(std::move(listener));
}

} // namespace keyquill

#include "devices/linux_audio/pulse_device_watch.h"

#include <chrono>

#include "device/debug_sink.h"
#include "devices/linux_audio/sound_calls.h"

namespace halvern::audio {
namespace {

constexpr std::chrono::milliseconds kRetry{1000};

// One connection: its own main loop, run on the watch's thread only.
struct Session {
    const PulseCalls& pa;
    pa_mainloop* loop = pa.mainloop_new();
    pa_context* context = nullptr;
    bool subscribed = false;

    explicit Session(const PulseCalls& calls) : pa(calls) {
        if (loop != nullptr) context = pa.context_new(pa.mainloop_get_api(loop), "Halvern device watch");
    }
    ~Session() {
        if (context != nullptr) {
            pa.context_disconnect(context);
            pa.context_unref(context);
        }
        if (loop != nullptr) pa.mainloop_free(loop);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] pa_context_state_t state() const { return pa.context_get_state(context); }
    [[nodiscard]] bool broken() const {
        return state() == PA_CONTEXT_FAILED || state() == PA_CONTEXT_TERMINATED;
    }
};

void onEvent(pa_context* /*context*/, pa_subscription_event_type_t type, uint32_t /*index*/, void* data) {
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if ((facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) &&
        kind != PA_SUBSCRIPTION_EVENT_CHANGE)
        (*static_cast<std::function<void()>*>(data))();
}

}  // namespace

PulseDeviceWatch::PulseDeviceWatch(std::function<void()> changed, const SoundLibraries& libraries)
    : m_changed(std::move(changed)), m_libraries(libraries) {
    m_thread.start([this](const std::stop_token& stop) { run(stop); });
}

PulseDeviceWatch::~PulseDeviceWatch() {
    m_thread.stop(std::chrono::milliseconds(2000));
}

void PulseDeviceWatch::run(const std::stop_token& stop) {
    const PulseCalls* pa = m_libraries.pulse();
    if (pa == nullptr) {
        debugLog("the sound devices are not watched: libpulse is not there");
        return;
    }
    while (!stop.stop_requested()) {
        Session session(*pa);
        if (session.context == nullptr) return;
        // A stop wakes the loop out of its poll (pa_mainloop_wakeup may be called from any thread).
        const std::stop_callback wake(stop, [&session] { session.pa.mainloop_wakeup(session.loop); });
        pa->context_set_subscribe_callback(session.context, &onEvent, &m_changed);
        if (pa->context_connect(session.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            while (!stop.stop_requested() && !session.broken()) {
                // No time-out: the server's events and a stop (pa_mainloop_wakeup) are what wake the loop.
                if (pa->mainloop_prepare(session.loop, -1) < 0 || pa->mainloop_poll(session.loop) < 0 ||
                    pa->mainloop_dispatch(session.loop) < 0)
                    break;
                if (!session.subscribed && session.state() == PA_CONTEXT_READY) {
                    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                                          PA_SUBSCRIPTION_MASK_SOURCE);
                    if (pa_operation* op = pa->context_subscribe(session.context, mask, nullptr, nullptr))
                        pa->operation_unref(op);
                    session.subscribed = true;
                    m_changed();  // a server that started brings its devices
                }
            }
        }
        if (session.subscribed && !stop.stop_requested()) m_changed();  // the server went, and its devices
        if (WorkerThread::waitForStop(stop, kRetry)) return;
    }
}

}  // namespace halvern::audio

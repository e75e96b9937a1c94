#include "devices/linux_audio/sound_libraries.h"

#include <tuple>

#include "device/shared_library.h"
#include "devices/linux_audio/sound_calls.h"

namespace halvern::audio {
namespace {

constexpr auto kPulseCalls = std::make_tuple(
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_new), HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_free),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_get_api),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_prepare),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_poll),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_dispatch),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_iterate),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, mainloop_wakeup),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_new),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_connect),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_disconnect),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_unref),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_state),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_subscribe_callback),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_subscribe),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_sink_info_list),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_source_info_list),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_source_info_by_name),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_module_info_list),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_sink_input_info_list),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_source_output_info_list),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_get_server_info),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_load_module),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_unload_module),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_source_volume_by_name),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_source_mute_by_name),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_sink_input_volume),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_move_sink_input_by_name),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_move_source_output_by_name),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_default_sink),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, context_set_default_source),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, operation_cancel),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, operation_unref),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, proplist_iterate),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, proplist_gets),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, proplist_contains),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, cvolume_avg), HALVERN_LIBRARY_CALL(PulseCalls, pa_, cvolume_set),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, sw_volume_to_dB),
    HALVERN_LIBRARY_CALL(PulseCalls, pa_, sw_volume_from_dB));

constexpr auto kAlsaCalls = std::make_tuple(
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_open), HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_close),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_attach),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_register),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_load),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_first_elem),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_elem_next),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_is_active),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_name),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_has_playback_volume),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_has_playback_switch),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_playback_dB_range),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_playback_volume_range),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_playback_switch),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_set_playback_switch_all),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_playback_volume),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_set_playback_volume_all),
    HALVERN_LIBRARY_CALL(AlsaCalls, snd_, mixer_selem_get_playback_dB));

constexpr auto kMysofaCalls = std::make_tuple(HALVERN_LIBRARY_CALL(MysofaCalls, mysofa_, open),
                                              HALVERN_LIBRARY_CALL(MysofaCalls, mysofa_, getfilter_float),
                                              HALVERN_LIBRARY_CALL(MysofaCalls, mysofa_, close));

template <class Calls, class Table>
const Calls* loadOnce(std::once_flag& once, std::unique_ptr<const Calls>& calls, const std::string& soname,
                      const Table& table) {
    std::call_once(once, [&] {
        if (auto loaded = loadLibrary(soname.c_str(), table)) calls = std::make_unique<const Calls>(*loaded);
    });
    return calls.get();
}

}  // namespace

SoundLibraries::SoundLibraries(Names names) : m_names(std::move(names)) {}
SoundLibraries::~SoundLibraries() = default;

const SoundLibraries& SoundLibraries::system() {
    static const SoundLibraries libraries{Names{}};
    return libraries;
}

const PulseCalls* SoundLibraries::pulse() const {
    return loadOnce(m_pulse.once, m_pulse.calls, m_names.pulse, kPulseCalls);
}

const AlsaCalls* SoundLibraries::alsa() const {
    return loadOnce(m_alsa.once, m_alsa.calls, m_names.alsa, kAlsaCalls);
}

const MysofaCalls* SoundLibraries::mysofa() const {
    return loadOnce(m_mysofa.once, m_mysofa.calls, m_names.mysofa, kMysofaCalls);
}

}  // namespace halvern::audio

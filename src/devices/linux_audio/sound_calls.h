#pragma once

// The calls of the sound libraries, typed by their own headers, resolved at run time (SoundLibraries).

#include <alsa/asoundlib.h>
#include <mysofa.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

namespace halvern::audio {

/// The calls of libpulse the headset's sound makes, named as in libpulse without its `pa_`.
struct PulseCalls {
    decltype(&pa_mainloop_new) mainloop_new = nullptr;
    decltype(&pa_mainloop_free) mainloop_free = nullptr;
    decltype(&pa_mainloop_get_api) mainloop_get_api = nullptr;
    decltype(&pa_mainloop_prepare) mainloop_prepare = nullptr;
    decltype(&pa_mainloop_poll) mainloop_poll = nullptr;
    decltype(&pa_mainloop_dispatch) mainloop_dispatch = nullptr;
    decltype(&pa_mainloop_iterate) mainloop_iterate = nullptr;
    decltype(&pa_mainloop_wakeup) mainloop_wakeup = nullptr;
    decltype(&pa_context_new) context_new = nullptr;
    decltype(&pa_context_connect) context_connect = nullptr;
    decltype(&pa_context_disconnect) context_disconnect = nullptr;
    decltype(&pa_context_unref) context_unref = nullptr;
    decltype(&pa_context_get_state) context_get_state = nullptr;
    decltype(&pa_context_set_subscribe_callback) context_set_subscribe_callback = nullptr;
    decltype(&pa_context_subscribe) context_subscribe = nullptr;
    decltype(&pa_context_get_sink_info_list) context_get_sink_info_list = nullptr;
    decltype(&pa_context_get_source_info_list) context_get_source_info_list = nullptr;
    decltype(&pa_context_get_source_info_by_name) context_get_source_info_by_name = nullptr;
    decltype(&pa_context_get_module_info_list) context_get_module_info_list = nullptr;
    decltype(&pa_context_get_sink_input_info_list) context_get_sink_input_info_list = nullptr;
    decltype(&pa_context_get_source_output_info_list) context_get_source_output_info_list = nullptr;
    decltype(&pa_context_get_server_info) context_get_server_info = nullptr;
    decltype(&pa_context_load_module) context_load_module = nullptr;
    decltype(&pa_context_unload_module) context_unload_module = nullptr;
    decltype(&pa_context_set_source_volume_by_name) context_set_source_volume_by_name = nullptr;
    decltype(&pa_context_set_source_mute_by_name) context_set_source_mute_by_name = nullptr;
    decltype(&pa_context_set_sink_input_volume) context_set_sink_input_volume = nullptr;
    decltype(&pa_context_move_sink_input_by_name) context_move_sink_input_by_name = nullptr;
    decltype(&pa_context_move_source_output_by_name) context_move_source_output_by_name = nullptr;
    decltype(&pa_context_set_default_sink) context_set_default_sink = nullptr;
    decltype(&pa_context_set_default_source) context_set_default_source = nullptr;
    decltype(&pa_operation_cancel) operation_cancel = nullptr;
    decltype(&pa_operation_unref) operation_unref = nullptr;
    decltype(&pa_proplist_iterate) proplist_iterate = nullptr;
    decltype(&pa_proplist_gets) proplist_gets = nullptr;
    decltype(&pa_proplist_contains) proplist_contains = nullptr;
    decltype(&pa_cvolume_avg) cvolume_avg = nullptr;
    decltype(&pa_cvolume_set) cvolume_set = nullptr;
    decltype(&pa_sw_volume_to_dB) sw_volume_to_dB = nullptr;
    decltype(&pa_sw_volume_from_dB) sw_volume_from_dB = nullptr;
};

/// The calls of alsa-lib's mixer the headset's sidetone makes, named without `snd_`.
struct AlsaCalls {
    decltype(&snd_mixer_open) mixer_open = nullptr;
    decltype(&snd_mixer_close) mixer_close = nullptr;
    decltype(&snd_mixer_attach) mixer_attach = nullptr;
    decltype(&snd_mixer_selem_register) mixer_selem_register = nullptr;
    decltype(&snd_mixer_load) mixer_load = nullptr;
    decltype(&snd_mixer_first_elem) mixer_first_elem = nullptr;
    decltype(&snd_mixer_elem_next) mixer_elem_next = nullptr;
    decltype(&snd_mixer_selem_is_active) mixer_selem_is_active = nullptr;
    decltype(&snd_mixer_selem_get_name) mixer_selem_get_name = nullptr;
    decltype(&snd_mixer_selem_has_playback_volume) mixer_selem_has_playback_volume = nullptr;
    decltype(&snd_mixer_selem_has_playback_switch) mixer_selem_has_playback_switch = nullptr;
    decltype(&snd_mixer_selem_get_playback_dB_range) mixer_selem_get_playback_dB_range = nullptr;
    decltype(&snd_mixer_selem_get_playback_volume_range) mixer_selem_get_playback_volume_range = nullptr;
    decltype(&snd_mixer_selem_get_playback_switch) mixer_selem_get_playback_switch = nullptr;
    decltype(&snd_mixer_selem_set_playback_switch_all) mixer_selem_set_playback_switch_all = nullptr;
    decltype(&snd_mixer_selem_get_playback_volume) mixer_selem_get_playback_volume = nullptr;
    decltype(&snd_mixer_selem_set_playback_volume_all) mixer_selem_set_playback_volume_all = nullptr;
    decltype(&snd_mixer_selem_get_playback_dB) mixer_selem_get_playback_dB = nullptr;
};

/// The calls of libmysofa the virtual surround's impulse responses are read with, named without `mysofa_`.
struct MysofaCalls {
    decltype(&mysofa_open) open = nullptr;
    decltype(&mysofa_getfilter_float) getfilter_float = nullptr;
    decltype(&mysofa_close) close = nullptr;
};

}  // namespace halvern::audio

#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace halvern::audio {

struct PulseCalls;  // sound_calls.h
struct AlsaCalls;
struct MysofaCalls;

/// The libraries the headset's sound goes through (libpulse, alsa-lib, libmysofa), each loaded with
/// dlopen when its first call is asked for rather than linked: with the sound file formats and codecs
/// libpulse brings, they are thirteen libraries and some 1.5 MB resident that a program without a
/// headset never needs. Each is loaded once, thread-safe; one that loaded stays loaded until the
/// program ends, one that did not is not tried again.
class SoundLibraries {
public:
    /// The sonames loaded; a test names one that does not exist.
    struct Names {
        std::string pulse = "libpulse.so.0";
        std::string alsa = "libasound.so.2";
        std::string mysofa = "libmysofa.so.1";
    };

    /// The program's libraries under their usual names.
    [[nodiscard]] static const SoundLibraries& system();

    explicit SoundLibraries(Names names);
    ~SoundLibraries();
    SoundLibraries(const SoundLibraries&) = delete;
    SoundLibraries& operator=(const SoundLibraries&) = delete;

    /// The library's calls, loaded at the first ask; null when the library cannot be loaded or lacks a
    /// call (a debug line says which).
    [[nodiscard]] const PulseCalls* pulse() const;
    [[nodiscard]] const AlsaCalls* alsa() const;
    [[nodiscard]] const MysofaCalls* mysofa() const;

private:
    template <class Calls>
    struct Loaded {
        std::once_flag once;
        std::unique_ptr<const Calls> calls;
    };

    Names m_names;
    mutable Loaded<PulseCalls> m_pulse;
    mutable Loaded<AlsaCalls> m_alsa;
    mutable Loaded<MysofaCalls> m_mysofa;
};

}  // namespace halvern::audio

// The sound libraries loaded at their first use: a library or a call that is not there fails that library
// alone, once, with one line saying which; the headset's sound without libpulse fails as it does without a
// sound server, and without libmysofa only virtual surround is missing.

#include "devices/linux_audio/sound_libraries.h"

#include <gtest/gtest.h>
#include <pulse/def.h>
#include <pulse/error.h>

#include <array>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "device/debug_sink.h"
#include "device/shared_library.h"
#include "devices/headset_audio.h"
#include "devices/linux_audio/linux_audio_library.h"
#include "private_sound_server.h"

namespace halvern {
namespace {

using audio::SoundLibraries;
using test::PrivateSoundServer;

// The debug lines written while it lives.
class DebugLines {
public:
    DebugLines()
        : m_previous(setDebugCapture([this](std::string_view line) {
              const std::scoped_lock lock(m_mutex);
              m_lines.emplace_back(line);
          })) {}
    ~DebugLines() { setDebugCapture(m_previous); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // The lines that contain `text`.
    [[nodiscard]] std::vector<std::string> with(std::string_view text) const {
        const std::scoped_lock lock(m_mutex);
        std::vector<std::string> found;
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    DebugCapture m_previous;
};

TEST(SoundLibrariesTest, ALibraryThatIsNotThereFailsOnceAndIsNotTriedAgain) {
    const DebugLines lines;
    const SoundLibraries absent({.pulse = "libhalvern-absent-pulse.so.0",
                                 .alsa = "libhalvern-absent-asound.so.2",
                                 .mysofa = "libhalvern-absent-mysofa.so.1"});
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(absent.pulse(), nullptr);
        EXPECT_EQ(absent.alsa(), nullptr);
        EXPECT_EQ(absent.mysofa(), nullptr);
    }
    for (const char* name :
         {"libhalvern-absent-pulse.so.0", "libhalvern-absent-asound.so.2", "libhalvern-absent-mysofa.so.1"}) {
        const auto said = lines.with(name);
        ASSERT_EQ(said.size(), 1u) << name;
        EXPECT_NE(said.front().find("could not be loaded"), std::string::npos) << said.front();
    }
}

// Two members of the type of pa_strerror, filled by name.
struct TwoCalls {
    decltype(&pa_strerror) first = nullptr;
    decltype(&pa_strerror) second = nullptr;
};

TEST(SoundLibrariesTest, ACallTheLibraryLacksFailsTheWholeLibrary) {
    const DebugLines lines;
    using First = decltype(&pa_strerror);
    const auto complete =
        loadLibrary("libpulse.so.0", std::make_tuple(librarySymbol<&TwoCalls::first, First>("pa_strerror"),
                                                     librarySymbol<&TwoCalls::second, First>("pa_strerror")));
    ASSERT_TRUE(complete.has_value());
    // The loaded call is the library's own: it answers as the linked one does.
    EXPECT_STREQ(complete->first(PA_ERR_ACCESS), pa_strerror(PA_ERR_ACCESS));
    EXPECT_EQ(complete->second, complete->first);

    const auto lacking = loadLibrary(
        "libpulse.so.0", std::make_tuple(librarySymbol<&TwoCalls::first, First>("pa_strerror"),
                                         librarySymbol<&TwoCalls::second, First>("pa_halvern_absent")));
    EXPECT_FALSE(lacking.has_value());
    const auto said = lines.with("pa_halvern_absent");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said.front().find("libpulse.so.0 lacks"), std::string::npos) << said.front();
}

TEST(SoundLibrariesTest, ThreadsAskingAtOnceGetTheOneLoadedLibrary) {
    const SoundLibraries libraries(SoundLibraries::Names{});
    std::array<const audio::PulseCalls*, 4> pulse{};
    std::array<const audio::AlsaCalls*, 4> alsa{};
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < pulse.size(); ++i) {
            threads.emplace_back([&libraries, &pulse, &alsa, i] {
                pulse[i] = libraries.pulse();
                alsa[i] = libraries.alsa();
            });
        }
    }
    for (size_t i = 0; i < pulse.size(); ++i) {
        ASSERT_NE(pulse[i], nullptr);
        EXPECT_EQ(pulse[i], pulse[0]);
        ASSERT_NE(alsa[i], nullptr);
        EXPECT_EQ(alsa[i], alsa[0]);
    }
    EXPECT_NE(libraries.mysofa(), nullptr);
}

class WithoutSoundLibrariesTest : public ::testing::TestWithParam<test::SoundServerKind> {
protected:
    static void TearDownTestSuite() { PrivateSoundServer::stopShared(); }

    void SetUp() override {
        server = &PrivateSoundServer::shared(GetParam());
        if (!server->running()) GTEST_SKIP() << server->whyNot();
        server->select();
    }

    PrivateSoundServer* server = nullptr;
};

// With the server running, a library without libpulse answers as one that finds no server: nothing to
// start, no devices, no watch; and it stays so, while the program's own libpulse reaches the server.
TEST_P(WithoutSoundLibrariesTest, WithoutLibpulseTheHeadsetsSoundFailsAsWithoutAServer) {
    const SoundLibraries absent({.pulse = "libhalvern-absent-pulse.so.0"});
    audio::LinuxAudioLibrary library(absent);
    library.WatchDevices([] {});
    EXPECT_EQ(library.ConfLibInit(), -1);
    EXPECT_EQ(library.CreateDeviceList(), 0);
    uint32_t count = 1;
    EXPECT_EQ(library.GetDeviceCount(audio::Direction::Playback, count), 0);
    EXPECT_EQ(count, 0u);
    HeadsetAudio audio(library);
    EXPECT_EQ(audio.start(HeadsetSystem{}), HeadsetAudio::Start::InitFailed);
    EXPECT_FALSE(audio.ready());
    EXPECT_FALSE(audio.setMicrophoneLevel(40));

    audio::LinuxAudioLibrary present;
    EXPECT_EQ(present.ConfLibInit(), 0);
}

TEST_P(WithoutSoundLibrariesTest, WithoutLibmysofaOnlyVirtualSurroundIsMissing) {
    const SoundLibraries noMysofa({.mysofa = "libhalvern-absent-mysofa.so.1"});
    audio::LinuxAudioLibrary library(noMysofa);
    HeadsetAudio audio(library);
    ASSERT_EQ(audio.start(HeadsetSystem{}), HeadsetAudio::Start::Ready);
    EXPECT_FALSE(audio.available(HeadsetAudio::Feature::Surround));
    EXPECT_FALSE(audio.setSurround(true));
    EXPECT_TRUE(audio.available(HeadsetAudio::Feature::Microphone));
    EXPECT_TRUE(audio.setMicrophoneLevel(40));

    audio::LinuxAudioLibrary complete;
    HeadsetAudio withSurround(complete);
    ASSERT_EQ(withSurround.start(HeadsetSystem{}), HeadsetAudio::Start::Ready);
    EXPECT_TRUE(withSurround.available(HeadsetAudio::Feature::Surround));
}

INSTANTIATE_TEST_SUITE_P(Servers, WithoutSoundLibrariesTest, ::testing::ValuesIn(test::kSoundServerKinds),
                         test::SoundServerTestName());

}  // namespace
}  // namespace halvern

// The sound output on Windows: PlaySoundW from the cached image in memory, asynchronous.
// UI thread only.
#include "feeds/sounds.h"

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

namespace orlu {
namespace {

class WindowsSoundOutput final : public SoundOutput {
public:
    void play_wav(const std::vector<uint8_t>& image) override {
        // SND_MEMORY makes the first argument a pointer to the image itself, hence the cast.
        // SND_ASYNC returns while the system may still be reading it, so the vector must outlive
        // the sound; the cache's images do.
        PlaySoundW(reinterpret_cast<LPCWSTR>(image.data()), nullptr, SND_MEMORY | SND_NODEFAULT | SND_ASYNC);
    }
    bool user_wants_quiet() override {
        QUERY_USER_NOTIFICATION_STATE state{};
        if (FAILED(SHQueryUserNotificationState(&state))) return false;
        return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE ||
               state == QUNS_QUIET_TIME;
    }
};

WindowsSoundOutput& sound_output() {
    static WindowsSoundOutput output;
    return output;
}

} // namespace

// The cache's answer is dropped, so a caller can't tell a play from a refusal.
void play_sound(SoundKind kind, const Settings& settings) {
    sound_cache().play(kind, sound_gate(kind, settings), MonoClock::now(), sound_output());
}

void synthesize_and_play(SoundKind kind, SoundPack pack, float gain) {
    sound_cache().synthesize_and_play(kind, pack, gain, MonoClock::now(), sound_output());
}

} // namespace orlu

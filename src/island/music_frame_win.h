#pragma once
// What each frame keeps of the music: the album art as bitmap brushes (current and
// previous, for the crossfade) with their accent colours and glow, the shown track's key
// and the key last asked of the lyrics worker, and the smoothed audio level.
// UI thread only, with the App borrowed.
#include <d2d1.h>

#include <cstdint>
#include <optional>

#include "core/clock.h"
#include "render/colour.h"
#include "render/painter_win.h"

namespace orlu {

struct App;

inline constexpr Colour MUSIC_DEFAULT_ACCENT{1.0f, 0.216f, 0.373f, 1};

struct MusicFrame {
    std::optional<uint64_t> art_key;
    ArtBrush art;
    ArtBrush previous_art;
    Colour accent = MUSIC_DEFAULT_ACCENT;
    Colour previous_accent = MUSIC_DEFAULT_ACCENT;
    ComPtr<ID2D1RadialGradientBrush> accent_glow; // may be absent
    std::optional<uint64_t> track_key;            // the shown track
    std::optional<uint64_t> lyrics_key;           // the track last asked of the lyrics worker
    float audio_level = 0;
    std::optional<Instant> level_moved_at; // when the level was last above EQUALISER_STILL_LEVEL
};

// Below this level the equaliser's bars move by less than a hundredth of a unit: they
// stand still.
inline constexpr float EQUALISER_STILL_LEVEL = 0.0005f;

// The frame pass's music steps, after App.media was copied: a new cover becomes a bitmap
// and starts its crossfade; a new track restarts the text slide, resets the lyrics scroll
// and asks for its lyrics (when online lyrics are on); the audio level follows the peak.
void update_music_frame(App& app, Instant now);

// The music's part of a frame's input: playing, audio level, the accents and the covers.
// Only a cover that exists counts: a frame without one may still be a still frame.
void put_music_in_frame(const App& app, FrameInput& frame);

} // namespace orlu

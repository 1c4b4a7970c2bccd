#pragma once
// Damped springs: every motion on the island moves a spring toward its target. Twenty-one
// springs with fixed roles live in an array; any number of keyed springs (hover and press
// highlights, scroll positions) live in a SpringMap, created on first use.
// UI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace orlu {

// Five 32-bit floats, in this order.
struct Spring {
    float position = 0; // in the unit of its role
    float velocity = 0; // units per second
    float target = 0;
    float stiffness = 0; // k, per second squared
    float damping = 0;   // damping ratio: 1 critically damped, below 1 overshoots
};

inline constexpr float SPRING_REST_DISTANCE = 0.0008f;
inline constexpr float SPRING_REST_SPEED = 0.004f;
// The longest integration sub-step.
inline constexpr float SPRING_SUBSTEP = 1.0f / 480.0f;

bool spring_at_rest(const Spring& spring);

// Advances one spring by `seconds`: a spring at rest is snapped onto its target; any
// other is integrated (semi-implicit Euler) in sub-steps of at most SPRING_SUBSTEP. The
// rest test is not repeated afterwards, so a spring that arrives is snapped next step.
// With `seconds` <= 0 only the snap applies.
void step_spring(Spring& spring, float seconds);

// Keys are small integers, so the identity hash of the standard library would put
// neighbouring keys in neighbouring buckets; this mixes the bits first.
struct SpringKeyHash {
    size_t operator()(uint64_t key) const {
        key ^= key >> 30;
        key *= 0xbf58476d1ce4e5b9ull;
        key ^= key >> 27;
        key *= 0x94d049bb133111ebull;
        key ^= key >> 31;
        return static_cast<size_t>(key);
    }
};

// Entries are stored in place: a lookup yields the spring itself.
using SpringMap = std::unordered_map<uint64_t, Spring, SpringKeyHash>;

// Keys the painters choose themselves; anim_key never produces them.
inline constexpr uint64_t GLOW_KEY = 990;
inline constexpr uint64_t PAGE_KIND_KEY = 995;
inline constexpr uint64_t SHELF_FILES_SCROLL_KEY = 9800;
inline constexpr uint64_t CLIPBOARD_SCROLL_KEY = 9801;

// Returns the spring's position before the call and sets its target, stiffness and damping
// (position and velocity unchanged). A new key starts at rest on the target and returns
// the target, so a new highlight never animates on its first frame.
float spring_target(SpringMap& map, uint64_t key, float target, float stiffness, float damping);
// The spring's position, or 0 for a key not in the map (which is not inserted).
float spring_value(const SpringMap& map, uint64_t key);
// Steps every spring of the map as step_spring does.
void step_springs(SpringMap& map, float seconds);

// Slots of the fixed springs.
enum FixedSpring : size_t {
    SPRING_OPEN = 0,        // the island's morph from pill to panel, 0..1
    SPRING_EXPAND = 1,      // the panel's size; above 0.5 means open
    SPRING_PAGE_ENTER = 2,  // page enter progress 0..1
    SPRING_PAGE_SLIDE = 3,  // page strip position, in page indices
    SPRING_PAGE_DOTS = 4,   // page-dot strip shown 0/1
    SPRING_COMPACT_WIDTH = 5, // width of the collapsed island, island units
    SPRING_HOVER_BOUNCE = 6,  // hover grow and attention bounce 0/1
    SPRING_ART_FADE = 7,    // album-art crossfade 0..1
    SPRING_TRACK_CHANGE = 8, // track change progress 0..1
    SPRING_EYE_X = 9,       // eye offset, island units
    SPRING_EYE_Y = 10,
    SPRING_LEFT_SLOT = 11,  // left compact slot content shown 0/1
    SPRING_RIGHT_SLOT = 12, // right compact slot content shown 0/1
    SPRING_LYRICS_VIEW = 13, // lyrics view shown 0/1
    SPRING_LYRICS_SCROLL = 14, // lyrics scroll position, in lines
    SPRING_WATER_FILL = 15, // water fill 0..1
    SPRING_TODO_SCROLL = 16, // first visible to-do row
    SPRING_HUD_SHOWN = 17,  // HUD shown 0/1
    SPRING_HUD_LEVEL = 18,  // level shown by the HUD bar
    SPRING_BANNER_SHOWN = 19, // notification banner shown 0/1
    SPRING_MONTH_SLIDE = 20, // calendar month slide progress 0..1
    FIXED_SPRING_COUNT = 21,
};

using FixedSprings = std::array<Spring, FIXED_SPRING_COUNT>;

enum class LyricsView { Hidden, Shown };

// The fixed springs as the App starts them: each at rest on its initial value with its
// own stiffness and damping. The lyrics view starts shown when the "lyrics" setting is on.
FixedSprings initial_fixed_springs(LyricsView lyrics);

} // namespace orlu

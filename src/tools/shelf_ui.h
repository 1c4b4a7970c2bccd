#pragma once
// The Shelf page's layout, shared by its painter and the hit test: the file tiles and the
// clipboard rows that overlap the visible strip, the page's active areas, the clip ages,
// the wheel over the lists and the note's typing.
// Pure; UI thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "core/setting_options.h"
#include "render/hit_target.h"

namespace orlu {

enum class ShelfTab : uint8_t { Files = 0, Clipboard = 1, Note = 2 };

struct ShelfRow {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    size_t index = 0;
};

// Tiles 60 × 76 with a 10-unit gap, scrolled sideways by `scroll`.
std::vector<ShelfRow> shelf_file_rows(size_t count, float scroll, IslandStyle style);
// Rows 23 high on a 26-unit pitch, scrolled down by `scroll`.
std::vector<ShelfRow> clipboard_rows(size_t count, float scroll, IslandStyle style);

struct ShelfLayoutInputs {
    ShelfTab tab = ShelfTab::Files;
    IslandStyle style = IslandStyle::Attached;
    size_t files = 0;
    size_t clips = 0;
    float files_scroll = 0; // positions of the scroll springs
    float clips_scroll = 0;
};
std::vector<HotArea> shelf_hit_regions(const ShelfLayoutInputs& inputs);

// The furthest the lists scroll; 0 when everything fits.
float shelf_files_scroll_max(size_t count);
float clipboard_scroll_max(size_t count);
// The wheel over a list: the new scroll target, or nothing when the list does not scroll
// (the wheel then turns the page).
std::optional<float> shelf_wheel_target(ShelfTab tab, size_t count, float target, float delta);

// "now", "5m", "3h", "2d" (Persian "الان", "۵ د", …) for a clip `seconds` old; digits are
// the caller's to localise.
std::string clip_age_text(int64_t seconds, UiLanguage language);

// What of the note its box can show, all that the painter lays out: the box shows five or six
// lines, the note's start at rest and its end while it is typed into. At most
// NOTE_SHOWN_LINES lines, each of at most NOTE_SHOWN_CHARS characters (a line longer than that
// wraps onto more lines than the box holds): from the start, a longer line's start; from the
// end, a longer line's end, cut between characters. A note that fits is shown whole.
inline constexpr size_t NOTE_SHOWN_LINES = 8;
inline constexpr size_t NOTE_SHOWN_CHARS = 800;
enum class NoteEnd : uint8_t { Start, End };
std::string note_shown_text(std::string_view note, NoteEnd end);

// Typing into the note: Enter adds a line break, Ctrl+V appends the clipboard's text with
// CR LF made LF (not held to the typing limit, but to the note's NOTE_LIMIT), Esc ends the
// input.
enum class NoteTyping : uint8_t { Redraw, Finish };
NoteTyping type_note_unit(std::string& note, char16_t unit, std::optional<char16_t>& pending,
                          const std::function<std::optional<std::string>()>& paste);

} // namespace orlu

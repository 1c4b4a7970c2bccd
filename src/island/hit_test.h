#pragma once
// hit_test finds the target under a point of the open island from the island's state and the
// areas the page shown laid out when it was drawn. Coordinates are island units.
// UI thread only (pure over its inputs).
#include <optional>
#include <span>

#include "island/island_state.h"
#include "render/hit_target.h"

namespace orlu {

// What hit_test needs beyond the island's own state: the areas a page body laid out when it
// was last drawn (their modules build them) and the Music page's live values.
struct HitContext {
    // The page whose body laid out the areas below (and drew the ask answer). A page turn
    // changes the page before the next frame draws the new one: until then the areas belong
    // to another page and nothing in them can be hit.
    std::optional<PageKind> areas_page{};
    std::span<const HotArea> page_areas{};     // Calendar, Shelf, Focus, Water, To-do; agent prompts
    std::span<const SessionDotArea> session_dots{}; // agent pages
    std::span<const HotArea> ask_examples{};   // Ask with an empty text: the example chips
    bool ask_text_empty = true;
    bool ask_has_answer = false;
    float media_duration = 0; // seconds; the seek bar exists only above 0
};

HitTarget hit_test(const IslandState& state, const HitContext& context, float x, float y);

} // namespace orlu

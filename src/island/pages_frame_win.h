#pragma once
// The open island's page frame: the clip to the island's body, the fade and drop of the
// reveal, the slide of a page change, the date line at the top, the current page's body
// and, last, the page strip with the header arrows.
// UI thread only, between BeginDraw and EndDraw.
#include <array>
#include <functional>

#include "island/hit_test.h"
#include "island/island_state.h"
#include "render/draw_win.h"
#include "render/wing_items.h"

namespace orlu {

struct App;

// What a page body is drawn with: every y takes the floating offset, every opacity the alpha.
struct PageBodyFrame {
    UiLanguage language = UiLanguage::English;
    float floating_offset = 0;
    float alpha = 0;
};
using PageBody = std::function<void(DrawContext&, const PageBodyFrame&)>;
// Indexed by the kind field of a page's row in PAGE_TABLE; an empty body draws nothing.
using PageBodies = std::array<PageBody, PAGE_KIND_COUNT>;

// While the island opens or closes, draws `body` as it looks settled (`settled`, at full
// opacity) faded to `alpha` under the current transform, and returns true; false leaves
// the body to be drawn as usual.
using MorphBody = std::function<bool(DrawContext&, const PageBody& body, const PageBodyFrame& settled, float alpha)>;

// What the frame reads besides the island's state.
struct PageFrameSources {
    WingSources clock; // the local time and the clock's format, for the date line
    HitContext hits;   // what lies under the pointer, for the hover highlights
    PageBodies bodies;
    MorphBody morph;   // may be empty
};

// The page body with the date line drawn above it (at the body's alpha and floating offset),
// as the morph composes the two from one bitmap. `shift` is the date line's place between
// centred (0) and right-aligned (1): date_line_shift's. The result refers to its arguments.
PageBody with_date_line(IslandState& state, const WingSources& clock, const PageBody& body, float shift);
// The date line's shift for the current page, its keyed spring aimed there.
float date_line_shift(IslandState& state);

// Draws the pages at reveal amount `reveal` (0 < reveal <= 1) inside the island `g`.
// Moves only the keyed springs of the date line and the hover highlights.
void paint_pages(DrawContext& ctx, IslandState& state, const PageFrameSources& sources, float reveal,
                 const IslandGeometry& g);

// Forgets the click areas the page bodies drew in the last frame (the App's page areas,
// session dots and Ask examples), before a body draws them again.
void clear_page_areas(App& app);
// paint_pages for the island's own App: the last frame's click areas are cleared first and
// the ones the bodies draw now are marked as the current page's, so that a click finds only
// what this frame drew.
void paint_pages_afresh(DrawContext& ctx, App& app, const PageFrameSources& sources, float reveal,
                        const IslandGeometry& g);

// The header arrows, the page dots and the icon strip, drawn under the reveal's drop
// `drop` without the page body's slide.
void draw_page_strip(DrawContext& ctx, IslandState& state, const HitContext& hits, float reveal,
                     float floating_offset, float drop);

} // namespace orlu

#pragma once
// hit_test on the App: the areas of the current frame's pages and the Music page's values.
// UI thread only.
#include "island/app.h"
#include "island/hit_test.h"

namespace orlu {

inline HitTarget island_hit_test(const App& app, float x, float y) {
    // The areas the page bodies drew in the last frame (island/page_bodies.h), for the page
    // they were drawn for.
    HitContext context;
    context.areas_page = app.areas_page;
    context.page_areas = app.page_areas;
    context.session_dots = app.session_dots;
    context.ask_examples = app.ask_examples;
    context.ask_text_empty = app.ask_input.empty();
    context.ask_has_answer = app.ask_answer_drawn;
    context.media_duration = static_cast<float>(app.media.duration);
    return hit_test(app, context, x, y);
}

} // namespace orlu

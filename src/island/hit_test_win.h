#pragma once
// hit_test on the App: the areas of the current frame's pages and the Music page's values.
// UI thread only.
#include "island/app.h"
#include "island/hit_test.h"

namespace orlu {

inline HitTarget island_hit_test(const App& app, float x, float y) {
    // The pages that lay out their own areas (calendar, shelf, tools, agent prompts) bring
    // them with their modules; until then they offer none.
    HitContext context;
    context.media_duration = static_cast<float>(app.media.duration);
    return hit_test(app, context, x, y);
}

} // namespace orlu

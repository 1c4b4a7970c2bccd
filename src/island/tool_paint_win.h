#pragma once
// Small steps the Shelf, Focus, Water and To-do painters share.
// UI thread only, between BeginDraw and EndDraw.
#include <string>

#include "core/jalali.h"
#include "island/hit_test_win.h"
#include "island/page_bodies.h"
#include "tools/tool_texts.h"

namespace orlu {

inline std::string localized(const App& app, std::string text) {
    return localize_digits(std::move(text), app.settings.lang,
                           app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
}

// The target under the pointer in this frame (the page's areas already appended).
inline HitTarget pointer_target(const App& app) {
    if (!app.pointer.inside) return HitTarget::none();
    return island_hit_test(app, app.pointer.x, app.pointer.y);
}

// A hover spring toward 1 while `hovered` is the target (stiffness 700, damping 1).
inline float hover_amount(App& app, uint64_t key, bool hovered) {
    return spring_target(app.spring_map, key, hovered ? 1.0f : 0.0f, 700, 1);
}
inline float hover_amount(App& app, const HitTarget& target, const HitTarget& hovered) {
    return hover_amount(app, anim_key(target), hit_target_eq(target, hovered));
}

inline void fill_round(DrawContext& ctx, const Rect& r, float radius, Colour colour) {
    ctx.target->FillRoundedRectangle({to_d2d(r), radius, radius}, ctx.solid(colour));
}
inline void fill_rect(DrawContext& ctx, const Rect& r, Colour colour) {
    ctx.target->FillRectangle(to_d2d(r), ctx.solid(colour));
}

inline void append_areas(App& app, const std::vector<HotArea>& areas) {
    app.page_areas.insert(app.page_areas.end(), areas.begin(), areas.end());
}

} // namespace orlu

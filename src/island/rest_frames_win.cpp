#include "island/rest_frames.h"

#include "island/app.h"
#include "island/frame_pacing.h"
#include "island/island_state.h"

namespace orlu {

bool open_island_settled(const App& app) {
    if (!island_open(app) || app.suspended || app.tucked || app.animating) return false;
    if (any_spring_moving(app.springs, app.spring_map)) return false;
    if (app.springs[SPRING_EXPAND].position < 0.999f || app.springs[SPRING_OPEN].position < 0.999f) return false;
    return !app.hud.shown && !app.banners.banner;
}

bool collapsed_island_settled(const App& app) {
    if (island_open(app) || app.suspended || app.tucked || app.animating) return false;
    if (any_spring_moving(app.springs, app.spring_map)) return false;
    if (app.hud.shown || app.banners.banner || app.blink_started) return false;
    return app.agent_status == 4 && !app.focus.deadline && !app.water_due;
}

} // namespace orlu

#include "tools/drag_hover.h"

namespace orlu {

void DragHover::enter(Instant now) {
    hovering_ = true;
    last_ = now;
}

bool DragHover::over(Instant now) {
    bool told_again = !in_progress(now);
    enter(now);
    return told_again;
}

void DragHover::leave() { hovering_ = false; }

bool DragHover::in_progress(Instant now) const {
    return hovering_ && seconds_between(last_, now) < DRAG_HOVER_TIMEOUT_SECONDS;
}

} // namespace orlu

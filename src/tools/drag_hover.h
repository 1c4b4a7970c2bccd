#pragma once
// Whether a drag of files is over the island, as its OLE drop target sees it. The target
// tells the island of a drag that enters; the island takes that news only while a drag is in
// progress here, so that a message another program posts cannot put it in its drop state.
// OLE calls DragOver again and again while a drag stays over the window (even a still one);
// when no call has come for DRAG_HOVER_TIMEOUT, the drag counts as over (a drag whose end was
// never told), and the next DragOver tells the island again.
// Pure; UI thread only (the drop target's thread).
#include "core/clock.h"

namespace orlu {

inline constexpr double DRAG_HOVER_TIMEOUT_SECONDS = 3;

class DragHover {
public:
    void enter(Instant now);
    // Whether the island is to be told of the drag again: it had counted as over.
    bool over(Instant now);
    void leave();
    bool in_progress(Instant now) const;

private:
    bool hovering_ = false;
    Instant last_{};
};

} // namespace orlu

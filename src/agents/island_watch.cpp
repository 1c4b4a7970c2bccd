#include "agents/island_watch.h"

namespace orlu {

KeepWaiting IslandWatch::check(IslandSeen seen) {
    switch (seen) {
    case IslandSeen::Gone: return KeepWaiting::No;
    case IslandSeen::Answering: silent_in_a_row_ = 0; return KeepWaiting::Yes;
    case IslandSeen::Silent: break;
    }
    ++silent_in_a_row_;
    return silent_in_a_row_ >= ISLAND_SILENT_CHECKS_LIMIT ? KeepWaiting::No : KeepWaiting::Yes;
}

} // namespace orlu

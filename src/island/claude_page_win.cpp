#include "island/agent_island.h"
#include "island/page_bodies.h"

namespace orlu {

void paint_claude_page(DrawContext& ctx, App& app, const PageBodyFrame& frame) {
    paint_agent_page(ctx, app, frame, AgentKind::Claude);
}

} // namespace orlu

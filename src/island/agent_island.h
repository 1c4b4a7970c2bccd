#pragma once
// The island's side of the coding agents: hook events in (on_agent_message in
// island_services.h), answers out, the reply box, the clicks on the agent pages, the demo
// of the settings previews and the one-second tick's upkeep of the sessions.
// UI thread only, with the App borrowed by the caller unless a function says otherwise.
#include <cstdint>
#include <optional>
#include <string>

#include "agents/claude_ui.h"
#include "island/app.h"
#include "island/pages_frame_win.h"
#include "render/painter_win.h"

namespace orlu {

// The App as the agent pages' decisions read it.
AgentView agent_view(const App& app);

// Acts on the result of apply_hook_event: releases, sound, activity log, bringing the page
// forward for a new prompt.
void finish_agent_event(App& app, const Json& event, EventOutcome outcome);

// Answers the prompt of the session the agent page shows.
void send_prompt_answer(App& app, Json answer);
void answer_question(App& app, const std::string& session_id, std::string answer);

enum class ReplySubmit : uint8_t { No, Yes };
void leave_reply_input(App& app, ReplySubmit submit, bool restore_focus);

// The card in front of the user: the shown session's prompt, or the reply box of its
// finished turn, while its agent page is open and in view; none otherwise.
std::optional<FrontCard> front_card(const App& app);
// Tells the card arming which card is in front now (every frame drawn, every press and
// release, the one-second tick). A card come to the front starts its count, and the one-shot
// TIMER_CARD_ARMING is armed for the moment it takes clicks.
void see_front_card(App& app);
// TIMER_CARD_ARMING: the card in front takes clicks now, and is drawn so.
void on_card_arming_timer(App& app);

// The agent pages' click actions; false for a target that is not theirs.
bool handle_agent_click(App& app, const HitTarget& target);

// One step of the settings window's agent demo (preview ids 10 to 15; others play 13).
void play_demo_step(App& app, uint32_t id);
// Whether a settings preview id belongs to the agent demo (every id the HUD, banner and
// sound previews do not take).
bool is_agent_preview(uint32_t id);

// The one-second tick: pruning by last event, prompts and reply waits whose child went,
// and the reply box's end when its session no longer waits.
void serve_agent_sessions(App& app, Instant now);

// Codex prompts whose card is not the one shown (the island collapsed, tucked away or hid
// for a full-screen window, another card took the front, or the page changed) go back to
// Codex's own terminal prompt, which waits for the child. Claude Code's cards stay: its own
// dialog asks meanwhile anyway.
void give_back_codex_prompts(App& app);

// Releases every waiting child with the empty answer (the App is being dropped).
void release_waiting_children(App& app);

// Command 540 + i changed the warning threshold: warnings may be given again.
void forget_limit_warnings(App& app);
// Reads the agents' configuration again: whether a Codex hook of ours is there (for the
// page list) and whether Claude Code has one (for the Claude Code page's empty state).
void refresh_agent_hooks(App& app);

// The collapsed island's agent wings: the shown session's turn length, to-do count and
// activity glyph; none without a shown session.
std::optional<AgentWing> agent_wing(const App& app, Instant now);

// The Claude Code or Codex page (agent_page_win.cpp); appends its hot areas and dots.
void paint_agent_page(DrawContext& ctx, App& app, const PageBodyFrame& frame, AgentKind page_agent);

// An answer window the island may send to: a live window of class OrluHookAnswer in a
// process that runs this same executable.
bool answer_window_trusted(intptr_t window);

} // namespace orlu

#pragma once
// What the agent pages show, as layouts and texts: which session a page shows, the session
// dots, the collapsed island's agent signal, the prompt card's buttons and option chips with
// the hot areas the hit test takes from them, and the page's texts. The painters draw these
// same rectangles, so what is drawn is what is hit.
// UI thread only (pure over its inputs; widths come through a TextMeasurer).
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "agents/agent_sessions.h"
#include "agents/usage.h"
#include "core/i18n.h"
#include "render/buddy.h"
#include "render/hit_target.h"
#include "render/text_measure.h"

namespace orlu {

// What the decisions read of the App.
struct AgentView {
    const std::vector<AgentSession>* sessions = nullptr;
    std::optional<std::string> selected; // App.selected_session
    // The agent of the current page; none on the other pages (all sessions count there).
    std::optional<AgentKind> page_agent;
    bool claude = true; // the "claude" setting
    bool floating = false;
    UiLanguage language = UiLanguage::English;
    Instant now{};
};

// The sessions of the current page, sorted (state, then the newest change first).
std::vector<AgentSession> sessions_on_current_page(const AgentView& view);
// The selected session when it is on the page, else the most urgent by rank.
std::optional<AgentSession> shown_session(const AgentView& view);

struct SessionDotRegion {
    HotArea rect; // its target is SessionDot i
    std::string session_id;
};
std::vector<SessionDotRegion> session_dot_regions(const AgentView& view, const TextMeasurer& measure);

// The state the collapsed island signals: the most urgent of NeedsYou, Working and Done
// (Done only within 8 s of its change) over all sessions; none while "claude" is off.
std::optional<SessionState> agent_attention(const std::vector<AgentSession>& sessions, bool claude, Instant now);

// ---- The prompt card ----

struct PromptButton {
    HitTarget target;
    std::string label;
    HotArea rect;
    bool primary = false;
};
// The answer that allows more than this one call: none, "Always" (a rule the agent keeps
// in its settings) or "For this session" (a folder or mode the agent keeps until the
// session ends). Both send the "always" decision.
enum class AllowMore : uint8_t { None, Always, ThisSession };
AllowMore allow_more_of(const PendingPrompt& prompt);
std::vector<PromptButton> prompt_buttons(PromptKind kind, AllowMore more, UiLanguage language, bool floating);

struct OptionChip {
    HitTarget target; // QuestionOption i, or QuestionSend
    HotArea rect;
    std::string label;
};
// The chips of the current question in reading order, at most two rows. A multi-select
// question keeps its Send chip: options that do not fit go before Send does.
std::vector<OptionChip> question_option_layout(const PendingPrompt& prompt, UiLanguage language, bool floating,
                                               const TextMeasurer& measure);

// The hot areas of the shown session's card or reply box.
std::vector<HotArea> prompt_hit_regions(const AgentView& view, const TextMeasurer& measure);
HotArea reply_box_area(bool floating);

// The labels of the chosen options in index order; an index past the options is skipped.
std::vector<std::string> chosen_option_labels(std::vector<uint32_t> indices, const Question& question);
// The Send chip's answer: the chosen options' labels in the options' order, joined by ", ",
// an empty label with its separators as any other ("" and "B" give ", B").
std::string chosen_options_answer(std::vector<uint32_t> indices, const Question& question);
// {"d":"answers","answers":{q: answer, …}}; a repeated question text keeps its first place.
Json answers_reply(const PendingPrompt& prompt);

// ---- Texts ----

// The Segoe Fluent Icons glyph (an icon-map key) of each ActivityKind.
inline constexpr std::string_view ACTIVITY_GLYPHS[ACTIVITY_KIND_COUNT] = {
    "\uE9F5", "\uE9F5", "\uE70F", "\uE8A5", "\uE756", "\uE721", "\uE774", "\uE716", "\uE9D5", "\uE90F", "\uE7BA",
};

std::string_view state_label(SessionState state, UiLanguage language);
// The Permission card's header by tool, the Plan card's and the Questions card's.
std::string permission_header(std::string_view tool, UiLanguage language);
std::string_view plan_header(UiLanguage language);
// A card's header, with the sub-agent that asks when it is not the session's main agent:
// "Wants to run · sub-agent Explore".
std::string with_sub_agent(std::string header, const PendingPrompt& prompt, UiLanguage language);
std::string question_header(const PendingPrompt& prompt, UiLanguage language);
// The reply box's placeholder.
std::string_view reply_placeholder(UiLanguage language);
// The Plan card's line when the prompt holds no plan lines: the plan is in the terminal
// (and in the plan file, when the event named one); none for any other prompt.
std::optional<std::string> plan_note(const PendingPrompt& prompt, UiLanguage language);

// Durations and ages take Persian digits when the interface is Persian or the setting is on.
enum class AgeDigits : uint8_t { Ascii, Persian };
std::string format_time_ago(double seconds, AgeDigits digits);
std::string format_elapsed(uint64_t seconds, AgeDigits digits);
std::string_view thinking_label(UiLanguage language);
std::string label_with_detail(UiLanguage language, std::string_view en, std::string_view fa, std::string_view detail);

// The activity line of the page body.
std::string activity_line(const AgentSession& session, UiLanguage language);
// The newest finished tool call: its verb phrase (the age is the painter's), or none.
struct HistoryLine {
    ToolOutcome outcome = ToolOutcome::Succeeded;
    std::string phrase;
    Instant at{};
};
std::optional<HistoryLine> history_line(const AgentSession& session, UiLanguage language);
// "3 files   ·   1 command   ·   1:23" before digit localisation; empty when nothing applies.
std::string turn_summary(const AgentSession& session, UiLanguage language, AgeDigits digits, Instant now);
// The empty state's line.
enum class EmptyReason : uint8_t { TurnedOff, NoSessions, NotConnected };
std::string_view empty_state_line(EmptyReason reason, UiLanguage language);

// The usage ring: the used percentage at `unix_now` (0 once the window reset), its colour
// band, and its label "70% · 5h" before digit localisation.
float ring_used(const LimitWindow& window, int64_t unix_now);
enum class RingBand : uint8_t { Green, Amber, Red };
RingBand ring_band(float used);
std::string ring_percent(float used);

// The reply box's text as shown: the whole text, or "…" and the longest tail narrower
// than 202 once it is wider than 212.
std::string reply_shown_text(std::string_view text, TextStyle style, const TextMeasurer& measure);

// The agent whose five-hour window the usage ring shows: the shown session's, else the
// page's own (a Codex page without a Codex session shows Codex's use, not Claude's).
AgentKind usage_ring_agent(const std::optional<AgentSession>& shown, AgentKind page_agent);

// The agent page's mascot, all but its appear value: the pose of the shown session's state;
// the seconds since that state began (a finished turn bounces), counted from the island's
// start without a session; and the reaction to pokes (a 0.55 s jump, two quick ones during
// the 1.2 s of a dizzy spell).
struct BuddyClocks {
    Instant now{};
    Instant started_at{};             // the island's start
    std::span<const Instant> pokes{}; // oldest first
    std::optional<Instant> dizzy_at{};
};
BuddyInput agent_buddy_input(const std::optional<AgentSession>& shown, const BuddyClocks& clocks);

// Appends to the reply box's text unless the reply would no longer fit the answer the child
// accepts ({"reply":…,"tk":…} within 65,535 bytes of JSON); false when refused, the text kept.
inline constexpr size_t ANSWER_BYTES_LIMIT = 65535;
bool append_to_reply(std::string& reply, std::string_view addition, std::string_view token);

// Every Persian text of the agent pages, for the test that lists the corrected ones.
std::vector<std::string_view> agent_page_persian_texts();

} // namespace orlu

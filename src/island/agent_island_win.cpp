// The island's side of the coding agents. Sections: trust and sending; intake; answers;
// the reply box; clicks; the demo; the tick; commands.
// UI thread only.
#include "island/agent_island.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "agents/activity_log.h"
#include "agents/agent_demo.h"
#include "agents/codex_config.h"
#include "agents/hook_answer_win.h"
#include "agents/integration_win.h"
#include "agents/usage_limits.h"
#include "core/jalali.h"
#include "core/log.h"
#include "core/text.h"
#include "feeds/sounds.h"
#include "island/agent_waits.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_timers.h"
#include "platform/clipboard_win.h"
#include "platform/own_program_win.h"
#include "platform/win_strings.h"
#include "settings_window/settings_state_win.h"

namespace orlu {
namespace {

constexpr size_t REPLY_TYPING_LIMIT = 4000; // characters
constexpr uint32_t COLLAPSE_AFTER_ANSWER_MS = 900;
constexpr float ATTENTION_KICK = 9;

// ---- trust and sending ----

// Sends one answer (none: the empty release) to a waiting child, after checking its window.
void send_to_child(const App& app, const WaitingChild& child, const Json* answer) {
    // Zero means that nobody waits, and the demo's marker has no child behind it. Both leave
    // before the trust check, so answering a demo card logs no refusal.
    if (child.window == 0 || child.window == DEMO_ANSWER_WINDOW) return;
    // Checked again although take_agent_event() checked it on arrival: the child may have exited
    // since, and Windows can give its handle to another window.
    if (!answer_window_trusted(child.window)) {
        write_event_log("answer window refused");
        return;
    }
    std::string payload;
    if (answer) {
        Json reply = *answer;
        // The child's own token goes back with its answer. An empty release has no object to put
        // it in and is sent as an empty payload.
        if (!child.token.empty()) reply["tk"] = child.token;
        payload = dump_compact(reply);
    }
    (void)send_answer_to_child(app.hwnd, reinterpret_cast<HWND>(child.window), payload);
    write_event_log("answer sent " + std::to_string(payload.size()));
}

// Looks at where the spring is heading and not where it is, so this turns true the moment opening
// starts and false the moment closing starts.
bool expanded(const App& app) { return app.springs[SPRING_EXPAND].target > 0.5f; }

// The pointer leads into app.sessions, so look the session up again after any call that may add or
// remove sessions.
AgentSession* find_session(App& app, std::string_view id) {
    for (AgentSession& session : app.sessions)
        if (session.id == id) return &session;
    return nullptr;
}

std::optional<std::string> shown_id(const App& app) {
    if (auto shown = shown_session(agent_view(app))) return shown->id;
    return std::nullopt;
}

// The session whose card the island shows now: the shown session of an agent page, while
// the island is open and in view, when it has a prompt.
std::optional<AgentSession> shown_card(const App& app) {
    if (!expanded(app) || app.tucked || app.suspended || !app.settings.claude) return std::nullopt;
    PageKind kind = current_page_kind(app);
    if (kind != PageKind::ClaudeCode && kind != PageKind::Codex) return std::nullopt;
    std::optional<AgentSession> shown = shown_session(agent_view(app));
    // Only a prompt counts here. A finished turn's reply box is not a shown card, though
    // front_card() does report it.
    if (!shown || !shown->pending) return std::nullopt;
    return shown;
}

// The one-shot timer for the moment the card in front takes clicks.
void arm_card_timer(App& app, Instant now) {
    std::optional<Instant> at = app.card_arming.arms_at();
    if (!at) return;
    // A moment already past becomes 0. Rounding up and adding 1 keeps the timer from being set
    // short: 999.2 ms left becomes 1000 and is set as 1001. Setting it again replaces the pending
    // timer of the same id.
    double ms = std::ceil(std::max(0.0, std::chrono::duration<double, std::milli>(*at - now).count()));
    SetTimer(app.hwnd, TIMER_CARD_ARMING, static_cast<UINT>(ms) + 1, nullptr);
}

// The shown card went (answered, or released by its agent): the next prompt comes forward,
// on this page or on the other agent's, as a prompt's arrival brings its own.
void bring_next_prompt_forward(App& app) {
    // A card still in view is never displaced; the next prompt moves up only once the place is
    // free.
    if (!expanded(app) || shown_card(app)) return;
    std::optional<AgentKind> page_agent = agent_view(app).page_agent;
    if (!page_agent) return;
    std::optional<WaitingPrompt> next = next_waiting_prompt(app.sessions, page_agent);
    if (!next) return;
    app.selected_session = next->session_id;
    app.session_picked_at = MonoClock::now();
    // A prompt of the same agent needs no page change, because selecting its session is enough.
    // For the other agent the page list is rebuilt first, so that find_page() searches a current
    // one.
    if (next->agent != *page_agent) {
        rebuild_pages(app);
        if (auto page = find_page(app, next->agent == AgentKind::Codex ? PageKind::Codex : PageKind::ClaudeCode))
            go_to_page(app, *page);
    }
    write_event_log("next prompt brought forward");
}

// ---- intake ----

bool waits(std::string_view name) { return name == "PermissionRequest" || name == "ReplyWait"; }

void on_usage_event(App& app, const Json& event) {
    // The event is applied to the limits in any case. The HUD and the sound follow only when
    // apply_usage_event() returns a warning to show.
    auto threshold = warning_threshold(static_cast<uint8_t>(app.settings.claude_warn));
    auto hud = apply_usage_event(app.usage_limits, app.limit_warnings, event, threshold,
                                 current_clock().unix_seconds());
    if (hud) {
        HudShow show{HudKind::Limit, hud->level};
        show.percent = hud->percent;
        show.agent = hud->agent;
        show_hud(app, show);
        play_sound(SoundKind::Limit, app.settings);
    }
    if (expanded(app)) redraw(app);
    repaint_open_settings_window(); // its agent cards show the new windows
}

// Leaves codex_reviews at its default. shows_wait() fills it in, and only for a Codex request, so
// other events do not cause the configuration to be read.
CardReach card_reach(const App& app) {
    CardReach reach;
    reach.agents_on = app.settings.claude;
    reach.open_when_asked = app.settings.claude_ask;
    reach.tucked = app.tucked;
    reach.suspended = app.suspended;
    reach.claude_page = find_page(app, PageKind::ClaudeCode).has_value();
    return reach;
}

bool shows_wait(App& app, const Json& event, std::string_view name) {
    if (name == "ReplyWait") {
        std::string sid = json_string(event, "sid").value_or("");
        return takes_reply_wait(card_reach(app), !sid.empty() && find_session(app, sid));
    }
    // Any value other than "codex", or none at all, is taken as Claude.
    AgentKind agent = json_string(event, "ag") == "codex" ? AgentKind::Codex : AgentKind::Claude;
    CardReach reach = card_reach(app);
    // Read at each request: the file is small, and a reviewer picked a moment ago counts.
    if (agent == AgentKind::Codex) reach.codex_reviews = codex_reviews_approvals_now();
    return takes_permission_wait(agent, reach);
}

// True when the event was taken: false only for an event whose child would wait for a card
// the island will not show (so that the child gives up at once).
bool take_agent_event(App& app, Json event) {
    // Such an event cannot name a waiting child, so there is nobody to turn away and it counts as
    // taken.
    if (!event.is_object()) return true;
    std::string name = json_string(event, "e").value_or("");
    if (name == "Usage") {
        write_event_log("agent event Usage");
        on_usage_event(app, event);
        return true;
    }
    bool refused = false;
    // An event without "rh" brings no window to answer, so it needs no check and goes on to be
    // applied.
    if (waits(name) && event.contains("rh")) {
        auto window = answer_window_of(event);
        // Only a child of ours, and only where its card or reply box will show.
        if (!window || !shows_wait(app, event, name) || !answer_window_trusted(*window)) {
            // With the window taken out, the rest of a permission request can still update its
            // session, but apply_hook_event() gets no child to register.
            event.erase("rh");
            refused = true;
        }
    }
    if (event_log_enabled()) write_event_log("agent event " + name + (refused ? " refused" : ""));
    if (refused && name == "ReplyWait") return false; // nothing else in it to apply
    Instant now = MonoClock::now();
    // Noted before the event is applied, because the event may end the shown card. Only then
    // should another prompt come forward; if no card was up, the user's page is left alone.
    bool had_card = shown_card(app).has_value();
    EventOutcome outcome = apply_hook_event(app.sessions, event, now);
    rebuild_pages(app);
    // Both are copied out here because the outcome is moved into finish_agent_event() below and
    // must not be read afterwards.
    bool prompt_arrived = outcome.prompt_arrived;
    std::optional<SessionState> attention = outcome.attention;
    finish_agent_event(app, event, std::move(outcome));
    if (had_card) bring_next_prompt_forward(app);
    // Has to follow the page changes above: it releases the Codex prompts that are not in front,
    // and run earlier it would release the one just brought forward.
    give_back_codex_prompts(app);
    if (app.settings.claude) {
        if (prompt_arrived && expanded(app)) start_frames(app);
        // The nudge is for a collapsed island that is in view; an open one already shows the
        // change, and a tucked one has nothing visible to bounce.
        if (attention && app.settings.claude_attention && !expanded(app) && !app.tucked) {
            app.springs[SPRING_HOVER_BOUNCE].velocity += ATTENTION_KICK;
            start_frames(app);
        }
        redraw(app);
    }
    return !refused;
}

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// ---- answers ----

void arm_collapse_after_answer(App& app) {
    // The island stays open while the pointer is over it or any session still has a prompt.
    // Callers must therefore clear the answered prompt first, or it would block the collapse
    // itself.
    if (app.pointer.inside) return;
    for (const AgentSession& session : app.sessions)
        if (session.pending) return;
    app.auto_collapse_at = MonoClock::now() + std::chrono::milliseconds(COLLAPSE_AFTER_ANSWER_MS);
    SetTimer(app.hwnd, TIMER_COLLAPSE, COLLAPSE_AFTER_ANSWER_MS, nullptr);
}

void become_working(AgentSession& session, Instant now) {
    // The time moves only on a real change of state, so a session that was already working keeps
    // its original moment.
    if (session.state != SessionState::Working) session.state_changed_at = now;
    session.state = SessionState::Working;
    session.activity = {ActivityKind::Thinking, ""};
}

// ---- the reply box ----

void append_reply(App& app, std::string_view text) {
    std::string token;
    // The token is looked up because send_to_child() puts it in the same answer as the text, so it
    // takes part in the size that append_to_reply() checks.
    if (auto id = shown_id(app))
        if (AgentSession* session = find_session(app, *id); session && session->reply_window)
            token = session->reply_window->token;
    // Refused now rather than lost later: the child would drop an oversize answer.
    (void)append_to_reply(app.reply_text, text, token);
}

void on_reply_char(App& app, wchar_t unit) {
    // Units 8, 13, 22 and 27 are the control characters for Backspace, Enter, Ctrl+V and Esc.
    if (unit == 8) {
        if (!app.reply_text.empty()) {
            size_t last = 0;
            // UTF-8 characters vary in length, so the text is decoded from the start and last
            // keeps the offset where the latest character began. For "aé", three bytes long, last
            // goes 0 then 1, and cutting at 1 leaves "a" with no stray byte.
            for (size_t i = 0; i < app.reply_text.size();) {
                last = i;
                (void)decode_utf8(app.reply_text, i);
            }
            app.reply_text.resize(last); // the whole last character
        }
    } else if (unit == 13) {
        // Enter answers as a click on the card does: only the card the box was opened on,
        // once it has stood in front for its second.
        see_front_card(app);
        std::optional<FrontCard> card = front_card(app);
        // A refusal leaves the box open with its text intact, so Enter can be pressed again once
        // the card is armed.
        if (!app.reply_card || card != app.reply_card || !app.card_arming.armed(card, MonoClock::now())) {
            write_event_log("reply refused, the card is not armed");
            return;
        }
        leave_reply_input(app, ReplySubmit::Yes, true);
        return;
    } else if (unit == 22) {
        // Pasted text is not counted against REPLY_TYPING_LIMIT; the size check in
        // append_to_reply() is what bounds it.
        if (auto text = read_clipboard_text(app.hwnd)) append_reply(app, trim(*text));
    } else if (unit == 27) {
        // Cleared here because leave_reply_input() keeps the text when nothing is submitted, and
        // it would be back in the box next time.
        app.reply_text.clear();
        leave_reply_input(app, ReplySubmit::No, true);
        return;
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A character beyond U+FFFF arrives as two units. The first is held until the second
        // comes, and nothing is drawn in between.
        app.reply_surrogate = unit;
        return;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // A second half without a first one cannot form a character and is dropped.
        if (!app.reply_surrogate) return;
        // Each half carries ten bits: D83D and DE00 give 10000 + (3D << 10) + 200 = 1F600, all in
        // hexadecimal.
        char32_t c = 0x10000 + ((static_cast<char32_t>(*app.reply_surrogate) - 0xD800) << 10) + (unit - 0xDC00);
        app.reply_surrogate.reset();
        if (utf8_char_count(app.reply_text) < REPLY_TYPING_LIMIT) append_reply(app, encode_utf8(c));
    } else if (unit >= 32) {
        if (utf8_char_count(app.reply_text) < REPLY_TYPING_LIMIT) append_reply(app, encode_utf8(unit));
    } else {
        return;
    }
    redraw(app);
}

// ---- clicks ----

void poke_buddy(App& app) {
    Instant now = MonoClock::now();
    // Only pokes of the last three seconds count, and they are counted before this one is added.
    // Three quick pokes giggle, and a fourth inside the window finds recent at 3 and makes the
    // buddy dizzy.
    std::erase_if(app.buddy_pokes, [now](Instant at) { return seconds_between(at, now) >= 3; });
    size_t recent = app.buddy_pokes.size();
    app.buddy_pokes.push_back(now);
    if (recent < 3) {
        // For 1.2 seconds after the buddy turns dizzy further pokes stay silent, so a giggle does
        // not cut into the dizzy sound.
        if (!app.buddy_dizzy_at || seconds_between(*app.buddy_dizzy_at, now) > 1.2) play_sound(SoundKind::Giggle, app.settings);
    } else {
        // The list starts over with this poke alone, so it takes three more within the window to
        // bring on the next dizzy spell.
        app.buddy_pokes = {now};
        app.buddy_dizzy_at = now;
        play_sound(SoundKind::Dizzy, app.settings);
    }
    start_frames(app);
}

void click_question_option(App& app, uint64_t index) {
    auto shown = shown_session(agent_view(app));
    if (!shown || !shown->pending || shown->pending->kind != PromptKind::Questions) return;
    const PendingPrompt& prompt = *shown->pending;
    if (prompt.answers.size() >= prompt.questions.size()) return;
    // Answers are given in order, so their number is the index of the question being asked: with
    // one answer stored, questions[1] is up. The check above keeps that index in range.
    const Question& question = prompt.questions[prompt.answers.size()];
    if (question.multi) {
        // shown is a copy, and ticking an option there would be lost. The live session has to be
        // changed instead.
        AgentSession* live = find_session(app, shown->id);
        if (!live || !live->pending) return;
        auto& chosen = live->pending->chosen;
        auto i = static_cast<uint32_t>(index);
        // A click toggles the option, and nothing is sent yet: click_question_send() later turns
        // the ticked options into one answer.
        if (auto it = std::find(chosen.begin(), chosen.end(), i); it != chosen.end())
            chosen.erase(it);
        else
            chosen.push_back(i);
        return;
    }
    answer_question(app, shown->id, index < question.opts.size() ? question.opts[index] : std::string());
}

void click_question_send(App& app) {
    auto shown = shown_session(agent_view(app));
    if (!shown || !shown->pending || shown->pending->kind != PromptKind::Questions) return;
    const PendingPrompt& prompt = *shown->pending;
    if (prompt.answers.size() >= prompt.questions.size()) return;
    std::string joined = chosen_options_answer(prompt.chosen, prompt.questions[prompt.answers.size()]);
    // With no option ticked there is no text to send, so the click does nothing and the question
    // stays up.
    if (!joined.empty()) answer_question(app, shown->id, joined);
}

// Restores a setting when the scope ends, whatever happens in between; nothing is saved.
template <typename T> struct SettingGuard {
    T& slot;
    T saved;
    SettingGuard(T& s, T value) : slot(s), saved(s) { slot = value; }
    ~SettingGuard() { slot = saved; }
    // A copy would write the saved value back a second time, at the end of its own scope.
    SettingGuard(const SettingGuard&) = delete;
    SettingGuard& operator=(const SettingGuard&) = delete;
};

} // namespace

// ---- public ----

bool answer_window_trusted(intptr_t handle) {
    if (handle == 0 || handle == DEMO_ANSWER_WINDOW) return false;
    HWND window = reinterpret_cast<HWND>(handle);
    if (!IsWindow(window)) return false;
    // The buffer has ample room for the expected name. A longer class name is cut to fit and still
    // cannot compare equal.
    wchar_t name[32]{};
    if (GetClassNameW(window, name, 32) == 0 || wcscmp(name, L"OrluHookAnswer") != 0) return false;
    // Other programs can register a class with the same name, so the name alone does not settle
    // it; the process behind the window has to run this executable.
    return window_runs_this_program(window);
}

std::optional<FrontCard> front_card(const App& app) {
    if (!expanded(app) || app.tucked || app.suspended || !app.settings.claude) return std::nullopt;
    PageKind kind = current_page_kind(app);
    if (kind != PageKind::ClaudeCode && kind != PageKind::Codex) return std::nullopt;
    std::optional<AgentSession> shown = shown_session(agent_view(app));
    if (!shown) return std::nullopt;
    return front_card_of(*shown);
}

void see_front_card(App& app) {
    Instant now = MonoClock::now();
    std::optional<FrontCard> card = front_card(app);
    // The code below uses card unchecked, which relies on see() returning true only when a card is
    // there and has just come to the front.
    if (!app.card_arming.see(card, now)) return;
    if (event_log_enabled()) write_event_log("card in front " + card->session_id);
    arm_card_timer(app, now);
}

void on_card_arming_timer(App& app) {
    // The card may have changed since the timer was set. Noting it first makes a new card start
    // its own count, so it does not inherit the old card's moment.
    see_front_card(app);
    Instant now = MonoClock::now();
    std::optional<FrontCard> card = front_card(app);
    if (!card) return;
    if (!app.card_arming.armed(card, now)) {
        arm_card_timer(app, now); // the timer came a little early by this clock
        return;
    }
    if (event_log_enabled()) write_event_log("card armed " + card->session_id);
    redraw(app); // its buttons brighten
}

AgentView agent_view(const App& app) {
    AgentView view;
    // The view borrows the list and does not copy it, so it must not outlive the App it was made
    // from.
    view.sessions = &app.sessions;
    view.selected = app.selected_session;
    // On a page of neither agent page_agent stays empty.
    PageKind kind = current_page_kind(app);
    if (kind == PageKind::ClaudeCode) view.page_agent = AgentKind::Claude;
    if (kind == PageKind::Codex) view.page_agent = AgentKind::Codex;
    view.claude = app.settings.claude;
    view.floating = app.settings.style == IslandStyle::Floating;
    view.language = app.settings.lang;
    view.now = MonoClock::now();
    return view;
}

bool on_agent_message(HWND, const Json& event) {
    if (!app_cell().available()) write_event_log("agent event dropped, the island is busy");
    // While the App is already borrowed, the fallback false is returned, the same result that
    // tells a refused child to stop waiting.
    return with_app([&](App& app) { return take_agent_event(app, event); }, false);
}

void finish_agent_event(App& app, const Json& event, EventOutcome outcome) {
    // Releases go out first and whatever the settings say, so that the children do not wait for
    // the sound and log work below.
    for (const WaitingChild& child : outcome.releases) send_to_child(app, child, nullptr);
    std::string sid = json_string(event, "sid").value_or("");
    if (app.settings.claude && outcome.attention) {
        if (*outcome.attention == SessionState::NeedsYou) {
            play_sound(SoundKind::NeedsYou, app.settings);
        } else if (*outcome.attention == SessionState::Done) {
            // The turn's own record decides when there is one; otherwise the failed flag of the
            // event's session does.
            bool failed = outcome.turn_record ? !outcome.turn_record->ok : false;
            if (!outcome.turn_record)
                for (const AgentSession& session : app.sessions)
                    if (session.id == sid && session.failed) failed = true;
            play_sound(failed ? SoundKind::Error : SoundKind::Done, app.settings);
        }
    }
    // Outside the check of the agents setting above, so a finished turn is logged even while the
    // island's agents are switched off.
    if (outcome.turn_record) {
        LocalTime local = current_clock().local_now();
        std::string date = std::to_string(local.year) + "-" + two_digits(local.month) + "-" + two_digits(local.day);
        std::string time = two_digits(local.hour) + ":" + two_digits(local.minute);
        append_activity(activity_record_of(*outcome.turn_record, std::move(date), std::move(time)));
        // An open Activity page, its sidebar badge and the agent cards' counts show the turn.
        refresh_settings_window();
    }
    // The session is selected before the page is opened, so that the page comes up showing the new
    // prompt and not the one picked before.
    if (outcome.prompt_arrived && app.settings.claude && app.settings.claude_ask && !app.suspended) {
        if (auto id = json_string(event, "sid")) app.selected_session = *id;
        app.session_picked_at = MonoClock::now();
        if (app.tucked) set_tucked(app, false);
        rebuild_pages(app);
        AgentSession* session = find_session(app, sid);
        PageKind kind = session && session->agent == AgentKind::Codex ? PageKind::Codex : PageKind::ClaudeCode;
        if (auto page = find_page(app, kind)) go_to_page(app, *page);
        // An earlier answer may have left a collapse pending, which would otherwise close the
        // island over the new prompt.
        app.auto_collapse_at.reset();
        open_island(app);
    }
}

void send_prompt_answer(App& app, Json answer) {
    auto shown = shown_session(agent_view(app));
    if (!shown || !shown->pending) return;
    AgentSession* session = find_session(app, shown->id);
    if (!session || !session->pending) return;
    // Copied before the reset, which destroys the prompt that holds it. The prompt is cleared
    // before anything is sent, so a second click finds none and cannot answer twice.
    WaitingChild child = session->pending->child;
    session->pending.reset();
    become_working(*session, MonoClock::now());
    send_to_child(app, child, &answer);
    // May remove the very session that was answered, so the session pointer must not be used from
    // here on.
    if (child.window == DEMO_ANSWER_WINDOW) remove_demo_sessions(app.sessions);
    app.session_picked_at = MonoClock::now();
    arm_collapse_after_answer(app);
    rebuild_pages(app);
    // The next prompt is chosen before the Codex prompts are given back. In the other order a
    // waiting Codex prompt would be released just when its turn came.
    bring_next_prompt_forward(app);
    give_back_codex_prompts(app);
    start_frames(app);
}

void answer_question(App& app, const std::string& session_id, std::string answer) {
    AgentSession* session = find_session(app, session_id);
    if (!session || !session->pending) return;
    PendingPrompt& prompt = *session->pending;
    prompt.answers.push_back(std::move(answer));
    // The ticks belong to the question just answered; left in place, they would show up on the
    // next one.
    prompt.chosen.clear();
    app.session_picked_at = MonoClock::now();
    // With three questions the first two answers are only stored, and the third sends them all
    // together. send_prompt_answer() answers whichever session is shown, so session_id must be
    // that one, as it is for the question clicks.
    if (prompt.kind == PromptKind::Questions && prompt.answers.size() >= prompt.questions.size())
        send_prompt_answer(app, answers_reply(prompt));
}

void leave_reply_input(App& app, ReplySubmit submit, bool restore_focus) {
    if (!app.typing_reply) return;
    // Cleared before the work below, so that a further call arriving during it returns at the top
    // and cannot send the reply twice.
    app.typing_reply = false;
    app.reply_card.reset();
    write_event_log(submit == ReplySubmit::Yes ? "reply box left, sending" : "reply box left");
    auto shown = shown_session(agent_view(app));
    // The session may have moved on while the user typed. Unless its finished turn still waits for
    // a reply, nothing is sent and the typed text stays in reply_text.
    bool waiting = shown && shown->reply_window && !shown->pending && shown->state == SessionState::Done;
    if (submit == ReplySubmit::Yes && !trim(app.reply_text).empty() && waiting) {
        std::string text = std::move(app.reply_text);
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        app.reply_text.clear();
        if (AgentSession* session = find_session(app, shown->id); session && session->reply_window) {
            WaitingChild child = *session->reply_window;
            session->reply_window.reset();
            Instant now = MonoClock::now();
            become_working(*session, now);
            std::string_view first = text;
            // The session's prompt becomes the first line of the reply, at most 90 characters:
            // "Run tests\r\nthen commit" gives "Run tests". The child still receives the whole
            // text.
            first = first.substr(0, first.find('\n'));
            if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
            session->prompt = std::string(utf8_prefix_chars(first, 90));
            // The reply opens a new turn: its clock starts now, the old end goes, and the logged
            // mark is cleared so that it does not carry over from the turn before.
            session->turn_started_at = now;
            session->turn_ended_at.reset();
            session->turn_logged = false;
            Json reply = Json::object();
            reply["reply"] = text;
            send_to_child(app, child, &reply);
            if (child.window == DEMO_ANSWER_WINDOW) remove_demo_sessions(app.sessions);
        }
        app.session_picked_at = MonoClock::now();
    }
    // Reached on every way out once the box was open, sent or not, so the keyboard does not stay
    // with the island.
    release_keyboard(app, restore_focus ? HandBack::Yes : HandBack::No);
    redraw(app);
}

void on_reply_input_char(wchar_t unit) {
    with_app([unit](App& app) { on_reply_char(app, unit); });
}

bool handle_agent_click(App& app, const HitTarget& target) {
    switch (target.tag) {
    case HitTag::SessionDot:
        // The ids come from an earlier drawing of the page, so the index is checked against the
        // list before use.
        if (target.index < app.session_dot_ids.size()) {
            app.selected_session = app.session_dot_ids[static_cast<size_t>(target.index)];
            app.session_picked_at = MonoClock::now();
            // Choosing another session takes the old card away, and a Codex prompt left behind
            // must go back to its terminal.
            give_back_codex_prompts(app);
            start_frames(app);
        }
        break;
    case HitTag::AgentAllow: send_prompt_answer(app, {{"d", "allow"}}); break;
    case HitTag::AgentAlways: send_prompt_answer(app, {{"d", "always"}}); break;
    case HitTag::AgentDeny: send_prompt_answer(app, {{"d", "deny"}}); break;
    case HitTag::PlanApprove: send_prompt_answer(app, {{"d", "plan_ok"}}); break;
    case HitTag::PlanKeepPlanning: send_prompt_answer(app, {{"d", "plan_no"}}); break;
    case HitTag::QuestionOption: click_question_option(app, target.index); break;
    case HitTag::QuestionSend: click_question_send(app); break;
    case HitTag::ReplyBox:
        if (!app.typing_reply) {
            app.typing_reply = true;
            // Remembers which card the box was opened on. Enter later sends only if that same card
            // is still in front.
            app.reply_card = front_card(app);
            write_event_log("reply box focused");
            take_keyboard_focus(app);
        }
        break;
    case HitTag::Buddy: poke_buddy(app); return true;
    default: return false;
    }
    start_frames(app);
    redraw(app);
    return true;
}

bool is_agent_preview(uint32_t id) {
    bool hud = id <= 9 || id == 16;
    bool sound = (id >= 30 && id <= 36) || (id >= 40 && id <= 44);
    // Whatever the two ranges leave over belongs to the agents: 12, 17 and 37 do, while 16 and 30
    // do not.
    return !hud && !sound;
}

void play_demo_step(App& app, uint32_t id) {
    if (id == PREVIEW_USAGE_LIMIT) {
        if (expanded(app)) collapse_island(app);
        // Shown even while warnings are off; the setting is back before anything can save it.
        SettingGuard warn(app.settings.claude_warn, UsageWarn::At80);
        HudShow show{HudKind::Limit, 0.84f};
        show.percent = 84;
        show.agent = AgentKind::Claude;
        show_hud(app, show);
        return;
    }
    // Clears what an earlier step left, so that demo sessions do not pile up and each step starts
    // from the same state.
    remove_demo_sessions(app.sessions);
    std::vector<Json> events = demo_events(id);
    Instant now = MonoClock::now();
    EventOutcome outcome;
    for (size_t i = 0; i < events.size(); ++i) {
        EventOutcome step = apply_hook_event(app.sessions, events[i], now);
        // The earlier events only build up the scene. Acting on the last outcome alone gives one
        // sound and one page change for the whole step.
        if (i + 1 == events.size()) outcome = std::move(step);
    }
    // Dropped so that a demo turn is not written to the activity log as a real one.
    outcome.turn_record.reset();
    // Set for every step, even one without a prompt, because this is what makes
    // finish_agent_event() bring the page forward and open the island.
    outcome.prompt_arrived = true;
    rebuild_pages(app);
    {
        SettingGuard ask(app.settings.claude_ask, true);
        // Needs at least one event from demo_events(), since back() on an empty vector is
        // undefined.
        finish_agent_event(app, events.back(), std::move(outcome));
    }
    start_frames(app);
    redraw(app);
}

void serve_agent_sessions(App& app, Instant now) {
    // The shown session also changes with time (a finished turn is shown for a few seconds).
    give_back_codex_prompts(app);
    see_front_card(app);
    // Read before the pruning and the releases below, either of which can take the shown card
    // away.
    bool had_card = shown_card(app).has_value();
    bool changed = prune_sessions(app.sessions, now);
    // The |= runs the second step whatever the first returned; a short-circuiting || would leave
    // orphaned waits in place whenever a session was pruned.
    changed |= release_orphaned_waits(
        app.sessions, [](intptr_t window) { return IsWindow(reinterpret_cast<HWND>(window)) != FALSE; }, now);
    if (!changed) return;
    if (had_card) bring_next_prompt_forward(app);
    if (app.typing_reply) {
        auto shown = shown_session(agent_view(app));
        // The box closes without sending, because the child that would have taken the reply no
        // longer waits for one.
        if (!shown || shown->state != SessionState::Done || !shown->reply_window || shown->pending)
            leave_reply_input(app, ReplySubmit::No, true);
    }
    rebuild_pages(app);
    redraw(app);
}

void give_back_codex_prompts(App& app) {
    std::optional<AgentSession> card = shown_card(app);
    std::optional<std::string_view> kept;
    // kept only points into card, so card has to live until the call below has returned.
    if (card) kept = card->id;
    std::vector<WaitingChild> children = give_back_codex_prompts(app.sessions, kept);
    // The usual case on the one-second tick: with nothing released, the rebuild and the redraw are
    // spared.
    if (children.empty()) return;
    write_event_log("codex prompts given back " + std::to_string(children.size()));
    for (const WaitingChild& child : children) send_to_child(app, child, nullptr);
    rebuild_pages(app);
    redraw(app);
}

void release_waiting_children(App& app) {
    // The sessions keep their prompts and reply windows; only the children are told, which is
    // enough because the App is going away.
    for (const WaitingChild& child : waiting_children(app.sessions)) send_to_child(app, child, nullptr);
}

void forget_limit_warnings(App& app) { app.limit_warnings.clear(); }

void refresh_agent_hooks(App& app) {
    IntegrationContext context = current_integration_context();
    // A partial installation counts as found too, since only any is read and not complete.
    app.codex_found = codex_hooks_status(context).any;
    app.claude_hooks_seen = claude_hooks_present(context);
}

} // namespace orlu

namespace orlu {

std::optional<AgentWing> agent_wing(const App& app, Instant now) {
    AgentView view = agent_view(app);
    // Replaces the time agent_view() took itself, so that the choice of session and the elapsed
    // time below rest on the same moment.
    view.now = now;
    auto shown = shown_session(view);
    // The collapsed island still knows the last page that was open: when that was the other
    // agent's page, the session that raised the signal is chosen among all of them, or the
    // wings would widen for a status left empty.
    if (!shown && view.page_agent) {
        view.page_agent.reset();
        shown = shown_session(view);
    }
    if (!shown) return std::nullopt;
    // The Persian language brings Persian digits with it; in another language they appear only
    // when the digit setting asks for them.
    bool fa = app.settings.lang == UiLanguage::Persian || app.settings.fa_digits;
    AgentWing wing;
    if (auto seconds = turn_duration(*shown, now))
        wing.elapsed = format_elapsed(static_cast<uint64_t>(*seconds), fa ? AgeDigits::Persian : AgeDigits::Ascii);
    if (shown->todo)
        wing.todo_progress = localize_digits(std::to_string(shown->todo->done) + "/" + std::to_string(shown->todo->total),
                                             app.settings.lang, app.settings.fa_digits ? PersianDigits::On : PersianDigits::Off);
    // The activity's enum value is the index, so ACTIVITY_GLYPHS must keep the order of
    // ActivityKind and have an entry for each kind.
    wing.activity_glyph = std::string(ACTIVITY_GLYPHS[static_cast<size_t>(shown->activity.kind)]);
    return wing;
}

} // namespace orlu

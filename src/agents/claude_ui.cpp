#include "agents/claude_ui.h"

#include <algorithm>
#include <cmath>

#include "core/jalali.h"
#include "core/text.h"
#include "render/text_styles.h"

namespace orlu {
namespace {

constexpr TextPair STATE_LABELS[] = {
    {"Needs you", "منتظر شما"},
    {"Working", "در حال کار"},
    {"Done", "تمام شد"},
    {"Ready", "آماده"},
};

// Persian twins with their zero-width non-joiners (U+200C) put back.
constexpr TextPair HEADER_RUN{"Wants to run", "می‌خواهد اجرا کند"};
constexpr TextPair HEADER_EDIT{"Wants to edit", "می‌خواهد ویرایش کند"};
constexpr TextPair HEADER_READ{"Wants to read", "می‌خواهد بخواند"};
constexpr TextPair HEADER_BROWSE{"Wants to browse", "می‌خواهد مرور کند"};
constexpr TextPair HEADER_USE{"Wants to use", "می‌خواهد استفاده کند از"};
constexpr TextPair HEADER_PLAN{"Plan ready · approve it?", "برنامه آماده است، تأیید می‌کنید؟"};
constexpr TextPair HEADER_ASKS{"Claude asks", "Claude می‌پرسد"};
constexpr TextPair SUB_AGENT{"sub-agent", "زیرعامل"};
// What a reply becomes for Claude: its Stop hook's feedback, which Claude Code tells the model
// is not user input and no consent; a "yes" typed here approves nothing the model asked.
constexpr TextPair REPLY_PLACEHOLDER{"A note for Claude, not your answer…", "یادداشتی برای Claude، نه پاسخ شما…"};
// A plan card without plan lines: the model called for approval before it wrote the plan file.
constexpr TextPair PLAN_IN_TERMINAL{"The plan is in the terminal", "برنامه در ترمینال است"};
constexpr TextPair THINKING{"Thinking…", "در حال فکر…"};
constexpr TextPair FINISHED{"Finished", "تمام شد"};
constexpr TextPair READY{"Ready", "آماده"};
constexpr TextPair NEEDS_YOU_LINE{"Needs you", "منتظر شماست"};
constexpr TextPair SEND{"Send", "ارسال"};
constexpr TextPair ALLOW{"Allow", "اجازه"};
constexpr TextPair ALWAYS{"Always", "همیشه"};
constexpr TextPair THIS_SESSION{"For this session", "برای این جلسه"};
constexpr TextPair DENY{"Deny", "رد"};
constexpr TextPair APPROVE{"Approve", "تأیید"};
constexpr TextPair KEEP_PLANNING{"Keep planning", "ادامهٔ برنامه‌ریزی"};
constexpr TextPair EMPTY_OFF{"Turned off in Settings", "در تنظیمات خاموش است"};
constexpr TextPair EMPTY_NONE{"No sessions running", "جلسه‌ای در حال اجرا نیست"};
constexpr TextPair EMPTY_CONNECT{"Connect it in Settings › Claude Code", "از تنظیمات › Claude Code وصلش کنید"};

// The live activity's label (Working) and the finished entry's verb, by ActivityKind.
struct KindTexts {
    TextPair live;
    TextPair done;
};
constexpr KindTexts KIND_TEXTS[ACTIVITY_KIND_COUNT] = {
    {{"", ""}, {"", ""}},                                   // Idle
    {{"", ""}, {"", ""}},                                   // Thinking
    {{"Editing", "ویرایش"}, {"Edited", "ویرایش شد:"}},      // Edit
    {{"Reading", "خواندن"}, {"Read", "خوانده شد:"}},        // Read
    {{"Running", "اجرای"}, {"Ran", "اجرا شد:"}},            // Run
    {{"Searching", "جستجوی"}, {"Searched", "جستجو شد:"}},   // Search
    {{"Browsing", "مرور"}, {"Browsed", "مرور شد:"}},        // Browse
    {{"Agent:", "عامل:"}, {"Agent:", "عامل:"}},             // SubAgent
    {{"", ""}, {"Updated the plan", "برنامه به‌روز شد"}},   // PlanUpdate
    {{"Using", "استفاده از"}, {"Used", "استفاده شد:"}},     // OtherTool
    {{"", ""}, {"", ""}},                                   // Waiting
};

constexpr float ROW_RIGHT = 442;

HitTarget target(HitTag tag, uint64_t index = 0) { return HitTarget{tag, index}; }

bool persian(UiLanguage language) { return language == UiLanguage::Persian; }

std::string two_digits(uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string ascii_or_persian(std::string text, AgeDigits digits) {
    return digits == AgeDigits::Persian ? persian_digits(text) : text;
}

int rank_of(const AgentSession& session, Instant now) {
    switch (session.state) {
    case SessionState::NeedsYou: return 0;
    case SessionState::Done: return seconds_between(session.state_changed_at, now) < 5 ? 1 : 3;
    case SessionState::Working: return 2;
    case SessionState::Ready: return 4;
    }
    return 4;
}

// Where the next chip goes: chips run left to right from x 180 and wrap once, 26 lower.
struct ChipCursor {
    float x = 180;
    float y = 100;
};

// The rectangle of a chip of `width` at the cursor, which moves past it; none when the chip
// would need a third row.
std::optional<HotArea> place_chip(ChipCursor& cursor, float width, HitTarget t, bool floating) {
    float d = floating ? 8.0f : 0.0f;
    if (cursor.x + width > 442.5f) {
        cursor.y += 26;
        cursor.x = 180;
        if (cursor.y > 128 + d) return std::nullopt;
    }
    HotArea rect{cursor.x, cursor.y, cursor.x + width, cursor.y + 20, t};
    cursor.x += width + 6;
    return rect;
}

} // namespace

std::vector<AgentSession> sessions_on_current_page(const AgentView& view) {
    std::vector<AgentSession> kept;
    if (!view.sessions) return kept;
    for (const AgentSession& session : *view.sessions)
        if (!view.page_agent || session.agent == *view.page_agent) kept.push_back(session);
    return sorted_sessions(kept);
}

std::optional<AgentSession> shown_session(const AgentView& view) {
    std::vector<AgentSession> sessions = sessions_on_current_page(view);
    if (sessions.empty()) return std::nullopt;
    if (view.selected)
        for (const AgentSession& session : sessions)
            if (session.id == *view.selected) return session;
    size_t best = 0;
    for (size_t i = 1; i < sessions.size(); ++i)
        if (rank_of(sessions[i], view.now) < rank_of(sessions[best], view.now)) best = i;
    return sessions[best];
}

std::vector<SessionDotRegion> session_dot_regions(const AgentView& view, const TextMeasurer& measure) {
    std::vector<SessionDotRegion> dots;
    if (!view.claude) return dots;
    std::vector<AgentSession> sessions = sessions_on_current_page(view);
    std::optional<AgentSession> shown = shown_session(view);
    if (!shown || sessions.size() < 2) return dots;
    TextStyle style = persian(view.language) ? TextStyle::CenterNoteFa : TextStyle::Tiny;
    float w = measure.text_width(state_label(shown->state, view.language), style);
    size_t n = std::min<size_t>(sessions.size(), 6);
    float y = view.floating ? 56.0f : 48.0f;
    for (size_t i = 0; i < n; ++i) {
        float x = 407.5f - w - 13.0f * static_cast<float>(n - 1 - i);
        dots.push_back({HotArea{x - 6.5f, y - 6.5f, x + 6.5f, y + 6.5f, target(HitTag::SessionDot, i)},
                        sessions[i].id});
    }
    return dots;
}

std::optional<SessionState> agent_attention(const std::vector<AgentSession>& sessions, bool claude, Instant now) {
    if (!claude) return std::nullopt;
    std::optional<SessionState> best;
    for (const AgentSession& session : sessions) {
        bool counts = session.state == SessionState::NeedsYou || session.state == SessionState::Working ||
                      (session.state == SessionState::Done && seconds_between(session.state_changed_at, now) < 8);
        if (counts && (!best || session.state < *best)) best = session.state;
    }
    return best;
}

AllowMore allow_more_of(const PendingPrompt& prompt) {
    if (!prompt.always) return AllowMore::None;
    return prompt.always_session ? AllowMore::ThisSession : AllowMore::Always;
}

std::vector<PromptButton> prompt_buttons(PromptKind kind, AllowMore more, UiLanguage language, bool floating) {
    struct ButtonShape {
        HitTag tag;
        TextPair label;
        float width;
        bool primary;
    };
    std::vector<ButtonShape> shapes;
    if (kind == PromptKind::Plan) {
        shapes = {{HitTag::PlanKeepPlanning, KEEP_PLANNING, 100, false}, {HitTag::PlanApprove, APPROVE, 72, true}};
    } else {
        shapes.push_back({HitTag::AgentDeny, DENY, 54, false});
        if (more == AllowMore::Always) shapes.push_back({HitTag::AgentAlways, ALWAYS, 62, false});
        if (more == AllowMore::ThisSession) shapes.push_back({HitTag::AgentAlways, THIS_SESSION, 98, false});
        shapes.push_back({HitTag::AgentAllow, ALLOW, 64, true});
    }
    float total = 0;
    for (const ButtonShape& shape : shapes) total += shape.width;
    float x = ROW_RIGHT - (total + 6.0f * static_cast<float>(shapes.size() - 1));
    float top = floating ? 128.0f : 120.0f;
    std::vector<PromptButton> buttons;
    for (const ButtonShape& shape : shapes) {
        HitTarget t = target(shape.tag);
        buttons.push_back({t, std::string(shape.label.pick(language)), HotArea{x, top, x + shape.width, top + 22, t},
                           shape.primary});
        x += shape.width + 6;
    }
    return buttons;
}

std::vector<OptionChip> question_option_layout(const PendingPrompt& prompt, UiLanguage language, bool floating,
                                               const TextMeasurer& measure) {
    std::vector<OptionChip> chips;
    if (prompt.kind != PromptKind::Questions || prompt.answers.size() >= prompt.questions.size()) return chips;
    const Question& question = prompt.questions[prompt.answers.size()];
    auto width_of = [&](std::string_view label) {
        return std::min(measure.text_width(label, TextStyle::Caption) + 20.0f, 262.0f);
    };
    // One pass that ends at the first option with no room: only two rows can ever show, so a
    // question of thousands of options costs what its first few do.
    const ChipCursor start{180, floating ? 108.0f : 100.0f};
    ChipCursor cursor = start;
    std::vector<ChipCursor> after; // the cursor after each option placed
    for (size_t i = 0; i < question.opts.size(); ++i) {
        HitTarget t = target(HitTag::QuestionOption, i);
        std::optional<HotArea> rect = place_chip(cursor, width_of(question.opts[i]), t, floating);
        if (!rect) break;
        chips.push_back({t, *rect, question.opts[i]});
        after.push_back(cursor);
    }
    if (!question.multi) return chips;
    // Without Send the question could not be answered: options go from the end until it fits.
    std::string send_label(SEND.pick(language));
    float send_width = width_of(send_label);
    for (size_t kept = chips.size() + 1; kept-- > 0;) {
        ChipCursor at = kept == 0 ? start : after[kept - 1];
        HitTarget t = target(HitTag::QuestionSend);
        if (std::optional<HotArea> rect = place_chip(at, send_width, t, floating)) {
            chips.resize(kept);
            chips.push_back({t, *rect, std::move(send_label)});
            return chips;
        }
    }
    return {};
}

HotArea reply_box_area(bool floating) {
    float d = floating ? 8.0f : 0.0f;
    return HotArea{180, 123 + d, 442, 145 + d, target(HitTag::ReplyBox)};
}

std::vector<HotArea> prompt_hit_regions(const AgentView& view, const TextMeasurer& measure) {
    std::vector<HotArea> areas;
    if (!view.claude) return areas;
    std::optional<AgentSession> shown = shown_session(view);
    if (!shown) return areas;
    if (shown->pending) {
        const PendingPrompt& prompt = *shown->pending;
        if (prompt.kind == PromptKind::Questions) {
            for (const OptionChip& chip : question_option_layout(prompt, view.language, view.floating, measure))
                areas.push_back(chip.rect);
        } else {
            for (const PromptButton& button : prompt_buttons(prompt.kind, allow_more_of(prompt), view.language, view.floating))
                areas.push_back(button.rect);
        }
        return areas;
    }
    if (shown->state == SessionState::Done && shown->reply_window) areas.push_back(reply_box_area(view.floating));
    return areas;
}

std::vector<std::string> chosen_option_labels(std::vector<uint32_t> indices, const Question& question) {
    std::vector<std::string> labels;
    for (uint32_t i : indices)
        if (i < question.opts.size()) labels.push_back(question.opts[i]);
    return labels;
}

std::string chosen_options_answer(std::vector<uint32_t> indices, const Question& question) {
    std::sort(indices.begin(), indices.end());
    std::vector<std::string> labels = chosen_option_labels(std::move(indices), question);
    std::string joined;
    for (size_t i = 0; i < labels.size(); ++i) joined += (i == 0 ? "" : ", ") + labels[i];
    return joined;
}

Json answers_reply(const PendingPrompt& prompt) {
    Json answers = Json::object();
    for (size_t i = 0; i < prompt.questions.size() && i < prompt.answers.size(); ++i)
        answers[prompt.questions[i].q] = prompt.answers[i];
    Json reply = Json::object();
    reply["d"] = "answers";
    reply["answers"] = std::move(answers);
    return reply;
}

std::string_view state_label(SessionState state, UiLanguage language) {
    return STATE_LABELS[static_cast<size_t>(state)].pick(language);
}

std::string permission_header(std::string_view tool, UiLanguage language) {
    auto is = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), tool) != names.end();
    };
    if (is({"Bash", "PowerShell"})) return std::string(HEADER_RUN.pick(language));
    if (is({"Edit", "Write", "MultiEdit", "NotebookEdit", "apply_patch"})) return std::string(HEADER_EDIT.pick(language));
    if (is({"Read"})) return std::string(HEADER_READ.pick(language));
    if (is({"WebFetch", "WebSearch"})) return std::string(HEADER_BROWSE.pick(language));
    return std::string(HEADER_USE.pick(language)) + " " + short_tool_name(tool);
}

std::string_view plan_header(UiLanguage language) { return HEADER_PLAN.pick(language); }

std::string with_sub_agent(std::string header, const PendingPrompt& prompt, UiLanguage language) {
    if (prompt.agent_id.empty()) return header;
    header += std::string(PART_SEPARATOR.pick(language)) + std::string(SUB_AGENT.pick(language));
    if (!prompt.agent_type.empty()) header += " " + prompt.agent_type;
    return header;
}

std::string question_header(const PendingPrompt& prompt, UiLanguage language) {
    size_t count = prompt.questions.size();
    if (count == 0) return std::string(HEADER_ASKS.pick(language));
    size_t i = std::min(prompt.answers.size(), count - 1);
    std::string header;
    if (count == 1) {
        header = HEADER_ASKS.pick(language);
    } else if (persian(language)) {
        header = persian_digits("سؤال " + std::to_string(i + 1) + " از " + std::to_string(count));
    } else {
        header = "Question " + std::to_string(i + 1) + " of " + std::to_string(count);
    }
    if (!prompt.questions[i].h.empty()) header += std::string(PART_SEPARATOR.pick(language)) + prompt.questions[i].h;
    return header;
}

std::string_view reply_placeholder(UiLanguage language) { return REPLY_PLACEHOLDER.pick(language); }

std::optional<std::string> plan_note(const PendingPrompt& prompt, UiLanguage language) {
    if (prompt.kind != PromptKind::Plan || !prompt.plan.empty()) return std::nullopt;
    std::string note(PLAN_IN_TERMINAL.pick(language));
    if (!prompt.plan_file.empty()) note += std::string(PART_SEPARATOR.pick(language)) + prompt.plan_file;
    return note;
}

std::string format_time_ago(double seconds, AgeDigits digits) {
    auto e = static_cast<uint64_t>(std::max(seconds, 0.0));
    bool fa = digits == AgeDigits::Persian;
    std::string text;
    if (e < 60)
        text = std::to_string(e) + (fa ? " ث" : "s");
    else if (e < 3600)
        text = std::to_string(e / 60) + (fa ? " د" : "m");
    else
        text = std::to_string(e / 3600) + (fa ? " س" : "h");
    return ascii_or_persian(std::move(text), digits);
}

std::string format_elapsed(uint64_t seconds, AgeDigits digits) {
    std::string text = seconds < 3600 ? std::to_string(seconds / 60) + ":" + two_digits(seconds % 60)
                                      : std::to_string(seconds / 3600) + ":" + two_digits(seconds / 60 % 60) + ":" +
                                            two_digits(seconds % 60);
    return ascii_or_persian(std::move(text), digits);
}

std::string_view thinking_label(UiLanguage language) { return THINKING.pick(language); }

std::string label_with_detail(UiLanguage language, std::string_view en, std::string_view fa, std::string_view detail) {
    std::string label(persian(language) ? fa : en);
    if (!detail.empty()) label += " " + std::string(detail);
    return label;
}

std::string activity_line(const AgentSession& session, UiLanguage language) {
    switch (session.state) {
    case SessionState::Done: return std::string(FINISHED.pick(language));
    case SessionState::Ready: return std::string(READY.pick(language));
    default: break;
    }
    if (session.activity.kind == ActivityKind::Waiting && !session.activity.text.empty()) return session.activity.text;
    if (session.state == SessionState::NeedsYou) return std::string(NEEDS_YOU_LINE.pick(language));
    const KindTexts& texts = KIND_TEXTS[static_cast<size_t>(session.activity.kind)];
    if (texts.live.en.empty()) return std::string(thinking_label(language));
    return label_with_detail(language, texts.live.en, texts.live.fa, session.activity.text);
}

std::optional<HistoryLine> history_line(const AgentSession& session, UiLanguage language) {
    for (auto it = session.history.rbegin(); it != session.history.rend(); ++it) {
        if (it->outcome == ToolOutcome::Running) continue;
        const KindTexts& texts = KIND_TEXTS[static_cast<size_t>(it->activity.kind)];
        std::string phrase(texts.done.pick(language));
        if (!phrase.empty() && it->activity.kind != ActivityKind::PlanUpdate && !it->activity.text.empty())
            phrase += " " + it->activity.text;
        return HistoryLine{it->outcome, std::move(phrase), it->at};
    }
    return std::nullopt;
}

std::string turn_summary(const AgentSession& session, UiLanguage language, AgeDigits digits, Instant now) {
    std::vector<std::string> parts;
    bool fa = persian(language);
    auto files = session.files.size();
    if (files != 0)
        parts.push_back(std::to_string(files) + (fa ? " فایل" : files == 1 ? " file" : " files"));
    if (session.commands != 0)
        parts.push_back(std::to_string(session.commands) +
                        (fa ? " دستور" : session.commands == 1 ? " command" : " commands"));
    if (auto seconds = turn_duration(session, now)) parts.push_back(format_elapsed(static_cast<uint64_t>(*seconds), digits));
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i ? std::string(WIDE_PART_SEPARATOR.pick(language)) : "") + parts[i];
    return joined;
}

std::string_view empty_state_line(EmptyReason reason, UiLanguage language) {
    switch (reason) {
    case EmptyReason::TurnedOff: return EMPTY_OFF.pick(language);
    case EmptyReason::NoSessions: return EMPTY_NONE.pick(language);
    case EmptyReason::NotConnected: return EMPTY_CONNECT.pick(language);
    }
    return {};
}

float ring_used(const LimitWindow& window, int64_t unix_now) {
    if (window.resets && *window.resets <= std::max<int64_t>(unix_now, 0)) return 0;
    return window.used;
}

RingBand ring_band(float used) {
    if (used >= 90) return RingBand::Red;
    if (used >= 70) return RingBand::Amber;
    return RingBand::Green;
}

std::string ring_percent(float used) {
    double rounded = std::round(static_cast<double>(used));
    rounded = std::clamp(rounded, -2147483648.0, 2147483647.0);
    return std::to_string(static_cast<int32_t>(rounded)) + "%";
}

std::string reply_shown_text(std::string_view text, TextStyle style, const TextMeasurer& measure) {
    if (measure.text_width(text, style) <= 212) return std::string(text);
    // The longest tail narrower than 202: walk the character starts from the end.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        (void)decode_utf8(text, i);
    }
    std::string_view best;
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        std::string_view tail = text.substr(*it);
        if (measure.text_width(tail, style) >= 202) break;
        best = tail;
    }
    return "…" + std::string(best);
}

AgentKind usage_ring_agent(const std::optional<AgentSession>& shown, AgentKind page_agent) {
    return shown ? shown->agent : page_agent;
}

BuddyInput agent_buddy_input(const std::optional<AgentSession>& shown, const BuddyClocks& clocks) {
    auto seconds_since = [&](Instant then) { return static_cast<float>(seconds_between(then, clocks.now)); };
    BuddyInput input;
    input.pose = !shown                                    ? BuddyPose::Asleep
                 : shown->state == SessionState::NeedsYou ? BuddyPose::NeedsYou
                 : shown->state == SessionState::Working  ? BuddyPose::Working
                 : shown->state == SessionState::Done     ? BuddyPose::Happy
                                                          : BuddyPose::Asleep;
    input.t = seconds_since(clocks.started_at);
    input.state_seconds = seconds_since(shown ? shown->state_changed_at : clocks.started_at);
    float reaction = 1;
    if (clocks.dizzy_at && seconds_since(*clocks.dizzy_at) < 1.2f)
        reaction = std::fmod(seconds_since(*clocks.dizzy_at) / 1.2f, 0.5f) * 2;
    else if (!clocks.pokes.empty())
        reaction = seconds_since(clocks.pokes.back()) / 0.55f;
    input.hop = std::min(reaction, 1.0f);
    return input;
}

bool append_to_reply(std::string& reply, std::string_view addition, std::string_view token) {
    Json answer = Json::object();
    answer["reply"] = reply + std::string(addition);
    answer["tk"] = token.empty() ? std::string(32, '0') : std::string(token); // room for a token
    if (dump_compact(answer).size() > ANSWER_BYTES_LIMIT) return false;
    reply += addition;
    return true;
}

std::vector<std::string_view> agent_page_persian_texts() {
    std::vector<std::string_view> texts;
    for (const TextPair& pair : STATE_LABELS) texts.push_back(pair.fa);
    for (const TextPair* pair : {&HEADER_RUN, &HEADER_EDIT, &HEADER_READ, &HEADER_BROWSE, &HEADER_USE, &HEADER_PLAN,
                                 &HEADER_ASKS, &REPLY_PLACEHOLDER, &PLAN_IN_TERMINAL, &THINKING, &FINISHED, &READY, &NEEDS_YOU_LINE, &SEND,
                                 &ALLOW, &ALWAYS, &THIS_SESSION, &DENY, &APPROVE, &KEEP_PLANNING, &EMPTY_OFF, &EMPTY_NONE,
                                 &EMPTY_CONNECT})
        texts.push_back(pair->fa);
    for (const KindTexts& kind : KIND_TEXTS) {
        if (!kind.live.fa.empty()) texts.push_back(kind.live.fa);
        if (!kind.done.fa.empty()) texts.push_back(kind.done.fa);
    }
    return texts;
}

} // namespace orlu

/*
 * Checks the ranking, layout and wording of the agent page with hand-built sessions, a fixed clock
 * and a fake text measurer, so that results are exact coordinates and strings. Session tests share
 * one path: session() makes the data, view_of() adds a page and a time, and the function under
 * test picks the shown session or its hit areas from that view. Prompts are built in place or by
 * questions(), except in the suggestion test, which sends raw hook JSON through conversion and
 * event handling first. Time is passed in as an argument, so no test has to wait. The expected dot
 * and chip positions follow from the measurer's width per character and move if that changes.
 */
#include "agents/claude_ui.h"

#include <gtest/gtest.h>

#include "../render/fake_measurer.h"
#include "agents/hook_event.h"

namespace orlu {
namespace {

using namespace std::chrono_literals;

// Starting well past the clock's zero keeps the derived times positive: the earliest one used is
// T0 - 600s, which is still 400 s.
const Instant T0 = Instant{} + 1000s;

// The changed time is what ages a state: the ranking and mascot tests place it before T0 instead
// of waiting. Fields not set here keep their defaults, so a caller adds pending prompts, files,
// history or a reply window itself.
AgentSession session(std::string id, SessionState state, Instant changed, AgentKind agent = AgentKind::Claude) {
    AgentSession s;
    s.id = std::move(id);
    s.state = state;
    s.state_changed_at = changed;
    s.agent = agent;
    return s;
}

// The view stores a pointer to the vector, not a copy, so the vector must outlive the view. A page
// of nullopt stands for a page that belongs to no agent and takes the sessions of both.
AgentView view_of(const std::vector<AgentSession>& sessions, Instant now,
                  std::optional<AgentKind> page = AgentKind::Claude) {
    AgentView view;
    view.sessions = &sessions;
    view.page_agent = page;
    view.now = now;
    return view;
}

// Keeps only the left and right edges, so that a whole row can be compared at once. The comparison
// is exact, which works because the expected edges are whole numbers.
std::vector<std::pair<float, float>> spans(const std::vector<PromptButton>& buttons) {
    std::vector<std::pair<float, float>> out;
    for (const PromptButton& b : buttons) out.push_back({b.rect.left, b.rect.right});
    return out;
}

TEST(ShownSession, RankingWithAFakeClock) {
    // One Working and one Done 3 s ago: the Done one shows; 2 s later the Working one.
    std::vector<AgentSession> sessions{session("w", SessionState::Working, T0 - 60s),
                                       session("d", SessionState::Done, T0 - 3s)};
    // The Done session wins at an age of 3 s and has lost at 3 + 2 = 5 s, so a fresh result
    // interrupts running work only briefly and then gives way.
    EXPECT_EQ(shown_session(view_of(sessions, T0))->id, "d");
    EXPECT_EQ(shown_session(view_of(sessions, T0 + 2s))->id, "w");
    // The collapsed island signals Working all along, Done alone only within 8 s.
    EXPECT_EQ(agent_attention(sessions, true, T0), SessionState::Working);
    // Alone, the Done session is compared with no running work, which leaves only the 8 s window.
    // The end is exclusive: 7 s still signals and exactly 8 s does not.
    std::vector<AgentSession> done{session("d", SessionState::Done, T0)};
    EXPECT_EQ(agent_attention(done, true, T0 + 7s), SessionState::Done);
    EXPECT_FALSE(agent_attention(done, true, T0 + 8s));
    // The switch is tested with a Working session in the list, which would signal if it were on.
    // The empty list shows that no session also means no signal.
    EXPECT_FALSE(agent_attention(sessions, false, T0)); // "claude" off
    EXPECT_FALSE(agent_attention({}, true, T0));
}

TEST(ShownSession, SelectionAndPages) {
    std::vector<AgentSession> sessions{session("c", SessionState::Working, T0, AgentKind::Claude),
                                       session("x", SessionState::NeedsYou, T0, AgentKind::Codex),
                                       session("r", SessionState::Ready, T0, AgentKind::Claude)};
    AgentView claude = view_of(sessions, T0);
    // A selection overrides the ranking: "r" is merely Ready, while the same list holds a Working
    // session on this page.
    claude.selected = "r";
    EXPECT_EQ(shown_session(claude)->id, "r");
    AgentView codex = view_of(sessions, T0, AgentKind::Codex);
    codex.selected = "r"; // not on this page: the ranking applies
    EXPECT_EQ(shown_session(codex)->id, "x");
    // Any other page takes every session; the more urgent Codex one shows.
    EXPECT_EQ(shown_session(view_of(sessions, T0, std::nullopt))->id, "x");
    // The empty temporary vector lives until the end of the full expression, so the pointer in the
    // view is still valid during the call. Storing such a view in a variable would leave it
    // dangling.
    EXPECT_FALSE(shown_session(view_of({}, T0)));
}

TEST(SessionDots, SitThirteenApartLeftOfThePill) {
    FakeMeasurer measure; // "Working" is 7 × 6.5 = 45.5 wide
    std::vector<AgentSession> sessions;
    // Each session is one second older than the one before it, so list order and newest-first
    // order agree and "s0" comes first either way.
    for (int i = 0; i < 7; ++i) sessions.push_back(session("s" + std::to_string(i), SessionState::Working, T0 - std::chrono::seconds(i)));
    std::vector<SessionDotRegion> dots = session_dot_regions(view_of(sessions, T0), measure);
    ASSERT_EQ(dots.size(), 6u); // the seventh has no dot
    // The last dot is the anchor and the row grows to the left. Its centre is 407.5 - 45.5 = 362
    // and its right edge 442 - 63.5 - 10 = 368.5, so half a dot area is 6.5 and the areas, 13
    // wide, touch without overlapping. Five steps of 13 put the first centre at 362 - 65 = 297.
    float last_centre = 407.5f - 45.5f;
    EXPECT_FLOAT_EQ((dots[5].rect.left + dots[5].rect.right) / 2, last_centre);
    EXPECT_FLOAT_EQ(dots[5].rect.right, 442 - (45.5f + 18) - 10);
    EXPECT_FLOAT_EQ((dots[0].rect.left + dots[0].rect.right) / 2, last_centre - 65);
    EXPECT_FLOAT_EQ(dots[0].rect.top, 48 - 6.5f);
    EXPECT_EQ(dots[0].session_id, "s0");
    // The target carries the dot's position in the row, while the session itself is named by
    // session_id.
    EXPECT_EQ(dots[3].rect.target.index, 3u);

    AgentView floating = view_of(sessions, T0);
    // A floating island moves the row 8 down, from a centre line of 48 to 56; the half height of
    // 6.5 stays the same.
    floating.floating = true;
    EXPECT_FLOAT_EQ(session_dot_regions(floating, measure)[0].rect.top, 56 - 6.5f);
    AgentView off = view_of(sessions, T0);
    off.claude = false;
    EXPECT_TRUE(session_dot_regions(off, measure).empty());
    // A single session needs no switching, so its row is empty rather than one dot.
    std::vector<AgentSession> one{sessions[0]};
    EXPECT_TRUE(session_dot_regions(view_of(one, T0), measure).empty());
}

TEST(PromptButtons, RowsAreRightAligned) {
    using Spans = std::vector<std::pair<float, float>>;
    // Rows are built from the right edge, 442, with gaps of 6. The last button takes 378 to 442
    // and the one before it ends at 372. An extra middle button, 62 wide, therefore pushes the
    // first one 68 to the left, from 318 to 250, and leaves the last in place.
    EXPECT_EQ(spans(prompt_buttons(PromptKind::Permission, AllowMore::None, UiLanguage::English, false)),
              (Spans{{318, 372}, {378, 442}}));
    EXPECT_EQ(spans(prompt_buttons(PromptKind::Permission, AllowMore::Always, UiLanguage::English, false)),
              (Spans{{250, 304}, {310, 372}, {378, 442}}));
    // A plan has two buttons even when a wider allowance is offered, so AllowMore does not add one
    // here. The Persian labels give other widths, 100 and 72, but the right edge and the gap stay.
    EXPECT_EQ(spans(prompt_buttons(PromptKind::Plan, AllowMore::Always, UiLanguage::Persian, false)), (Spans{{264, 364}, {370, 442}}));
    // The order is part of the contract: the wider allowance sits in the middle, and the plain
    // allow comes last as the primary button. Code that indexes into the row depends on this.
    auto buttons = prompt_buttons(PromptKind::Permission, AllowMore::Always, UiLanguage::English, true);
    EXPECT_EQ(buttons[1].label, "Always");
    EXPECT_EQ(buttons[2].target.tag, HitTag::AgentAllow);
    EXPECT_TRUE(buttons[2].primary);
    EXPECT_FLOAT_EQ(buttons[0].rect.top, 128);
    EXPECT_EQ(prompt_buttons(PromptKind::Plan, AllowMore::None, UiLanguage::Persian, false)[0].label, "ادامهٔ برنامه‌ریزی");
}

// "Always" for a rule the agent keeps; a folder the agent lets in for this session only says so.
TEST(PromptButtons, SessionOnlySuggestionsAreLabelledForThisSession) {
    using Spans = std::vector<std::pair<float, float>>;
    struct Case {
        const char* suggestion;
        UiLanguage language;
        const char* label;
    };
    const Case cases[] = {
        {R"json({"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}],"behavior":"allow","destination":"localSettings"})json",
         UiLanguage::English, "Always"},
        {R"json({"type":"addDirectories","directories":["C:\\Users\\sara\\src\\shared"],"destination":"session"})json",
         UiLanguage::English, "For this session"},
        {R"json({"type":"addDirectories","directories":["C:\\Users\\sara\\src\\shared"],"destination":"session"})json",
         UiLanguage::Persian, "برای این جلسه"},
    };
    // Each case takes the whole route from hook text to button: the event is compacted, applied to
    // an empty session list, turned into an AllowMore by allow_more_of, and only then labelled. A
    // break in any of these steps shows up as a wrong label or a missing button.
    for (const Case& c : cases) {
        std::string input = R"json({"session_id":"9b2f","hook_event_name":"PermissionRequest","tool_name":"Read","tool_input":{"file_path":"C:\\a.h"},"permission_suggestions":[)json";
        input.append(c.suggestion).append("]}");
        Json event = agent_hook_event(HookAgent::Claude, *parse_json(input));
        // The number is added after the conversion and before the event is applied, because
        // apply_hook_event reads the finished event.
        event["rh"] = 11;
        std::vector<AgentSession> sessions;
        apply_hook_event(sessions, event, T0);
        // Stops the test before the optional is dereferenced below; at(0) likewise throws if the
        // event created no session.
        ASSERT_TRUE(sessions.at(0).pending) << c.label;
        auto buttons = prompt_buttons(PromptKind::Permission, allow_more_of(*sessions[0].pending), c.language, false);
        ASSERT_EQ(buttons.size(), 3u) << c.label;
        EXPECT_EQ(buttons[1].label, c.label);
        EXPECT_EQ(buttons[1].target.tag, HitTag::AgentAlways); // the same "always" answer
    }
    // The longer label makes the middle button 98 wide instead of 62. The extra 36 moves the first
    // button from 250 to 214, while the right edge of the middle one stays at 372.
    EXPECT_EQ(spans(prompt_buttons(PromptKind::Permission, AllowMore::ThisSession, UiLanguage::English, false)),
              (Spans{{214, 268}, {274, 372}, {378, 442}}));
}

// Claude Code hands a reply to the model as a note that is not the user's input: the hint
// must not invite an answer to what the model asked.
TEST(AgentPageTexts, ReplyHintSaysWhatClaudeReceives) {
    EXPECT_EQ(reply_placeholder(UiLanguage::English), "A note for Claude, not your answer…");
    EXPECT_EQ(reply_placeholder(UiLanguage::Persian), "یادداشتی برای Claude، نه پاسخ شما…");
}

TEST(AgentPageTexts, APlanWithoutLinesIsInTheTerminal) {
    // A plan prompt with no plan lines is the case that needs a note, since the card would have
    // nothing to show.
    PendingPrompt plan;
    plan.kind = PromptKind::Plan;
    EXPECT_EQ(plan_note(plan, UiLanguage::English), "The plan is in the terminal");
    EXPECT_EQ(plan_note(plan, UiLanguage::Persian), "برنامه در ترمینال است");
    // A known file name is added after the language's own separator: a middle dot in English, a
    // Persian comma in Persian.
    plan.plan_file = "quiet-sorting-otter.md";
    EXPECT_EQ(plan_note(plan, UiLanguage::English), "The plan is in the terminal · quiet-sorting-otter.md");
    EXPECT_EQ(plan_note(plan, UiLanguage::Persian), "برنامه در ترمینال است، quiet-sorting-otter.md");
    // Plan lines suppress the note even though plan_file is still set, so the lines take
    // precedence over the file name.
    plan.plan = {"Add a Theme setting"};
    EXPECT_FALSE(plan_note(plan, UiLanguage::English));
    // A default prompt has no plan lines either, but it is not a plan, so the kind is checked as
    // well as the emptiness.
    PendingPrompt permission;
    EXPECT_FALSE(plan_note(permission, UiLanguage::English));
}

// Every question gets the same header, options and mode; only the text differs, as "Q0", "Q1" and
// so on. Distinct texts matter because answers are sent back keyed by the question's text.
PendingPrompt questions(std::vector<std::string> opts, bool multi, size_t count = 1) {
    PendingPrompt prompt;
    prompt.kind = PromptKind::Questions;
    for (size_t i = 0; i < count; ++i) prompt.questions.push_back({"Q" + std::to_string(i), "Auth", opts, multi});
    return prompt;
}

TEST(QuestionChips, WrapIntoTwoRows) {
    FakeMeasurer measure;
    // Each 15-letter label is 97.5 + 20 = 117.5 wide: two fit a row, the fifth would need a third.
    std::string label(15, 'a');
    // The first chip runs from 180 to 297.5, and with a gap of 6 the second starts at 303.5 and
    // ends at 421. The third would start at 427 and pass the limit of 442.5, so it opens the
    // second row, 26 lower. The fifth is left out, not squeezed in.
    auto chips = question_option_layout(questions({label, label, label, label, label}, false), UiLanguage::English,
                                        false, measure);
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_FLOAT_EQ(chips[0].rect.left, 180);
    EXPECT_FLOAT_EQ(chips[0].rect.top, 100);
    EXPECT_FLOAT_EQ(chips[1].rect.left, 303.5f);
    EXPECT_FLOAT_EQ(chips[2].rect.left, 180); // 427 + 117.5 > 442.5
    EXPECT_FLOAT_EQ(chips[2].rect.top, 126);
    // The index is the option's position in the question, counted on across rows, so it can be
    // used to look the label up again.
    EXPECT_EQ(chips[3].target.index, 3u);

    // A label wider than 242 gives a chip of 262.
    auto wide = question_option_layout(questions({std::string(60, 'w')}, false), UiLanguage::English, false, measure);
    EXPECT_FLOAT_EQ(wide[0].rect.right - wide[0].rect.left, 262);
}

TEST(QuestionChips, MultiSelectAlwaysKeepsSend) {
    FakeMeasurer measure;
    std::string label(30, 'o'); // 215 wide: one per row
    // A second option would end at 395, leaving 41.5 after the gap before the limit of 442.5. The
    // layout gives that row to Send instead, because a multiple choice without it could not be
    // submitted.
    auto chips = question_option_layout(questions({label, label, label, label, label, label}, true), UiLanguage::English,
                                        false, measure);
    ASSERT_FALSE(chips.empty());
    EXPECT_EQ(chips.back().target.tag, HitTag::QuestionSend);
    EXPECT_EQ(chips.back().label, "Send");
    EXPECT_EQ(chips.size(), 2u); // one option, then Send on the second row
    EXPECT_FLOAT_EQ(chips.back().rect.top, 126);

    // Three short options and Send make four chips. Option labels come from the question and stay
    // as they are; only Send follows the language. With the fourth argument true the first row
    // starts at 108 instead of 100.
    auto two_rows = question_option_layout(questions({"Red", "Green", "Blue"}, true), UiLanguage::Persian, true, measure);
    ASSERT_EQ(two_rows.size(), 4u);
    EXPECT_EQ(two_rows[3].label, "ارسال");
    EXPECT_FLOAT_EQ(two_rows[0].rect.top, 108);

    // One question with one answer leaves no question open, so there are no chips to lay out.
    PendingPrompt answered = questions({"A"}, false);
    answered.answers = {"A"};
    EXPECT_TRUE(question_option_layout(answered, UiLanguage::English, false, measure).empty());
}

// A measurer that counts what it is asked.
class CountingMeasurer final : public TextMeasurer {
public:
    // Counts the call and passes it on unchanged, so a layout made with this measurer has the same
    // widths as one made with FakeMeasurer.
    float text_width(std::string_view text, TextStyle style) const override {
        ++calls;
        return inner.text_width(text, style);
    }
    // Mutable because text_width is const in the interface and still has to count.
    mutable size_t calls = 0;
    FakeMeasurer inner;
};

// Only two rows can show: the layout ends at the first option without room, whatever the
// question holds, and is the same as with only the options that show.
TEST(QuestionChips, LayoutEndsAtTheFirstOptionWithoutRoom) {
    // Far more options than two rows hold, so a layout that measured them all would exceed the
    // bound below by thousands of calls.
    std::vector<std::string> many(4000, "Option");
    for (bool multi : {false, true}) {
        CountingMeasurer counted;
        auto chips = question_option_layout(questions(many, multi), UiLanguage::English, false, counted);
        ASSERT_FALSE(chips.empty()) << multi;
        // The two extra calls leave room for the option that did not fit and for the Send label.
        // Each "Option" chip is 39 + 20 = 59 wide, so four fit a row, starting at 180, 245, 310
        // and 375. A single choice thus shows eight chips and may measure at most ten times.
        EXPECT_LE(counted.calls, chips.size() + 2) << multi;
        FakeMeasurer measure;
        // Takes as many options as there are chips. With multiple choice the last chip is Send and
        // not an option, so one is removed again before the second layout.
        std::vector<std::string> shown(many.begin(), many.begin() + static_cast<ptrdiff_t>(chips.size()));
        if (multi) shown.pop_back(); // Send
        auto same = question_option_layout(questions(shown, multi), UiLanguage::English, false, measure);
        // Must stop the test on a mismatch, because the loop below indexes both results with one
        // counter.
        ASSERT_EQ(same.size(), chips.size()) << multi;
        for (size_t i = 0; i < chips.size(); ++i) {
            EXPECT_EQ(same[i].target.tag, chips[i].target.tag);
            EXPECT_FLOAT_EQ(same[i].rect.left, chips[i].rect.left);
            EXPECT_FLOAT_EQ(same[i].rect.top, chips[i].rect.top);
        }
    }
}

TEST(PromptHitRegions, CardButtonsOrReplyBox) {
    FakeMeasurer measure;
    std::vector<AgentSession> sessions{session("a", SessionState::NeedsYou, T0)};
    // A default prompt acts as a permission request without a wider allowance, so its card gives
    // exactly two areas.
    sessions[0].pending = PendingPrompt{};
    EXPECT_EQ(prompt_hit_regions(view_of(sessions, T0), measure).size(), 2u);
    // With the prompt gone and a reply window open, the whole card is replaced by one area for
    // typing a reply.
    sessions[0].pending.reset();
    sessions[0].state = SessionState::Done;
    sessions[0].reply_window = WaitingChild{5, "t"};
    auto areas = prompt_hit_regions(view_of(sessions, T0), measure);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].target.tag, HitTag::ReplyBox);
    EXPECT_FLOAT_EQ(areas[0].top, 123);
    AgentView off = view_of(sessions, T0);
    off.claude = false; // a waiting prompt gets neither card nor areas
    EXPECT_TRUE(prompt_hit_regions(off, measure).empty());
}

TEST(AgentTexts, HeadersPerTool) {
    struct Case {
        const char* tool;
        const char* english;
        const char* persian;
    };
    // Several tools can share a verb, as Write and apply_patch do. A tool without its own verb is
    // named instead, and an MCP name loses its prefixes first: "mcp__docs__search_docs" is shown
    // as "search_docs".
    const Case cases[] = {
        {"Bash", "Wants to run", "می‌خواهد اجرا کند"},
        {"Write", "Wants to edit", "می‌خواهد ویرایش کند"},
        {"apply_patch", "Wants to edit", "می‌خواهد ویرایش کند"},
        {"Read", "Wants to read", "می‌خواهد بخواند"},
        {"WebSearch", "Wants to browse", "می‌خواهد مرور کند"},
        {"Glob", "Wants to use Glob", "می‌خواهد استفاده کند از Glob"},
        {"mcp__docs__search_docs", "Wants to use search_docs", "می‌خواهد استفاده کند از search_docs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(permission_header(c.tool, UiLanguage::English), c.english);
        EXPECT_EQ(permission_header(c.tool, UiLanguage::Persian), c.persian);
    }
    // The sub-agent's type is added behind the finished header, so every permission header can
    // carry it. A prompt without a sub-agent returns the header unchanged.
    PendingPrompt from_sub_agent;
    from_sub_agent.agent_id = "a3f9c21";
    from_sub_agent.agent_type = "Explore";
    EXPECT_EQ(with_sub_agent(permission_header("Bash", UiLanguage::English), from_sub_agent, UiLanguage::English),
              "Wants to run · sub-agent Explore");
    EXPECT_EQ(with_sub_agent(permission_header("Bash", UiLanguage::Persian), from_sub_agent, UiLanguage::Persian),
              std::string(permission_header("Bash", UiLanguage::Persian)) + std::string(PART_SEPARATOR.fa) + "زیرعامل Explore");
    EXPECT_EQ(with_sub_agent("Wants to run", PendingPrompt{}, UiLanguage::English), "Wants to run");
    // A single question names who asks; a counter appears only when there are several.
    EXPECT_EQ(question_header(questions({"A"}, false), UiLanguage::English), "Claude asks · Auth");
    PendingPrompt three = questions({"A"}, false, 3);
    // The number shown is that of the open question, the answers given so far plus one: one answer
    // out of three questions gives "Question 2 of 3". Persian writes both numbers in its own
    // digits.
    three.answers = {"A"};
    EXPECT_EQ(question_header(three, UiLanguage::English), "Question 2 of 3 · Auth");
    EXPECT_EQ(question_header(three, UiLanguage::Persian), "سؤال ۲ از ۳، Auth");
    EXPECT_EQ(plan_header(UiLanguage::Persian), "برنامه آماده است، تأیید می‌کنید؟");
}

TEST(AgentTexts, PersianTextsKeepTheirNonJoiners) {
    // The texts whose zero-width non-joiners were put back, each as it must read.
    const char* corrected[] = {
        "می‌خواهد اجرا کند", "می‌خواهد ویرایش کند", "می‌خواهد بخواند", "می‌خواهد مرور کند",
        "می‌خواهد استفاده کند از", "برنامه آماده است، تأیید می‌کنید؟", "Claude می‌پرسد",
        "ادامهٔ برنامه‌ریزی", "جلسه‌ای در حال اجرا نیست", "برنامه به‌روز شد",
    };
    // The list is searched for whole entries, so a text that merely contains one of the spellings
    // above does not count.
    std::vector<std::string_view> texts = agent_page_persian_texts();
    for (const char* text : corrected)
        EXPECT_NE(std::find(texts.begin(), texts.end(), std::string_view(text)), texts.end()) << text;
    // No text still has a joined می or به‌ prefix.
    for (std::string_view text : texts) {
        // Both search strings must stay without the non-joiner. An editor that inserts it would
        // make them match the correct texts, and the test would fail for the wrong reason.
        EXPECT_EQ(text.find("میخواهد"), std::string_view::npos) << text;
        EXPECT_EQ(text.find("میکنید"), std::string_view::npos) << text;
    }
}

TEST(AgentTexts, AgesDurationsAndSummary) {
    // Ages use one unit and switch at exactly 60 and 3600 seconds. A negative age, as from a clock
    // that moved back, is shown as zero. The rest is dropped: 125 s is two minutes and 5 s, shown
    // as two minutes.
    EXPECT_EQ(format_time_ago(59, AgeDigits::Ascii), "59s");
    EXPECT_EQ(format_time_ago(60, AgeDigits::Ascii), "1m");
    EXPECT_EQ(format_time_ago(3600, AgeDigits::Ascii), "1h");
    EXPECT_EQ(format_time_ago(-5, AgeDigits::Ascii), "0s");
    EXPECT_EQ(format_time_ago(125, AgeDigits::Persian), "۲ د");
    // Minutes are padded only once hours are shown: 83 s gives 1:23, while 3725 s is 3600 + 120 +
    // 5 and gives 1:02:05.
    EXPECT_EQ(format_elapsed(83, AgeDigits::Ascii), "1:23");
    EXPECT_EQ(format_elapsed(3725, AgeDigits::Ascii), "1:02:05");
    EXPECT_EQ(format_elapsed(3725, AgeDigits::Persian), "۱:۰۲:۰۵");

    AgentSession s = session("a", SessionState::Done, T0);
    s.files = {"a", "b", "c"};
    s.commands = 1;
    // The turn lasted 83 s. Because its end is set, the later time passed in the first check, T0 +
    // 50s, does not lengthen it. One command takes the singular.
    s.turn_started_at = T0 - 83s;
    s.turn_ended_at = T0;
    EXPECT_EQ(turn_summary(s, UiLanguage::English, AgeDigits::Ascii, T0 + 50s), "3 files   ·   1 command   ·   1:23");
    // Only the duration follows the digit setting; the counts of files and commands keep Latin
    // digits in Persian too.
    EXPECT_EQ(turn_summary(s, UiLanguage::Persian, AgeDigits::Persian, T0), "3 فایل،   1 دستور،   ۱:۲۳");
}

TEST(AgentTexts, ActivityAndHistoryLines) {
    AgentSession s = session("a", SessionState::Working, T0);
    s.activity = {ActivityKind::OtherTool, "search_docs"};
    EXPECT_EQ(activity_line(s, UiLanguage::English), "Using search_docs");
    EXPECT_EQ(activity_line(s, UiLanguage::Persian), "استفاده از search_docs");
    // A plan update has no phrase of its own and falls back to the thinking text.
    s.activity = {ActivityKind::PlanUpdate, ""};
    EXPECT_EQ(activity_line(s, UiLanguage::English), "Thinking…");
    // In this state the line tells what is being waited for: the detail if the activity is
    // Waiting, and otherwise a general text that the user is needed.
    s.state = SessionState::NeedsYou;
    s.activity = {ActivityKind::Waiting, "Bash ls"};
    EXPECT_EQ(activity_line(s, UiLanguage::English), "Bash ls");
    s.activity = {ActivityKind::Thinking, ""};
    EXPECT_EQ(activity_line(s, UiLanguage::Persian), "منتظر شماست");

    // The newest call is still running and is passed over, so the line describes the failed one
    // before it. With only the first entry left, its verb and detail are shown.
    s.history = {{{ActivityKind::Edit, "main.rs"}, T0, ToolOutcome::Succeeded},
                 {{ActivityKind::Thinking, ""}, T0, ToolOutcome::Failed},
                 {{ActivityKind::Run, "ls"}, T0, ToolOutcome::Running}};
    auto line = history_line(s, UiLanguage::English);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->phrase, ""); // a call without a tool name has no verb
    EXPECT_EQ(line->outcome, ToolOutcome::Failed);
    s.history.resize(1);
    EXPECT_EQ(history_line(s, UiLanguage::English)->phrase, "Edited main.rs");
}

TEST(UsageRing, PercentBandAndReset) {
    // The text is rounded but the band is not: 69.6 reads as "70%" and is still green, while 70
    // itself is amber.
    EXPECT_EQ(ring_percent(69.6f), "70%");
    EXPECT_EQ(ring_band(69.6f), RingBand::Green);
    EXPECT_EQ(ring_band(90), RingBand::Red);
    EXPECT_EQ(ring_band(70), RingBand::Amber);
    // The reset time is compared with the current one, and equality counts as reset: 100 at time
    // 100 gives zero, 101 keeps the 55. Without a reset time the last known use stands.
    EXPECT_FLOAT_EQ(ring_used({55, 100}, 100), 0); // the window has reset
    EXPECT_FLOAT_EQ(ring_used({55, 101}, 100), 55);
    EXPECT_FLOAT_EQ(ring_used({55, std::nullopt}, 100), 55);
}

TEST(ReplyBox, LongTextShowsItsTail) {
    FakeMeasurer measure;
    std::string text(300, 'x');
    std::string shown = reply_shown_text(text, TextStyle::Caption, measure);
    // The ellipsis takes three bytes in UTF-8, which is why the tail starts at offset 3.
    EXPECT_EQ(shown.substr(0, 3), "…");
    // The two checks pin the tail from both sides: it stays below 202, and one more letter would
    // reach it, so as much text as possible is shown.
    EXPECT_LT(measure.text_width(shown.substr(3), TextStyle::Caption), 202);
    EXPECT_GE(measure.text_width(shown.substr(3) + "x", TextStyle::Caption), 202);
    EXPECT_EQ(reply_shown_text("short", TextStyle::Caption, measure), "short");
}

TEST(UsageRing, CodexPageWithoutSessionShowsCodexUse) {
    // The page decides only when no session is shown. With one, the session's own agent wins, as
    // for a Claude session on the Codex page.
    EXPECT_EQ(usage_ring_agent(std::nullopt, AgentKind::Codex), AgentKind::Codex);
    EXPECT_EQ(usage_ring_agent(std::nullopt, AgentKind::Claude), AgentKind::Claude);
    EXPECT_EQ(usage_ring_agent(session("a", SessionState::Working, T0, AgentKind::Claude), AgentKind::Codex),
              AgentKind::Claude);
}

TEST(AgentBuddy, AFinishedTurnBouncesAndAPokeOnlyJumps) {
    // The island has been running for ten minutes. This is the reference for the general time and,
    // without a session, for the time spent in the state.
    const Instant started = T0 - 600s;
    // A turn finished 0.2 s ago; the last poke was long before: the mascot bounces.
    const std::vector<Instant> old_poke{T0 - 30s};
    BuddyInput finished =
        agent_buddy_input(session("s", SessionState::Done, T0 - 200ms), {T0, started, old_poke, std::nullopt});
    EXPECT_EQ(finished.pose, BuddyPose::Happy);
    EXPECT_NEAR(finished.state_seconds, 0.2f, 1e-3);
    EXPECT_LT(buddy_figure(finished).lift, 0) << "a finished turn bounces";
    // A hop of 1 is the end of the jump. The poke 30 s ago is long past the jump's 0.55 s, so the
    // lift above comes from the state alone.
    EXPECT_EQ(finished.hop, 1) << "no poke reaction";

    // Poked 0.2 s ago, finished a minute ago: a jump, and no bounce of the state.
    const std::vector<Instant> fresh_poke{T0 - 5s, T0 - 200ms};
    BuddyInput poked =
        agent_buddy_input(session("s", SessionState::Done, T0 - 60s), {T0, started, fresh_poke, std::nullopt});
    EXPECT_NEAR(poked.state_seconds, 60, 1e-3);
    EXPECT_NEAR(poked.hop, 0.2f / 0.55f, 1e-3);
    // Setting the hop to its end removes the jump from the copy, so any lift left would have to
    // come from the state.
    BuddyInput unpoked = poked;
    unpoked.hop = 1;
    EXPECT_EQ(buddy_figure(unpoked).lift, 0) << "the state's bounce is long over";

    // No session: asleep, its state counted from the island's start; a dizzy spell wins
    // over the last poke.
    BuddyInput none = agent_buddy_input(std::nullopt, {T0, started, fresh_poke, T0 - 300ms});
    EXPECT_EQ(none.pose, BuddyPose::Asleep);
    EXPECT_NEAR(none.state_seconds, 600, 1e-3);
    EXPECT_NEAR(none.t, 600, 1e-3);
    EXPECT_NEAR(none.hop, 0.5f, 1e-3); // fmod(0.25, 0.5) * 2
}

TEST(ReplyBox, AReplyTheChildWouldDropIsRefusedWhenPasted) {
    // The six characters already in the reply count as well, giving 60,006 after the first paste.
    // The refused quotes would bring the escaped text to 66,006 bytes. A paste is taken whole or
    // not at all, and a short one is still accepted afterwards.
    std::string reply = "first ";
    EXPECT_TRUE(append_to_reply(reply, std::string(60000, 'a'), "00112233445566778899aabbccddeeff"));
    // JSON escapes count: 3,000 quotes take 6,000 bytes and no longer fit.
    EXPECT_FALSE(append_to_reply(reply, std::string(3000, '"'), "00112233445566778899aabbccddeeff"));
    EXPECT_EQ(reply.size(), 60006u); // nothing lost, nothing added
    EXPECT_TRUE(append_to_reply(reply, "!", ""));
}

// The Send chip joins the chosen labels in the options' order with ", ", an empty label as
// any other.
TEST(Questions, SendJoinsEveryChosenLabel) {
    // The chosen indices are deliberately out of order in some cases, since the answer must follow
    // the options. Empty labels guard the separator: it depends on the label's place among the
    // chosen ones, not on whether text has been written yet, so "" and "B" give ", B".
    struct Case {
        std::vector<std::string> options;
        std::vector<uint32_t> chosen;
        const char* answer;
    } cases[] = {
        {{"A", "B", "C"}, {2, 0}, "A, C"},
        {{"A", "B", "C"}, {1}, "B"},
        {{"", "B"}, {0, 1}, ", B"},
        {{"", "", "C"}, {2, 1, 0}, ", , C"},
        {{"A", "", "C"}, {0, 1, 2}, "A, , C"},
        {{"A", ""}, {1, 0}, "A, "},
        {{"", ""}, {0, 1}, ", "},
        {{""}, {0}, ""},
        {{"A", "B"}, {5, 1}, "B"}, // an index past the options is skipped
        {{"A", "B"}, {}, ""},
    };
    for (const Case& c : cases) {
        Question q{"Which?", "", c.options, true};
        EXPECT_EQ(chosen_options_answer(c.chosen, q), c.answer) << c.answer;
    }
}

TEST(Questions, ChosenLabelsAndAnswers) {
    Question q{"Which?", "", {"A", "B", "C"}, true};
    // Index 9 lies past the three options and is skipped without disturbing the labels before it.
    EXPECT_EQ(chosen_option_labels({0, 2, 9}, q), (std::vector<std::string>{"A", "C"}));
    // Two questions with equal texts share one key in the reply, so the object has a single entry
    // and the later answer wins.
    PendingPrompt prompt = questions({"A"}, false, 2);
    prompt.questions[1].q = "Q0"; // the same text again replaces the value, keeping its place
    prompt.answers = {"first", "second"};
    EXPECT_EQ(dump_compact(answers_reply(prompt)), R"({"d":"answers","answers":{"Q0":"second"}})");
}

} // namespace
} // namespace orlu

// The ask box on the App: typing, pasting, Enter, Esc and the page's clicks. The text is
// only ever parsed by the Ask engine; nothing typed here runs anything.
// UI thread only, with the App borrowed by the caller.
#include "core/paths.h"
#include "feeds/sounds.h"
#include "island/island_actions.h"
#include "island/island_services.h"
#include "island/island_window.h"
#include "island/tool_pages.h"
#include "platform/clipboard_win.h"
#include "tools/quick.h"
#include "tools/quick_ui.h"

namespace orlu {
namespace {

void request_rates(App& app) { (void)request_rates_refresh(app.ask_web, ask_lookup_context(app)); }

// The reply of the box as it stands; a currency question without rates asks for them.
void refresh_reply(App& app) {
    if (app_ask_reply(app).answer.is<AskAnswer::NeedRates>()) request_rates(app);
}

void copy_answer(App& app, const AskAnswer::Answer& answer) {
    if (!set_clipboard_text(app.hwnd, answer.copy_text)) return; // a failed copy changes nothing
    app.ask_copied_at = MonoClock::now();
    play_sound(SoundKind::Done, app.settings);
    start_frames(app);
}

void press_enter(App& app) {
    AskReply reply = app_ask_reply(app);
    switch (ask_enter_action(reply)) {
    case AskEnterAction::Copy: copy_answer(app, *reply.answer.get_if<AskAnswer::Answer>()); break;
    case AskEnterAction::RequestRates: request_rates(app); break;
    case AskEnterAction::Translate: {
        const auto& translate = *reply.answer.get_if<AskAnswer::Translate>();
        (void)request_translation(app.ask_web, translate.text, translate.to_persian, ask_lookup_context(app));
        break;
    }
    case AskEnterAction::Nothing: break;
    }
}

} // namespace

AskReply app_ask_reply(App& app) {
    AskSettings settings{app.settings.lang, app.settings.ask_currency, app.settings.ask_translate};
    LocalTime local = current_clock().local_now();
    return compute_ask_answer(app.ask_input, settings, CivilDate{local.year, local.month, local.day}, *app.ask_web);
}

AskLookupContext ask_lookup_context(const App& app) {
    AskLookupContext context;
    context.data_folder = data_dir();
    HWND window = app.hwnd;
    context.notify = [window] { PostMessageW(window, MSG_ASK_RESULT_READY, 0, 0); };
    return context;
}

void handle_ask_char(App& app, wchar_t unit) {
    switch (ask_box_key(app.ask_input, app.pending_surrogate, static_cast<uint16_t>(unit))) {
    case AskKey::Escape: leave_ask_input(app, GiveBackFocus::Yes); return;
    case AskKey::Enter: press_enter(app); break;
    case AskKey::Paste:
        // Content that other programs mark private is not pasted.
        if (auto text = read_clipboard_for_history(app.hwnd)) paste_into_ask_box(app.ask_input, *text);
        refresh_reply(app);
        break;
    case AskKey::Edited: refresh_reply(app); break;
    }
    redraw(app);
}

bool handle_ask_click(App& app, HitTag tag, uint64_t index) {
    switch (tag) {
    case HitTag::AskInput: focus_ask_input(app); break;
    case HitTag::AskResult: {
        AskReply reply = app_ask_reply(app);
        if (const auto* answer = reply.answer.get_if<AskAnswer::Answer>()) copy_answer(app, *answer);
        break;
    }
    case HitTag::AskExample:
        if (index >= EXAMPLE_QUERIES.size()) return false;
        app.ask_input = std::string(EXAMPLE_QUERIES[index]);
        focus_ask_input(app);
        refresh_reply(app);
        break;
    default: return false;
    }
    start_frames(app);
    return true;
}

} // namespace orlu

#pragma once
// The Ask page's input: the ask box's editing by WM_CHAR code units, what Enter does with
// a reply, and where the example chips sit. The island's handlers apply these to the App
// and do the window work (clipboard, focus, threads, redraw).
// Pure; UI thread in the program.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n.h"
#include "render/hit_target.h"
#include "render/text_measure.h"
#include "tools/quick_reply.h"

namespace orlu {

inline constexpr size_t ASK_INPUT_LIMIT = 300; // characters (Unicode scalar values)

// What a code unit asks of the caller once the box has taken it.
enum class AskKey : uint8_t {
    Edited, // the box took the unit (or ignored it): recompute the reply
    Enter,  // act on the reply (ask_enter_action)
    Escape, // leave the input, giving the focus back
    Paste,  // append the clipboard's first line (paste_into_ask_box)
};

// One WM_CHAR unit into the box. `pending` is the high surrogate waiting for its low half.
AskKey ask_box_key(std::string& text, std::optional<uint16_t>& pending, uint16_t unit);

// Appends the first line of a clipboard text, trimmed, and cuts the box to its first
// ASK_INPUT_LIMIT characters.
void paste_into_ask_box(std::string& text, std::string_view clipboard);

enum class AskEnterAction : uint8_t { Nothing, Copy, RequestRates, Translate };
AskEnterAction ask_enter_action(const AskReply& reply);

// The six example chips of the empty page in example order; HitTag::AskExample with the
// example's index. `floating` moves them 8 units down.
std::vector<HotArea> layout_ask_examples(const TextMeasurer& measurer, bool floating);

// The Ask page's own texts.
inline constexpr TextPair ASK_TITLE = {"Ask", "بپرس"};
inline constexpr TextPair ASK_PLACEHOLDER = {"Ask: click here or press Ctrl+Alt+Space",
                                             "بپرسید: اینجا کلیک کنید یا Ctrl+Alt+Space"};
inline constexpr TextPair ASK_PLACEHOLDER_FOCUSED = {"A sum, 5 km in mi, 100 usd to eur, a date…",
                                                     "یک عبارت، تبدیل واحد، ارز یا تاریخ…"};
inline constexpr TextPair ASK_GETTING_RATES = {"Getting today's rates…", "در حال گرفتن نرخ‌های امروز…"};
inline constexpr TextPair ASK_RATES_UNREACHABLE = {"Can't reach the rates service. Check your connection.",
                                                   "به سرویس نرخ‌ها وصل نشد. اتصال را بررسی کنید."};
inline constexpr TextPair ASK_TRANSLATING = {"Translating…", "در حال ترجمه…"};
inline constexpr TextPair ASK_PRESS_ENTER = {"Press Enter to translate", "برای ترجمه Enter بزنید"};
inline constexpr TextPair ASK_NOT_SURE = {"Not sure about that. Try a sum, 5 km in mi or tr hello.",
                                          "این را نمی‌دانم. یک عبارت، تبدیل واحد یا tr سلام امتحان کنید."};
inline constexpr TextPair ASK_COPIED = {"✓ Copied", "✓ کپی شد"};
inline constexpr TextPair ASK_COPY = {"↵ Copy", "↵ کپی"};
// By AskKind.
inline constexpr TextPair ASK_KIND_LABELS[5] = {
    {"CALCULATOR", "ماشین‌حساب"}, {"CONVERT", "تبدیل"}, {"CURRENCY", "ارز"}, {"DATE", "تاریخ"},
    {"TRANSLATION", "ترجمه"},
};

// The status line under a non-empty box without an answer, in its order of choice.
// `busy`: a lookup is in flight; `rates_failed`: a failed rates fetch is on record.
std::string ask_status_line(const AskReply& reply, bool busy, bool rates_failed, UiLanguage language);

} // namespace orlu

// The fifteen pages of the settings window, row by row. Texts come in pairs (English,
// Persian); the "lang" setting picks one as the rows are built.
#include "settings_window/settings_pages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/bidi.h"
#include "core/jalali.h"
#include "core/text.h"
#include "core/web_services.h"
#include "island/commands.h"
#include "island/pages.h"
#include "settings_window/settings_layout.h"

namespace orlu {

// A language other than English takes the Persian text. The result is a copy of its own, so the
// two views need to live only until the call returns.
std::string pick_language_text(UiLanguage lang, std::string_view english, std::string_view persian) {
    return std::string(lang == UiLanguage::English ? english : persian);
}

// Compares two builds of the same page so that a repaint can be limited to the rows that differ.
// An empty list means nothing changed. No value means the layout itself may have moved (another
// number of sections or rows, another section title, row height or kind of control), so row
// numbers of the old build no longer fit the new one.
std::optional<std::vector<size_t>> changed_settings_rows(std::span<const SettingsSection> before,
                                                         std::span<const SettingsSection> after) {
    // Both this test and the one on the row counts below have to come before the indexing: the
    // loops run over the old build and use the same positions in the new one.
    if (before.size() != after.size()) return std::nullopt;
    std::vector<size_t> changed;
    size_t index = 0;
    for (size_t s = 0; s < before.size(); ++s) {
        const SettingsSection& old_section = before[s];
        const SettingsSection& new_section = after[s];
        if (old_section.title != new_section.title || old_section.rows.size() != new_section.rows.size())
            return std::nullopt;
        // The index counts rows across the whole page and is not reset per section. With sections
        // of 1 and 3 rows, a change in the second row of the second section is reported as 2 (row
        // 0 is in the first section, rows 1 to 3 in the second).
        for (size_t r = 0; r < old_section.rows.size(); ++r, ++index) {
            const SettingsRow& a = old_section.rows[r];
            const SettingsRow& b = new_section.rows[r];
            // A row of another height moves every row under it.
            if (settings_row_height(a) != settings_row_height(b) || a.control.index() != b.control.index())
                return std::nullopt;
            // At this point both rows have the same height and kind of control, so a difference in
            // text, preview or control value can be shown in place. The comparison of the controls
            // also sees values, such as a switch that flipped while its texts stayed as they were.
            if (a.title != b.title || a.description != b.description || a.preview != b.preview ||
                !(a.control == b.control))
                changed.push_back(index);
        }
    }
    return changed;
}

float settings_row_height(const SettingsRow& row) {
    bool described = !row.description.empty();
    bool two_lines = row.description_lines > 1;
    return std::visit(
        [described, two_lines](const auto& control) -> float {
            using C = std::decay_t<decltype(control)>;
            // This returns early only for a value of two lines. An info row whose description also
            // takes two lines falls through to the chain below and gets the taller 78; one with
            // short texts ends there at 60 or 46 like a switch.
            if constexpr (std::is_same_v<C, InfoControl>)
                if (control.lines > 1 && !two_lines) return 60.0f; // two lines of the value
            // The options stand in a strip below the texts, so these rows are taller than a switch
            // row. The line count of the description plays no part here, which is why
            // PageBuilder::row leaves it alone for these two controls.
            if constexpr (std::is_same_v<C, ChoiceControl> || std::is_same_v<C, ChipsControl>)
                return described ? 98.0f : 82.0f;
            else if constexpr (std::is_same_v<C, AgentCardControl>) return 186.0f;
            else if constexpr (std::is_same_v<C, StatTilesControl>) return 92.0f;
            else if constexpr (std::is_same_v<C, ActivityRowControl>) return 58.0f;
            else if (described && two_lines) return 78.0f;
            else return described ? 60.0f : 46.0f;
        },
        row.control);
}

std::string_view service_host(std::string_view base) {
    size_t scheme = base.find("://");
    if (scheme != std::string_view::npos) base.remove_prefix(scheme + 3);
    return base.substr(0, base.find('/'));
}

namespace {

// One step over the pieces of a date split at "-": the next piece that is a signed 32-bit
// decimal number (an optional leading "+"); other pieces are skipped.
std::optional<int32_t> next_date_field(std::string_view& rest) {
    // A null data pointer marks the end, not an empty view: after a trailing "-" the rest is empty
    // but not null, so that last empty piece is still visited and skipped. "2024-12-14" gives
    // 2024, 12 and 14 in three calls, and the fourth returns no value.
    while (rest.data() != nullptr) {
        size_t dash = rest.find('-');
        std::string_view piece = rest.substr(0, dash);
        // Without another dash this was the last piece. Assigning a default view sets the data
        // pointer to null, which ends the loop here and in later calls with the same view.
        if (dash == std::string_view::npos) rest = std::string_view{};
        else rest.remove_prefix(dash + 1);
        // from_chars takes a leading minus but no plus, so the plus is removed by hand. A minus
        // cannot reach it, since the text is split at that very character; the fields found are
        // therefore never negative.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int32_t value = 0;
        if (!piece.empty()) {
            auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
            // The whole piece must be used up: "14T10" stops at the T and is skipped, and so is a
            // number too large for 32 bits. Skipping shifts the later fields forward, so the
            // caller has to check how many it got.
            if (error == std::errc{} && end == piece.data() + piece.size()) return value;
        }
    }
    return std::nullopt;
}

// Builds one page's rows in the chosen language.
class PageBuilder {
public:
    explicit PageBuilder(UiLanguage lang) : lang_(lang) {}

    std::string text(std::string_view en, std::string_view fa) const { return pick_language_text(lang_, en, fa); }
    std::string text(const TextPair& pair) const { return std::string(pair.pick(lang_)); }

    // Opens a new section; the rows added after it go into that section until the next one is
    // opened. The two variants below do the same without a title and with a title that is already
    // in the chosen language.
    void section(std::string_view en, std::string_view fa) { sections_.push_back({text(en, fa), {}}); }
    void untitled() { sections_.push_back({}); }
    void titled(std::string title) { sections_.push_back({std::move(title), {}}); }
    // Every row of a page passes through here, whichever helper made it. This is where the line
    // counts are set that settings_row_height reads, so a row pushed into a section by another way
    // would be too low for long texts.
    void row(SettingsRow row) {
        bool segmented = std::holds_alternative<ChoiceControl>(row.control) ||
                         std::holds_alternative<ChipsControl>(row.control);
        // The limit is in characters and not in bytes, because a Persian letter takes two bytes in
        // UTF-8 and a byte count would wrap Persian texts at about half the width.
        if (!segmented && utf8_char_count(row.description) > ONE_LINE_DESCRIPTION) row.description_lines = 2;
        // The marks that only steer the text direction take no room on the line, so they are
        // removed from the counted copy; the value itself keeps them. The version on the About
        // page is such a value in Persian.
        if (auto* info = std::get_if<InfoControl>(&row.control);
            info && utf8_char_count(strip_isolates(info->value)) > ONE_LINE_INFO_VALUE)
            info->lines = 2;
        // The row goes into the section opened last. With no section yet, back() on the empty
        // vector would be undefined behaviour, so each page function has to open one, titled or
        // not, before its first row.
        sections_.back().rows.push_back(std::move(row));
    }

    // For switches with a fixed command and fixed texts. A switch whose code is computed from an
    // index, or whose description is put together at run time, is handed to row() directly
    // instead.
    void toggle(TextPair title, TextPair description, Command code, bool on,
                std::optional<uint64_t> preview = std::nullopt) {
        row({preview, text(title), text(description), ToggleControl{command_code(code), on}});
    }
    // The current option and the labels belong together: the number in `current` is a position in
    // the list that labels() makes, in the order of the option table. An empty optional leaves no
    // option marked.
    void choice(TextPair title, TextPair description, OptionTable options, uint64_t code_base,
                std::optional<uint64_t> current, std::optional<uint64_t> preview = std::nullopt) {
        row({preview, text(title), text(description), ChoiceControl{current, labels(options), code_base}});
    }
    // The value comes before the description here, because few info rows have a description, while
    // the row itself stores the description first. Both are text pairs, so swapping them by
    // mistake would still compile.
    void info(TextPair title, TextPair value, std::optional<uint64_t> preview = std::nullopt,
              TextPair description = {}) {
        row({preview, text(title), text(description), InfoControl{text(value)}});
    }
    // The meaning of `value` depends on the kind of hit: for ApplyCommand it is a command code,
    // while the kinds that name their action themselves, such as ClearActivity, are given 0.
    void button(TextPair title, TextPair description, SettingsHitKind hit, uint64_t value, TextPair label) {
        row({std::nullopt, text(title), text(description), ButtonControl{hit, value, text(label)}});
    }

    std::vector<std::string> labels(OptionTable options) const {
        std::vector<std::string> out;
        for (const SettingOption& option : options) out.push_back(text(option.label()));
        return out;
    }

    // "before host after", the after piece joined directly when it opens with ";" or "؛".
    std::string with_host(TextPair before, std::string_view host, TextPair after) const {
        // The two languages are joined by the same rule but may end differently: for the currency
        // rates the English tail opens with a semicolon and follows the host directly, while the
        // Persian tail opens with a word and gets a space. An empty tail returns before that, so
        // no space is left at the end.
        std::string out = text(before) + " " + std::string(host);
        std::string tail = text(after);
        if (tail.empty()) return out;
        // The Persian semicolon is more than one byte in UTF-8, so the test compares strings and
        // not single characters.
        bool punctuation = tail.starts_with(";") || tail.starts_with("؛");
        return out + (punctuation ? "" : " ") + tail;
    }

    UiLanguage lang() const { return lang_; }
    // Moves the sections out and leaves the builder without usable content, so it is the last call
    // on a builder.
    std::vector<SettingsSection> take() { return std::move(sections_); }

private:
    UiLanguage lang_;
    std::vector<SettingsSection> sections_;
};

// Turns an enum into the position of its option. The number goes into the same field in which
// display_page stores a place in its list, so an option table has to list its entries in the order
// of the enum's values, starting at 0. The result always holds a value; the optional is there only
// to fit the parameter of choice().
template <typename Enum> std::optional<uint64_t> index_of(Enum value) { return static_cast<uint64_t>(value); }

// Empty in both languages. As a description it makes settings_row_height use the lower height; as
// the value of an info row it leaves the row with its title and, where given, a preview button.
constexpr TextPair NONE{};

void general_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.section("Language", "زبان");
    b.choice({"Language", "زبان"}, NONE, LANG_OPTIONS, CMD_LANG_BASE, index_of(s.lang));
    b.section("Startup", "شروع");
    // The state of this switch is asked from the facts at each build and does not come from the
    // settings, so it shows what is set up at that moment.
    b.toggle({"Start with Windows", "اجرا با شروع ویندوز"}, NONE, Command::ToggleAutostart,
             facts.starts_with_windows());
    b.section("Lyrics", "متن آهنگ");
    // The host is cut from the address constant, so the text follows when the constant changes.
    // The joined text exists in the chosen language only and no longer fits a TextPair, which is
    // why the row below is built by hand and not through toggle().
    std::string lyrics = b.with_host({"Looks the song up on", "آهنگ را در"}, service_host(LYRICS_BASE),
                                     {"(sends its title and artist)",
                                      "پیدا می\u200Cکند (نام و خوانندهٔ آهنگ فرستاده می\u200Cشود)"});
    b.row({std::nullopt, b.text("Find lyrics online", "یافتن متن آهنگ به\u200Cصورت آنلاین"), lyrics,
           ToggleControl{command_code(Command::ToggleLyricsOnline), s.lyrics_online}});
    b.section("Full screen", "تمام\u200Cصفحه");
    b.toggle({"Hide in full screen", "پنهان در حالت تمام\u200Cصفحه"},
             {"Games, videos and slides that fill the screen", "بازی، ویدیو و اسلایدی که کل صفحه را می\u200Cگیرد"},
             Command::ToggleGameMode, s.game_mode);
}

// Read with the same index as PAGE_TABLE and PAGE_OFF_NAMES, so the three have to keep one order.
// A missing entry at the end would still compile and leave an empty description; one too many
// would not compile.
constexpr std::array<TextPair, PAGE_KIND_COUNT> BOTTOM_BAR_DESCRIPTIONS{{
    {"Now playing, lyrics and controls", "آهنگ در حال پخش، متن و کنترل\u200Cها"},
    {"Wi-Fi, Bluetooth, weather, CPU and memory", "Wi-Fi، بلوتوث، آب\u200Cوهوا، پردازنده و حافظه"},
    {"The Persian month and its occasions", "ماه شمسی و مناسبت\u200Cهایش"},
    {"A calculator, units, currency, dates and translation", "ماشین\u200Cحساب، واحد، ارز، تاریخ و ترجمه"},
    {"Still shows while Claude asks you something", "وقتی Claude سؤال دارد باز هم نشان داده می\u200Cشود"},
    {"Only while Codex is connected", "فقط وقتی Codex وصل است"},
    {"The Pomodoro timer", "تایمر پومودورو"},
    {"How much water you drank today", "آبی که امروز نوشیده\u200Cاید"},
    {"Files, clipboard history and a quick note", "فایل\u200Cها، تاریخچهٔ کلیپ\u200Cبورد و یادداشت"},
    {"Your to-do list", "فهرست کارهای شما"},
}};

void appearance_page(PageBuilder& b, const Settings& s) {
    b.section("Notch", "نوچ");
    b.choice({"Size", "اندازه"}, {"How big the island is", "اندازهٔ جزیره"}, SIZE_OPTIONS, CMD_SIZE_BASE,
             index_of(s.size));
    b.choice({"Style", "سبک"},
             {"Attached to the top edge, or floating below it", "چسبیده به لبهٔ بالا، یا شناور کمی پایین\u200Cتر"},
             STYLE_OPTIONS, CMD_STYLE_BASE, index_of(s.style));
    b.choice({"Opens", "باز شدن"},
             {"When the mouse goes over it, or only on click", "با رفتن ماوس روی آن، یا فقط با کلیک"},
             OPEN_ON_OPTIONS, CMD_OPEN_ON_BASE, index_of(s.open_on));
    b.section("Resting island", "جزیره در حالت عادی");
    b.toggle({"Face", "چهره"},
             {"Two eyes that blink and follow the mouse", "دو چشم که پلک می\u200Cزنند و ماوس را دنبال می\u200Cکنند"},
             Command::ToggleFace, s.face);
    b.toggle({"Live music", "موزیک زنده"},
             {"Album art and sound bars while music plays", "کاور آهنگ و میله\u200Cهای صدا هنگام پخش"},
             Command::ToggleLive, s.live);
    // The two sides use the same builder and differ in title, code base and stored set, so a click
    // on the left chips cannot be taken for one on the right.
    b.row(build_rest_chips_row(b.lang(), b.text("Left side", "سمت چپ"), CMD_REST_LEFT_BASE, s.rest_left));
    b.row(build_rest_chips_row(b.lang(), b.text("Right side", "سمت راست"), CMD_REST_RIGHT_BASE, s.rest_right));
    b.section("Bottom bar", "نوار پایین");
    for (size_t kind = 0; kind < PAGE_KIND_COUNT; ++kind) {
        // The settings list the pages that are switched off, so the switch shows the opposite of
        // being in the list. A page kind the list does not mention is on, which is also what an
        // empty list gives for all of them.
        bool on = !list_contains(s.pages_off, PAGE_OFF_NAMES[kind]);
        // The command is the base plus the position of the page kind. Reordering the kinds would
        // thus change which page a code stands for, and the codes behind CMD_PAGE_BASE need room
        // for PAGE_KIND_COUNT values.
        b.row({std::nullopt, b.text(PAGE_TABLE[kind].title()), b.text(BOTTOM_BAR_DESCRIPTIONS[kind]),
               ToggleControl{CMD_PAGE_BASE + kind, on}});
    }
    b.section("Settings window", "پنجرهٔ تنظیمات");
    b.choice({"Theme", "پوسته"}, {"Also the sun and moon at the top", "همچنین با خورشید و ماه در بالا"},
             THEME_OPTIONS, CMD_THEME_BASE, index_of(s.theme));
}

// Offers the monitors numbered as they stand on the desk, and marks the one in use. Two lists are
// needed: one sorted for the labels, and one in the order of enumeration for the choice of the
// monitor.
void display_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    std::vector<MonitorFact> monitors = facts.monitors();
    // Sorted from left to right, and from top to bottom where the left edges are equal. With the
    // primary at left 0 and another monitor at left -1920, the other becomes "Screen 1" and the
    // primary "Screen 2 · main". The sort is stable so that monitors at the same corner keep their
    // order and their numbers do not swap between builds.
    std::stable_sort(monitors.begin(), monitors.end(), [](const MonitorFact& a, const MonitorFact& z) {
        return a.left != z.left ? a.left < z.left : a.top < z.top;
    });
    std::vector<std::string> options;
    for (size_t i = 0; i < monitors.size(); ++i) {
        std::string label = b.text("Screen", "نمایشگر") + " " + std::to_string(i + 1);
        if (monitors[i].primary) label += b.text(" · main", "، اصلی");
        options.push_back(std::move(label));
    }
    // The monitor in use: the saved one, else the primary, else the first (as enumerated).
    std::vector<MonitorFact> enumerated = facts.monitors();
    // Points into `enumerated`, which has to stay unchanged until the lookup below is done. The
    // three passes each start only while nothing is found, so an earlier rule wins and, within a
    // pass, the first match. A saved monitor that is unplugged matches nothing and the primary is
    // marked; the saved name is left as it is.
    const MonitorFact* in_use = nullptr;
    for (const MonitorFact& m : enumerated)
        if (!in_use && !s.monitor.empty() && m.device_name == s.monitor) in_use = &m;
    for (const MonitorFact& m : enumerated)
        if (!in_use && m.primary) in_use = &m;
    if (!in_use && !enumerated.empty()) in_use = &enumerated.front();
    std::optional<uint64_t> current;
    // The monitor is found again by its device name, because the pointer belongs to the other list
    // and its position there may differ from the sorted one. With no monitor at all the loop does
    // not run, and the row has neither options nor a marked one.
    for (size_t i = 0; in_use && i < monitors.size() && !current; ++i)
        if (monitors[i].device_name == in_use->device_name) current = i;

    b.section("Screen", "نمایشگر");
    b.row({std::nullopt, b.text("Show the island on", "جزیره روی کدام نمایشگر باشد"),
           b.text("If it is unplugged, the main screen is used", "اگر جدا شود، نمایشگر اصلی استفاده می\u200Cشود"),
           ChoiceControl{current, std::move(options), CMD_MONITOR_BASE}});
}

void date_time_page(PageBuilder& b, const Settings& s) {
    b.section("Time", "ساعت");
    b.choice({"Clock", "ساعت"}, NONE, CLOCK_OPTIONS, CMD_CLOCK_BASE, index_of(s.clock));
    b.section("Date", "تاریخ");
    b.choice({"Calendar", "تقویم"}, {"The date in the open island", "تاریخ در جزیرهٔ باز"}, CALENDAR_OPTIONS,
             CMD_CALENDAR_BASE, index_of(s.calendar));
    b.toggle({"Persian digits", "ارقام فارسی"},
             {"۰۱۲۳ instead of 0123 for the clock and numbers", "۰۱۲۳ به\u200Cجای 0123 برای ساعت و اعداد"},
             Command::ToggleFaDigits, s.fa_digits);
    b.section("Calendar page", "صفحهٔ تقویم");
    // Both tails open with a semicolon, each in its own script, so in both languages the text
    // follows the host without a space.
    std::string events = b.with_host({"From", "از"}, service_host(CALENDAR_BASE),
                                     {"; only the year and month are sent", "؛ فقط سال و ماه فرستاده می\u200Cشود"});
    b.row({std::nullopt, b.text("Occasions and holidays", "مناسبت\u200Cها و تعطیلی\u200Cها"), events,
           ToggleControl{command_code(Command::ToggleCalEvents), s.cal_events}});
    b.info({"Change the month", "عوض کردن ماه"}, {"Arrows, or the wheel over the month", "فلش\u200Cها، یا چرخ ماوس روی ماه"});
}

void shortcuts_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.section("Keyboard", "صفحه\u200Cکلید");
    // The key names are the same in both languages and are plain text here, not read from where
    // the keys are registered. A change to a shortcut has to be repeated in these rows.
    b.info({"Open or close the island", "باز و بسته کردن جزیره"}, {"Ctrl + Alt + T", "Ctrl + Alt + T"});
    b.info({"Tuck the island away / back", "کنار زدن و برگرداندن جزیره"}, {"Ctrl + Alt + H", "Ctrl + Alt + H"});
    b.info({"Ask: a sum, units, money, dates", "بپرس: محاسبه، واحد، ارز، تاریخ"},
           {"Ctrl + Alt + Space", "Ctrl + Alt + Space"});
    b.info({"Read text on the screen", "خواندن متن از روی صفحه"}, {"Ctrl + Alt + O", "Ctrl + Alt + O"});
    b.info({"Search these settings", "جستجو در تنظیمات"}, {"Ctrl + F", "Ctrl + F"});
    b.section("Ask", "بپرس");
    std::string rates = b.with_host({"Looked up on", "از"}, service_host(EXCHANGE_RATES_BASE),
                                    {"; only the conversion is asked, kept for 12 hours",
                                     "گرفته می\u200Cشود و ۱۲ ساعت می\u200Cماند"});
    b.row({std::nullopt, b.text("Currency rates", "نرخ ارز"), rates,
           ToggleControl{command_code(Command::ToggleAskCurrency), s.ask_currency}});
    b.toggle({"Translation", "ترجمه"},
             {"Type \u201Ctr hello\u201D and press Enter. Sends that text to MyMemory",
              "«tr hello» بنویسید و Enter بزنید. متن به MyMemory فرستاده می\u200Cشود"},
             Command::ToggleAskTranslate, s.ask_translate);
    b.info({"Copy the answer", "کپی جواب"}, {"Enter, or click it", "Enter یا کلیک روی آن"});
    b.info({"Close", "بستن"}, {"Esc", "Esc"});
    b.section("Read text on the screen", "خواندن متن از روی صفحه");
    b.toggle({"Screen text (OCR)", "متن صفحه (OCR)"},
             {"Drag over text and it is copied. Read on this PC by Windows; nothing is sent out",
              "ناحیه\u200Cای را بکشید تا متنش کپی شود. ویندوز روی همین کامپیوتر می\u200Cخواند و چیزی بیرون "
              "نمی\u200Cرود"},
             Command::ToggleOcr, s.ocr);
    // Joins the names with ", ", the separator going before each name except the first: two names
    // give "A, B". No list and an empty list both leave the text empty and end in the same "None
    // installed".
    std::string languages;
    if (auto names = facts.ocr_languages())
        for (const std::string& name : *names) languages += (languages.empty() ? "" : ", ") + name;
    if (languages.empty()) languages = b.text("None installed", "نصب نیست");
    b.row({std::nullopt, b.text("Languages it reads", "زبان\u200Cهایی که می\u200Cخواند"), "",
           InfoControl{languages}});
    b.info({"Add a language", "افزودن زبان"},
           {"Windows Settings \u203A Time & language", "تنظیمات ویندوز \u203A زمان و زبان"});
    b.section("Mouse", "ماوس");
    b.info({"Tuck the island away", "کنار زدن جزیره"}, {"Right-click", "راست\u200Cکلیک"});
    b.info({"Switch pages", "عوض کردن صفحه"}, {"Scroll over the island", "اسکرول روی جزیره"});
    b.info({"Jump in the song", "جابه\u200Cجایی در آهنگ"}, {"Click the progress bar", "کلیک روی نوار پیشرفت"});
    b.info({"Volume", "صدا"}, {"Scroll over the speaker", "اسکرول روی بلندگو"});
    b.info({"Show all pages", "نمایش همهٔ صفحه\u200Cها"}, {"Point at the dots", "ماوس روی نقطه\u200Cها"});
}

// The connection row's title and button label.
struct ConnectionTexts {
    TextPair title;
    TextPair label;
};
// Picks the texts from three states: complete hooks, some hooks, and none. `complete` counts only
// together with `any`. The label names what the button will do next, but the pages send the same
// toggle command in all three states.
ConnectionTexts connection_texts(AgentHooks hooks) {
    if (hooks.any && hooks.complete) return {{"Connected", "وصل است"}, {"Disconnect", "قطع"}};
    if (hooks.any)
        return {{"Connected, needs an update", "وصل است، به\u200Cروزرسانی لازم است"},
                {"Update", "به\u200Cروزرسانی"}};
    return {{"Not connected", "وصل نیست"}, {"Connect", "وصل کردن"}};
}

void claude_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.untitled();
    // The card fills the row by itself, so title and description stay empty. It sits in an
    // untitled section above the first heading, and search_settings leaves such rows out.
    b.row({std::nullopt, "", "", AgentCardControl{CardAgent::Claude}});
    b.section("Connection", "اتصال");
    ConnectionTexts connection = connection_texts(facts.claude_hooks());
    b.button(connection.title,
             {"Hooks and a status line in ~/.claude/settings.json (a backup is kept). Nothing leaves this PC.",
              "hook و status line در ~/.claude/settings.json (نسخهٔ پشتیبان می\u200Cماند). چیزی از این کامپیوتر "
              "بیرون نمی\u200Cرود."},
             SettingsHitKind::ApplyCommand, command_code(Command::ToggleClaudeHooks), connection.label);
    b.section("Answer from the island", "جواب از روی جزیره");
    // The Codex page has a switch with this same command and setting, so turning it off here turns
    // it off there as well; the two rows differ in texts and preview.
    b.toggle({"Open when Claude asks", "باز شدن وقتی Claude سؤال دارد"},
             {"Allow or deny, pick answers and approve plans right in the island",
              "اجازه یا رد، انتخاب جواب و تأیید برنامه، همان\u200Cجا روی جزیره"},
             Command::ToggleClaudeAsk, s.claude_ask, PREVIEW_AGENT_PERMISSION);
    // A row without a value or a switch: it exists for its preview button, which shows what the
    // switch above makes possible.
    b.info({"Questions", "سؤال\u200Cها"}, NONE, PREVIEW_AGENT_QUESTION);
    b.info({"Plans", "برنامه\u200Cها"}, NONE, PREVIEW_AGENT_PLAN);
    b.info({"Reply when it finishes", "جواب بعد از تمام شدن"}, NONE, PREVIEW_AGENT_REPLY,
           {"Type under a finished task and Claude carries on", "زیر کار تمام\u200Cشده بنویسید تا Claude ادامه دهد"});
    b.section("Limits", "سقف مصرف");
    SettingsRow warn = build_warn_at_row(
        b.lang(), b.text("Warn at", "هشدار در"),
        b.text("How much of the 5-hour limit is used before the island tells you",
               "چه مقدار از سقف ۵ ساعته مصرف شود تا جزیره خبر دهد"),
        s.claude_warn);
    // build_warn_at_row has no parameter for a preview, so it is added here, before the row is
    // moved away. The Codex page shows the same setting without one.
    warn.preview = PREVIEW_USAGE_LIMIT;
    b.row(std::move(warn));
    b.section("Island", "جزیره");
    b.toggle({"Show Claude Code", "نمایش Claude Code"},
             {"Working, waiting for you, or done", "در حال کار، منتظر شما، یا تمام\u200Cشده"}, Command::ToggleClaude,
             s.claude);
    b.toggle({"Bounce when Claude needs you", "تکان وقتی Claude کارتان دارد"},
             {"Also when it finishes", "و وقتی کارش تمام می\u200Cشود"}, Command::ToggleClaudeAttention,
             s.claude_attention);
}

void codex_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.untitled();
    b.row({std::nullopt, "", "", AgentCardControl{CardAgent::Codex}});
    b.section("Connection", "اتصال");
    // Hooks count for more than the search: with any hooks in place the row says that Codex is
    // connected, even when the search found nothing. With neither, only the title is replaced and
    // the button still offers to connect.
    AgentHooks hooks = facts.codex_hooks();
    bool found = facts.codex_found(); // its folder or its app; asked at every build, like the hooks
    ConnectionTexts connection = connection_texts(hooks);
    // "Not found" is what the search can tell: a folder that holds only our own hooks.json
    // (and its backup) is there, so saying that the folder is missing would be wrong.
    if (!hooks.any && !found)
        connection.title = {"Codex was not found on this PC", "Codex روی این کامپیوتر پیدا نشد"};
    b.button(connection.title,
             {"Hooks in ~/.codex/hooks.json (a backup is kept). Codex asks once to trust them: Settings \u203A "
              "Hooks in the app, or /hooks in the terminal.",
              "hook در ~/.codex/hooks.json (نسخهٔ پشتیبان می\u200Cماند). Codex یک بار تأیید می\u200Cخواهد: Settings "
              "\u203A Hooks در برنامه، یا /hooks در ترمینال."},
             SettingsHitKind::ApplyCommand, command_code(Command::ToggleCodexHooks), connection.label);
    b.section("Answer from the island", "جواب از روی جزیره");
    b.toggle({"Open when Codex asks", "باز شدن وقتی Codex اجازه می\u200Cخواهد"},
             {"Allow or deny its commands and edits right in the island",
              "اجازه یا رد دستورها و ویرایش\u200Cهایش، همان\u200Cجا روی جزیره"},
             Command::ToggleClaudeAsk, s.claude_ask, PREVIEW_CODEX_PERMISSION);
    b.section("Limits", "سقف مصرف");
    // Same stored value and same command codes as on the Claude page, so a choice made here also
    // moves the mark there.
    b.row(build_warn_at_row(b.lang(), b.text("Warn at", "هشدار در"),
                            b.text("The same setting as for Claude Code", "همان تنظیم Claude Code"),
                            s.claude_warn));
}

// Limits the rows shown, not the records looked at: the count goes up only for records that match
// the search, so a search still reaches old records beyond the newest 150.
constexpr size_t ACTIVITY_ROW_LIMIT = 150;

// The digits follow the language of the window here; the setting for Persian digits is not asked.
std::string count_text(UiLanguage lang, uint64_t n) {
    std::string text = std::to_string(n);
    return lang == UiLanguage::Persian ? persian_digits(text) : text;
}

// Shows the counts, then the records from the end of the list to its start in one section per day,
// then the button that clears them. The day sections rely on records of the same date standing
// next to each other in the list.
void activity_page(PageBuilder& b, std::span<const ActivityRecord> activity, std::string_view query,
                   std::string_view today) {
    // Counted over the whole list before any filter, so the tiles keep their figures while the
    // user types a search and are not held to the row limit.
    ActivityStats figures = activity_day_streak(activity, today);
    b.untitled();
    b.row({std::nullopt, "", "",
           StatTilesControl{{
               {count_text(b.lang(), figures.done), b.text("tasks done", "کار انجام\u200Cشده"), {48, 209, 88}},
               {count_text(b.lang(), figures.today), b.text("today", "امروز"), {10, 132, 255}},
               {count_text(b.lang(), figures.streak), b.text("days in a row", "روز پشت\u200Cسرهم"), {255, 159, 10}},
           }}});
    // An empty history ends the page here, so there is no button for clearing it. This case is
    // kept apart from a search without a match, which has its own text below.
    if (activity.empty()) {
        b.untitled();
        b.info({"Nothing yet. When Claude finishes a task, it shows up here.",
                "هنوز چیزی نیست. وقتی Claude کاری را تمام کند، اینجا می\u200Cآید."},
               NONE);
        return;
    }
    std::string needle = to_lower(query);
    size_t kept = 0;
    const ActivityRecord* previous = nullptr;
    for (auto entry = activity.rbegin(); entry != activity.rend() && kept < ACTIVITY_ROW_LIMIT; ++entry) {
        // A record stays when the search is found in its prompt or in its project, without regard
        // to case. An empty search skips the test and keeps the record.
        if (!needle.empty() && to_lower(entry->prompt).find(needle) == std::string::npos &&
            to_lower(entry->project).find(needle) == std::string::npos)
            continue;
        // Compared with the last record that was kept, not the last one read, so a day whose
        // records are all filtered out gets no empty heading. For records dated A, A, B the page
        // shows B with one row and then A with two.
        if (!previous || previous->date != entry->date) {
            b.titled(activity_section_title(b.lang(), entry->date, today));
        }
        // The placeholder goes into the title only. The copy of the record in the control keeps
        // its empty prompt, and since the search looks at the record, typing a word of the
        // placeholder does not find it.
        std::string title = entry->prompt.empty() ? b.text("(no request text)", "(بدون متن درخواست)") : entry->prompt;
        b.row({std::nullopt, std::move(title), "", ActivityRowControl{*entry}});
        previous = &*entry;
        ++kept;
    }
    // The list itself is not empty at this point, so nothing kept means that the search matched no
    // record. The page ends without the clear button, which would remove the records the user
    // cannot see right now.
    if (kept == 0) {
        b.untitled();
        b.info({"Nothing matches your search.", "چیزی با جستجو پیدا نشد."}, NONE);
        return;
    }
    b.untitled();
    // A kind of hit of its own and not a command, unlike the clear buttons of the shelf and the
    // clipboard.
    b.button({"Clear the history", "پاک کردن تاریخچه"},
             {"Kept only on this PC", "فقط روی همین کامپیوتر نگه داشته می\u200Cشود"}, SettingsHitKind::ClearActivity, 0,
             {"Clear", "پاک کردن"});
}

void shelf_page(PageBuilder& b, const Settings& s) {
    b.section("Files", "فایل\u200Cها");
    b.toggle({"Empty the shelf when Orlu starts", "خالی کردن قفسه با شروع Orlu"},
             {"Drop files on the island to keep them here; the files themselves stay where they are",
              "فایل\u200Cها را روی جزیره رها کنید تا اینجا بمانند؛ خود فایل\u200Cها سر جایشان می\u200Cمانند"},
             Command::ToggleShelfClearStart, s.shelf_clear_start);
    b.button({"Clear the shelf", "خالی کردن قفسه"}, NONE, SettingsHitKind::ApplyCommand,
             command_code(Command::ClearShelf), {"Clear", "پاک کردن"});
    b.section("Clipboard", "کلیپ\u200Cبورد");
    b.toggle({"Clipboard history", "تاریخچهٔ کلیپ\u200Cبورد"},
             {"Remembers the text you copy. Password managers are skipped",
              "متن\u200Cهایی که کپی می\u200Cکنید را نگه می\u200Cدارد. password managerها ثبت نمی\u200Cشوند"},
             Command::ToggleClipHistory, s.clip_history);
    b.choice({"Remember", "تعداد"}, {"The last copies to keep", "چند کپی آخر نگه داشته شود"}, CLIP_KEEP_OPTIONS,
             CMD_CLIP_KEEP_BASE, index_of(s.clip_keep));
    b.toggle({"Keep after a restart", "ماندن بعد از ری\u200Cاستارت"},
             {"Saved on this PC only", "فقط روی همین کامپیوتر ذخیره می\u200Cشود"}, Command::ToggleClipPersist,
             s.clip_persist);
    b.button({"Clear the clipboard history", "پاک کردن تاریخچهٔ کلیپ\u200Cبورد"}, NONE, SettingsHitKind::ApplyCommand,
             command_code(Command::ClearClipboard), {"Clear", "پاک کردن"});
}

void focus_water_page(PageBuilder& b, const Settings& s) {
    b.section("Water", "آب");
    b.choice({"Daily goal", "هدف روزانه"}, {"One glass is 250 ml", "هر لیوان ۲۵۰ میلی\u200Cلیتر"},
             WATER_GOAL_OPTIONS, CMD_WATER_GOAL_BASE, index_of(s.water_goal));
    b.choice({"Remind me", "یادآوری"},
             {"A blue drop on the island until you drink", "قطرهٔ آبی روی جزیره تا وقتی آب بخورید"},
             WATER_REMIND_OPTIONS, CMD_WATER_REMIND_BASE, index_of(s.water_remind));
}

void system_hud_page(PageBuilder& b, const Settings& s) {
    b.section("Show on the island", "نمایش روی جزیره");
    b.toggle({"Volume", "صدا"}, {"Any change: keys, Windows' slider, apps", "هر تغییری: کلیدها، اسلایدر ویندوز، برنامه\u200Cها"},
             Command::ToggleHudVolume, s.hud_volume, PREVIEW_HUD_VOLUME);
    b.toggle({"Brightness", "روشنایی"}, {"Built-in screens (laptops)", "صفحهٔ داخلی (لپ\u200Cتاپ)"},
             Command::ToggleHudBrightness, s.hud_brightness, PREVIEW_HUD_BRIGHTNESS);
    b.toggle({"Caps Lock and keyboard language", "Caps Lock و زبان کیبورد"}, NONE, Command::ToggleHudKeys,
             s.hud_keys, PREVIEW_HUD_LANG);
    b.toggle({"Charger and low battery", "شارژر و باتری کم"},
             {"Plugged in, unplugged, 20% and 10%", "وصل و جدا شدن، ۲۰٪ و ۱۰٪"}, Command::ToggleHudBattery,
             s.hud_battery, PREVIEW_HUD_BATTERY);
    b.toggle({"Audio device", "دستگاه صدا"},
             {"When headphones or speakers take over", "وقتی هدفون یا بلندگوی دیگری فعال می\u200Cشود"},
             Command::ToggleHudDevice, s.hud_device, PREVIEW_HUD_DEVICE);
}

void notifications_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.section("Notifications", "اعلان\u200Cها");
    // One of two rows, depending on what Windows allows at this build: a plain confirmation, or a
    // button that opens the Windows setting. The switches below are shown in both cases, so they
    // can be set before access is given.
    if (facts.notification_access_allowed()) {
        b.info({"Windows lets Orlu read notifications", "ویندوز اجازهٔ خواندن اعلان\u200Cها را داده"},
               {"Allowed", "مجاز"});
    } else {
        b.button({"Windows blocks reading notifications", "ویندوز اجازهٔ خواندن اعلان\u200Cها را نداده"},
                 {"Turn on \u201CNotification access\u201D for apps in Windows' privacy settings",
                  "در تنظیمات حریم خصوصی ویندوز «دسترسی به اعلان\u200Cها» را روشن کنید"},
                 SettingsHitKind::ApplyCommand, command_code(Command::OpenNotificationAccess),
                 {"Open", "باز کردن"});
    }
    b.toggle({"Show notifications on the island", "نمایش اعلان\u200Cها روی جزیره"},
             {"Click one to open its app, right-click to dismiss",
              "کلیک برنامه\u200Cاش را باز می\u200Cکند، راست\u200Cکلیک می\u200Cبندد"},
             Command::ToggleNotifShow, s.notif_show, PREVIEW_NOTIFICATION);
    b.toggle({"Show the message", "نمایش متن پیام"},
             {"Off: only who it is from (\u201CNew message\u201D)", "خاموش: فقط فرستنده («پیام جدید»)"},
             Command::ToggleNotifText, s.notif_text);
    b.toggle({"Quiet during Do not disturb", "سکوت در حالت مزاحم نشوید"}, NONE, Command::ToggleNotifQuiet,
             s.notif_quiet);
    // The Sounds page has a switch for the same setting with the same command and preview, so the
    // two move together.
    b.toggle({"Sound", "صدا"}, NONE, Command::ToggleSoundNotify, s.sound_notify, PREVIEW_SOUND_BASE + 6);
    b.section("Apps", "برنامه\u200Cها");
    std::vector<NotifyAppFact> apps = facts.notify_apps();
    if (apps.size() > NOTIFY_APP_LIMIT) apps.resize(NOTIFY_APP_LIMIT); // no command reaches the others
    // The command holds the position in the list as the facts gave it. Sorting or filtering the
    // list here would make a switch act on another app; cutting the end off, as above, keeps the
    // positions. The stored flag says muted, so the switch shows its opposite: on means the app
    // may show notifications.
    for (size_t i = 0; i < apps.size(); ++i)
        b.row({std::nullopt, apps[i].name, "",
               ToggleControl{notify_app_code(static_cast<uint32_t>(i)), !apps[i].muted}});
    if (apps.empty())
        b.info({"Apps show up here after their first notification",
                "برنامه\u200Cها بعد از اولین اعلانشان اینجا می\u200Cآیند"},
               NONE);
}

void sounds_page(PageBuilder& b, const Settings& s) {
    b.section("Sounds", "صداها");
    b.toggle({"Play sounds", "پخش صدا"}, {"Made by Orlu itself, no sound files", "ساخت خود Orlu، بدون فایل صوتی"},
             Command::ToggleSounds, s.sounds);
    b.choice({"Style", "سبک"}, {"Click one to hear it", "برای شنیدن روی هرکدام کلیک کنید"}, SOUND_PACK_OPTIONS,
             CMD_SOUND_PACK_BASE, index_of(s.sound_pack));
    b.choice({"Volume", "بلندی"}, NONE, SOUND_VOLUME_OPTIONS, CMD_SOUND_VOLUME_BASE, index_of(s.sound_volume));
    b.toggle({"Quiet during Do not disturb", "سکوت در حالت مزاحم نشوید"},
             {"Also in presentations and full-screen games", "و در ارائه و بازی تمام\u200Cصفحه"},
             Command::ToggleSoundQuiet, s.sound_quiet);
    b.section("Play a sound when", "پخش صدا وقتی");
    // The previews of the seven sounds are the base plus 0 to 6 in the order of these rows, and
    // those of the voice further down are their own base plus 0 to 3. The numbers are written out
    // by hand, so moving a row must not change its number.
    b.toggle({"Claude or Codex finishes", "کار Claude یا Codex تمام می\u200Cشود"}, NONE, Command::ToggleSoundDone,
             s.sound_done, PREVIEW_SOUND_BASE);
    b.toggle({"Claude or Codex asks you", "Claude یا Codex از شما می\u200Cپرسد"},
             {"A permission, a question or a plan", "اجازه، سؤال یا برنامه"}, Command::ToggleSoundAsk, s.sound_ask,
             PREVIEW_SOUND_BASE + 1);
    b.toggle({"A task stops with an error", "کاری با خطا متوقف می\u200Cشود"}, NONE, Command::ToggleSoundError,
             s.sound_error, PREVIEW_SOUND_BASE + 2);
    b.toggle({"A focus session or break ends", "نوبت تمرکز یا استراحت تمام می\u200Cشود"}, NONE,
             Command::ToggleFocusSound, s.focus_sound, PREVIEW_SOUND_BASE + 3);
    b.toggle({"It is time to drink", "وقت آب خوردن است"}, NONE, Command::ToggleSoundWater, s.sound_water,
             PREVIEW_SOUND_BASE + 4);
    b.toggle({"The 5-hour limit warning shows", "هشدار سقف ۵ ساعته نمایش داده می\u200Cشود"}, NONE,
             Command::ToggleSoundLimit, s.sound_limit, PREVIEW_SOUND_BASE + 5);
    b.toggle({"A notification arrives", "اعلانی می\u200Cرسد"}, NONE, Command::ToggleSoundNotify, s.sound_notify,
             PREVIEW_SOUND_BASE + 6);
    b.section("Orlu's voice", "صدای خود Orlu");
    b.toggle({"Orlu talks", "Orlu حرف می\u200Cزند"},
             {"Says hello when it starts and giggles when you poke it",
              "موقع شروع سلام می\u200Cکند و وقتی سیخونکش بزنید می\u200Cخندد"},
             Command::ToggleSoundChar, s.sound_char, PREVIEW_VOICE_BASE);
    // This row and the next have a preview but no switch of their own.
    b.info({"Giggle (click the buddy)", "خنده (روی کاراکتر کلیک کنید)"}, NONE, PREVIEW_VOICE_BASE + 1);
    b.info({"Dizzy (poke it four times)", "سرگیجه (چهار بار پشت\u200Cسرهم)"}, NONE, PREVIEW_VOICE_BASE + 2);
    b.toggle({"Bloop when the island opens", "صدای کوچک موقع باز و بسته شدن"},
             {"Quieter than the other sounds", "آرام\u200Cتر از بقیهٔ صداها"}, Command::ToggleSoundOpen, s.sound_open,
             PREVIEW_VOICE_BASE + 3);
}

void home_weather_page(PageBuilder& b, const Settings& s, SettingsFacts& facts) {
    b.section("Weather", "آب\u200Cوهوا");
    std::string city = b.with_host({"Its name goes to", "نام شهر برای آب\u200Cوهوا به"}, service_host(WEATHER_BASE),
                                   {"for the weather", "فرستاده می\u200Cشود"});
    b.row({std::nullopt, b.text("City", "شهر"), city, TextFieldControl{s.city}});
    // Takes the saved city and not what is being typed in the field above, so the text changes
    // once a new city is stored.
    b.row({std::nullopt, b.text("Now", "اکنون"), "", InfoControl{weather_now_text(b.lang(), s.city, facts.weather())}});
    b.section("Devices", "دستگاه\u200Cها");
    b.toggle({"Warn when a Bluetooth device runs low", "هشدار باتری کم دستگاه بلوتوثی"},
             {"Headsets, mice and keyboards that report their battery, at 20%",
              "هدست، ماوس و کیبوردی که باتری\u200Cاش را گزارش می\u200Cدهد، در ۲۰٪"},
             Command::ToggleBtWarn, s.bt_warn);
    b.info({"Switch Wi-Fi and Bluetooth", "روشن/خاموش Wi-Fi و بلوتوث"},
           {"On the island's Home page", "در صفحهٔ خانهٔ جزیره"});
    b.info({"Show them on the resting island", "نمایش در جزیرهٔ عادی"},
           {"Appearance \u203A Left / Right side", "ظاهر \u203A سمت چپ / راست"});
}

void about_page(PageBuilder& b, SettingsFacts& facts) {
    b.section("Orlu", "Orlu");
    // The version is one left-to-right unit in Persian: "v0.2.0", never "0.2.0v".
    b.info({"Orlu", "Orlu"}, {"v0.2.0", "\u2066\u200Ev0.2.0\u200E\u2069"}, std::nullopt,
           {"A small island at the top of your screen for music, agents and everyday tools",
            "جزیره\u200Cای کوچک بالای صفحه برای موزیک، دستیارهای کدنویسی و کارهای روزمره"});
    b.section("Data", "داده\u200Cها");
    std::string folder = facts.data_folder();
    // The folder path stands in the description, so a long path makes the row two lines high like
    // any other description.
    b.row({std::nullopt, b.text("Settings folder", "پوشهٔ تنظیمات"), folder,
           ButtonControl{SettingsHitKind::OpenDataFolder, 0, b.text("Open", "باز کردن")}});
}

} // namespace

// Fills two lists in step: the chip at a position is marked by the flag at the same position. The
// order is that of REST_ITEM_OPTIONS, while the item comes from the option's own value, so the
// table may list the items in another order than the enum.
SettingsRow build_rest_chips_row(UiLanguage lang, std::string_view title, uint64_t code_base, const RestItems& items) {
    ChipsControl chips;
    chips.code_base = code_base;
    for (const SettingOption& option : REST_ITEM_OPTIONS) {
        chips.options.push_back(std::string(option.label(lang)));
        RestItem item = static_cast<RestItem>(option.value);
        // "None" is not stored as an item; its chip is marked exactly when the set is empty. With
        // one item chosen that chip is on and "None" is off, and removing the last item brings
        // "None" back.
        chips.selected.push_back(item == RestItem::None ? items.empty() : items.contains(item));
    }
    return {std::nullopt, std::string(title),
            pick_language_text(lang, "Pick one or more; they sit side by side",
                               "یک یا چند مورد؛ کنار هم قرار می\u200Cگیرند"),
            std::move(chips)};
}

// Shared by the Claude and the Codex page, which pass their own title and description. The code
// base is fixed here, so both rows change the one stored warning level.
SettingsRow build_warn_at_row(UiLanguage lang, std::string_view title, std::string_view description,
                              UsageWarn current) {
    ChoiceControl choice;
    choice.current = static_cast<uint64_t>(current);
    choice.code_base = CMD_CLAUDE_WARN_BASE;
    for (const SettingOption& option : WARN_OPTIONS) choice.options.push_back(std::string(option.label(lang)));
    return {std::nullopt, std::string(title), std::string(description), std::move(choice)};
}

// The order of the tests is the order of importance: a blank city first, even if a report for an
// earlier city is still there, then a report, then the note of why there is none. A report
// therefore hides a note: after a lost connection the last known figures stay in view.
std::string weather_now_text(UiLanguage lang, std::string_view city, const WeatherFacts& weather) {
    if (trim(city).empty()) return pick_language_text(lang, "Type a city and press Enter", "نام شهر را بنویسید و Enter بزنید");
    if (weather.report) {
        // Ties go to the even number (the default rounding mode); -0.4 keeps its sign.
        auto whole = [](float value) { return printf_text("%.0f", static_cast<double>(std::nearbyint(value))); };
        // Rounding with ties to even turns 20.5 into "20°" and 21.5 into "22°". The number is
        // already whole when it is printed, so the format only drops the decimals and does not
        // round a second time.
        std::string now = whole(weather.report->temperature) + "°";
        std::string low = whole(weather.report->minimum) + "°", high = whole(weather.report->maximum) + "°";
        if (lang == UiLanguage::English) return now + std::string(PART_SEPARATOR.en) + low + " / " + high;
        // Right to left in the English line's order (now, lowest, highest), each figure an
        // isolate of its own, so that the pair is not turned round into "highest / lowest".
        return persian_digits(isolate_left_to_right(now) + std::string(PART_SEPARATOR.fa) + isolate_left_to_right(low) +
                              " / " + isolate_left_to_right(high));
    }
    // The notes are compared as exact texts, so they have to match what fills WeatherFacts letter
    // for letter. Any other note, also an empty one, reads as a lookup still under way.
    if (weather.note == "offline") return pick_language_text(lang, "No connection", "اتصال برقرار نیست");
    if (weather.note == "not found") return pick_language_text(lang, "City not found", "شهر پیدا نشد");
    return pick_language_text(lang, "Looking it up\u2026", "در حال گرفتن\u2026");
}

// Makes the heading over the records of one day: "Today", "Yesterday", or the date, which is
// turned into the Jalali calendar in Persian. A date that cannot be read comes back as it was
// stored.
std::string activity_section_title(UiLanguage lang, std::string_view date, std::string_view today) {
    std::optional<int64_t> n = date_to_day_number(date);
    std::optional<int64_t> t = date_to_day_number(today);
    if (n && t && *n == *t) return pick_language_text(lang, "Today", "امروز");
    // The difference is taken between day numbers, so it holds across the end of a month or year:
    // 28 February and 1 March of a common year are one apart. A date after today gives a negative
    // difference and is shown as a date.
    if (n && t && *t - *n == 1) return pick_language_text(lang, "Yesterday", "دیروز");
    if (lang == UiLanguage::English || !n) return std::string(date);
    std::string_view rest = date;
    std::vector<int32_t> fields;
    while (auto field = next_date_field(rest)) fields.push_back(*field);
    // next_date_field skips pieces that are not numbers, so a damaged date can leave fewer or more
    // than three fields. The month is tested before the conversion; when a test fails, the text is
    // shown unchanged.
    if (fields.size() != 3 || fields[1] < 1 || fields[1] > 12) return std::string(date);
    CivilDate jalali = gregorian_to_jalali(fields[0], fields[1], fields[2]);
    // Month and day are padded to two digits and the year is not: year 1403, month 1, day 1
    // becomes 1403/01/01, then written with Persian digits.
    return persian_digits(printf_text("%d/%02d/%02d", jalali.year, jalali.month, jalali.day));
}

// Builds one page from scratch out of the settings and the facts and keeps nothing between calls,
// so two results can be compared with changed_settings_rows. The history, its search text and
// today's date matter to the Activity page only; for other pages they may be empty.
std::vector<SettingsSection> build_settings_page(uint64_t page, const Settings& settings, SettingsFacts& facts,
                                                 std::span<const ActivityRecord> activity,
                                                 std::string_view activity_query, std::string_view today) {
    PageBuilder b(settings.lang);
    // The numbers have to follow the order of SETTINGS_PAGES and of the SettingsPage enum, which
    // search_settings uses for the names and for skipping the Activity page. A number above 13
    // gives the About page, so a new page without a case of its own would show that one.
    switch (page) {
    case 0: general_page(b, settings, facts); break;
    case 1: appearance_page(b, settings); break;
    case 2: display_page(b, settings, facts); break;
    case 3: date_time_page(b, settings); break;
    case 4: shortcuts_page(b, settings, facts); break;
    case 5: claude_page(b, settings, facts); break;
    case 6: codex_page(b, settings, facts); break;
    case 7: activity_page(b, activity, activity_query, today); break;
    case 8: shelf_page(b, settings); break;
    case 9: focus_water_page(b, settings); break;
    case 10: system_hud_page(b, settings); break;
    case 11: notifications_page(b, settings, facts); break;
    case 12: sounds_page(b, settings); break;
    case 13: home_weather_page(b, settings, facts); break;
    default: about_page(b, facts); break;
    }
    return b.take();
}

// On the Activity page a typed text does not replace the page with results from all pages, because
// that page filters its own records.
bool settings_search_mode(std::string_view search, size_t page) {
    return !search.empty() && page != static_cast<size_t>(SettingsPage::Activity);
}

// Builds the pages one after another in the window's language and keeps the rows that match,
// grouped by the section they came from. The rows are the real ones with their commands, so a
// switch in the results acts like the one on its page. An empty text would match everything, since
// find gives 0 for it; settings_search_mode keeps that case out.
std::vector<SettingsSection> search_settings(const Settings& settings, SettingsFacts& facts, std::string_view text) {
    std::string needle = to_lower(text);
    std::vector<SettingsSection> groups;
    for (uint64_t page = 0; page < SETTINGS_PAGE_COUNT; ++page) {
        if (page == static_cast<uint64_t>(SettingsPage::Activity)) continue;
        std::string page_name(SETTINGS_PAGES[page].name.pick(settings.lang));
        // The page is a temporary that lives until this loop ends, and it is taken by a non-const
        // reference so that matching rows can be moved out instead of copied.
        for (SettingsSection& section : build_settings_page(page, settings, facts, {}, "", "")) {
            std::string section_title = to_lower(section.title);
            SettingsSection group;
            // The heading names the page, and the section where it has a title, because results
            // from different pages stand below one another and several pages have rows with the
            // same title, such as "Volume".
            group.title = section.title.empty() ? page_name
                                                : page_name + std::string(PART_SEPARATOR.pick(settings.lang)) + section.title;
            for (SettingsRow& row : section.rows) {
                // The agent card, the tiles and the activity rows show figures and have no setting
                // to find. They are skipped before the match, or a search for a section's title
                // could bring them in.
                if (std::holds_alternative<AgentCardControl>(row.control) ||
                    std::holds_alternative<StatTilesControl>(row.control) ||
                    std::holds_alternative<ActivityRowControl>(row.control))
                    continue;
                // A match in the section title brings in the other rows of that section too. The
                // labels of the options are not searched, so a word that stands only on a choice
                // or chip does not find its row.
                if (to_lower(row.title).find(needle) != std::string::npos ||
                    to_lower(row.description).find(needle) != std::string::npos ||
                    section_title.find(needle) != std::string::npos)
                    group.rows.push_back(std::move(row));
            }
            // Sections without a match leave no heading behind, so an empty result means that
            // nothing was found on any of the searched pages.
            if (!group.rows.empty()) groups.push_back(std::move(group));
        }
    }
    return groups;
}

} // namespace orlu

#include "render/hud.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace orlu {
namespace {

constexpr std::string_view VARIANT_NAMES[] = {"Volume", "Brightness", "Caps",  "Lang",
                                              "Battery", "Device",     "Limit", "Peripheral"};

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

const char* flag(bool value) { return value ? "true" : "false"; }

bool island_opening(const FixedSprings& springs) { return springs[SPRING_EXPAND].target > 0.5f; }

// A HUD that names something (a keyboard language, an audio device), its texts moved in.
HudShow named_hud(HudKind kind, std::string text, std::string code = {}) {
    HudShow hud(kind, 0);
    hud.text = std::move(text);
    hud.code = std::move(code);
    return hud;
}

} // namespace

bool hud_enabled(const Settings& settings, HudKind kind) {
    switch (kind) {
    case HudKind::Volume: return settings.hud_volume;
    case HudKind::Brightness: return settings.hud_brightness;
    case HudKind::Caps:
    case HudKind::Lang: return settings.hud_keys;
    case HudKind::Battery: return settings.hud_battery;
    case HudKind::Device: return settings.hud_device;
    case HudKind::Limit: return settings.claude_warn != UsageWarn::Off;
    case HudKind::Peripheral: return settings.bt_warn;
    }
    return false;
}

std::string hud_debug_text(const HudShow& hud) {
    std::string name(VARIANT_NAMES[static_cast<size_t>(hud.kind)]);
    switch (hud.kind) {
    case HudKind::Volume: return name + " { muted: " + flag(hud.muted) + " }";
    case HudKind::Brightness: return name;
    case HudKind::Caps: return name + "(" + flag(hud.caps_on) + ")";
    case HudKind::Lang: return name + "(" + debug_quoted(hud.text) + ", " + debug_quoted(hud.code) + ")";
    case HudKind::Battery:
        return name + " { percent: " + std::to_string(hud.percent) + ", charging: " + flag(hud.charging) + " }";
    case HudKind::Device: return name + "(" + debug_quoted(hud.text) + ")";
    case HudKind::Limit:
        return name + "(" + std::to_string(hud.percent) + ", " + (hud.agent == AgentKind::Codex ? "Codex" : "Claude") +
               ")";
    case HudKind::Peripheral: return name + "(" + debug_quoted(hud.text) + ", " + std::to_string(hud.percent) + ")";
    }
    return name;
}

std::string hud_event_line(const HudShow& hud, bool allowed, const FixedSprings& springs, HudContext context) {
    return "hud " + hud_debug_text(hud) + ": allowed=" + flag(allowed) + " opened=" + flag(island_opening(springs)) +
           " tucked=" + flag(context.tucked) + " hidden=" + flag(context.suspended);
}

HudOutcome request_hud(HudSlot& slot, FixedSprings& springs, const Settings& settings, HudContext context,
                       HudShow hud, Instant now) {
    if (!hud_enabled(settings, hud.kind) || island_opening(springs) || context.tucked || context.suspended)
        return HudOutcome::Dropped;
    Spring& level = springs[SPRING_HUD_LEVEL];
    bool same_kind_up = slot.shown && slot.shown->kind == hud.kind && springs[SPRING_HUD_SHOWN].position >= 0.3f;
    if (!same_kind_up) {
        level.position = hud.level;
        level.velocity = 0;
    }
    level.target = hud.level;
    springs[SPRING_HUD_SHOWN].target = 1;
    slot.shown = std::move(hud);
    slot.deadline = now + std::chrono::duration_cast<MonoClock::duration>(std::chrono::duration<double>(HUD_SECONDS));
    return HudOutcome::Shown;
}

bool advance_hud(HudSlot& slot, FixedSprings& springs, Instant now) {
    bool start = false;
    if ((slot.shown && now >= slot.deadline) || island_opening(springs)) {
        springs[SPRING_HUD_SHOWN].target = 0;
        start = true;
    }
    if (springs[SPRING_HUD_SHOWN].target == 0 && springs[SPRING_HUD_SHOWN].position < 0.005f) slot.shown.reset();
    return start;
}

KeyboardPoll poll_keyboard(KeyboardSeen& seen, bool caps_on, uintptr_t foreground, uint16_t language) {
    KeyboardPoll poll;
    if (seen.caps && *seen.caps != caps_on) poll.caps_hud = caps_on;
    seen.caps = caps_on;
    if (language == 0) return poll;
    poll.lang_hud = seen.window && *seen.window == foreground && seen.language != language;
    seen.window = foreground;
    seen.language = language;
    return poll;
}

std::string upper_first_ascii(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

LangTexts lang_texts(uint16_t language, std::optional<std::string> locale_name, std::optional<std::string> native_name,
                     UpperFirst upper_first) {
    LangTexts texts;
    if (!locale_name || locale_name->empty()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(language));
        texts.name = hex;
        texts.code = "??";
        return texts;
    }
    std::string code = locale_name->substr(0, locale_name->find('-'));
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    texts.code = code;
    std::string name = native_name && !native_name->empty() ? *native_name : code;
    texts.name = upper_first ? upper_first(name) : name;
    return texts;
}

HudLayout hud_layout(const IslandGeometry& g) { return {g.left + 28, (g.top + g.bottom) / 2 + 1, g.right - 18}; }

HudIcon volume_icon(bool muted, float level) {
    if (muted) return {"\uE74F", HUD_MUTED};
    if (level <= 0.001f) return {"\uE74F", WHITE};
    if (level < 0.34f) return {"\uE993", WHITE};
    if (level < 0.67f) return {"\uE994", WHITE};
    return {"\uE995", WHITE};
}

BarColours volume_bar_colours(bool muted) {
    if (muted) return {{0.5f, 0.5f, 0.52f, 1}, {0.4f, 0.4f, 0.42f, 1}};
    return {{0.85f, 0.9f, 1, 1}, WHITE};
}

Colour battery_colour(uint8_t percent, bool charging) {
    if (charging) return HUD_GREEN;
    return percent < 21 ? HUD_RED : WHITE;
}

std::string_view battery_label(uint8_t percent, bool charging, UiLanguage language) {
    if (charging) return HUD_CHARGING.pick(language);
    return (percent < 21 ? HUD_BATTERY_LOW : HUD_ON_BATTERY).pick(language);
}

float battery_fill_fraction(uint8_t percent) {
    float fraction = static_cast<float>(percent) / 100.0f;
    return std::fmin(std::fmax(fraction, 0.05f), 1.0f);
}

Colour limit_chip_colour(uint8_t percent) { return percent < 90 ? HUD_AMBER : HUD_RED; }

std::string_view limit_label(AgentKind agent, UiLanguage language) {
    return (agent == AgentKind::Codex ? HUD_CODEX_LIMIT : HUD_CLAUDE_LIMIT).pick(language);
}

std::string hud_number(float value, UiLanguage language, PersianDigits digits) {
    // Rounded half away from zero; a NaN level reads 0.
    double scaled = std::isnan(value) ? 0.0 : std::round(static_cast<double>(value) * 100.0);
    return localize_digits(std::to_string(static_cast<long long>(scaled)), language, digits);
}

std::string hud_percent_chip(uint8_t percent, UiLanguage language, PersianDigits digits) {
    return localize_digits(std::to_string(percent) + "%", language, digits);
}

std::optional<HudShow> preview_hud_request(uint32_t id) {
    HudShow hud;
    switch (id) {
    case 0: hud.kind = HudKind::Volume, hud.level = 0.62f; return hud;
    case 1: hud.kind = HudKind::Brightness, hud.level = 0.70f; return hud;
    case 2: hud.kind = HudKind::Caps, hud.level = 1.0f, hud.caps_on = true; return hud;
    case 3: return named_hud(HudKind::Lang, "فارسی", "FA");
    case 4:
        hud.kind = HudKind::Battery, hud.level = 0.76f, hud.percent = 76, hud.charging = true;
        return hud;
    case 5: return named_hud(HudKind::Device, "Headphones");
    case 6:
    case 7:
    case 8:
    case 9:
        hud.kind = HudKind::Battery, hud.level = 0.15f, hud.percent = 15, hud.charging = false;
        return hud;
    default: return std::nullopt;
    }
}

} // namespace orlu

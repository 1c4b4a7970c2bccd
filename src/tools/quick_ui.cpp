#include "tools/quick_ui.h"

#include <cmath>
#include <utility>

#include "core/text.h"

namespace orlu {
namespace {

constexpr uint16_t KEY_BACKSPACE = 8;
constexpr uint16_t KEY_ENTER = 13;
constexpr uint16_t KEY_CTRL_U = 21;
constexpr uint16_t KEY_CTRL_V = 22;
constexpr uint16_t KEY_ESCAPE = 27;

bool is_high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void append_if_room(std::string& text, char32_t c) {
    if (utf8_char_count(text) < ASK_INPUT_LIMIT) append_utf8(text, c);
}

// Removes the last character whole: a Persian letter or an emoji goes at once.
void remove_last_character(std::string& text) {
    if (text.empty()) return;
    size_t end = text.size();
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    text.erase(start);
}

} // namespace

AskKey ask_box_key(std::string& text, std::optional<uint16_t>& pending, uint16_t unit) {
    switch (unit) {
    case KEY_BACKSPACE: remove_last_character(text); return AskKey::Edited;
    case KEY_ENTER: return AskKey::Enter;
    case KEY_CTRL_U: text.clear(); return AskKey::Edited;
    case KEY_CTRL_V: return AskKey::Paste;
    case KEY_ESCAPE: return AskKey::Escape;
    default: break;
    }
    if (is_high_surrogate(unit)) {
        pending = unit;
        return AskKey::Edited;
    }
    if (is_low_surrogate(unit)) {
        std::optional<uint16_t> high = std::exchange(pending, std::nullopt);
        if (high) append_if_room(text, 0x10000 + ((char32_t{*high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
        return AskKey::Edited;
    }
    if (unit < 32) return AskKey::Edited; // Tab and the other control keys
    append_if_room(text, unit);
    return AskKey::Edited;
}

void paste_into_ask_box(std::string& text, std::string_view clipboard) {
    std::string_view line = clipboard.substr(0, clipboard.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text += trim(line);
    text.resize(utf8_prefix_chars(text, ASK_INPUT_LIMIT).size());
}

AskEnterAction ask_enter_action(const AskReply& reply) {
    if (reply.answer.is<AskAnswer::Answer>()) return AskEnterAction::Copy;
    if (reply.answer.is<AskAnswer::NeedRates>()) return AskEnterAction::RequestRates;
    if (reply.answer.is<AskAnswer::Translate>()) return AskEnterAction::Translate;
    return AskEnterAction::Nothing;
}

std::string ask_status_line(const AskReply& reply, bool busy, bool rates_failed, UiLanguage language) {
    if (reply.note) return *reply.note;
    if (reply.answer.is<AskAnswer::NeedRates>())
        return std::string((busy || !rates_failed ? ASK_GETTING_RATES : ASK_RATES_UNREACHABLE).pick(language));
    if (reply.answer.is<AskAnswer::Translate>())
        return std::string((busy ? ASK_TRANSLATING : ASK_PRESS_ENTER).pick(language));
    if (const auto* message = reply.answer.get_if<AskAnswer::Message>()) return std::string(message->text.pick(language));
    return std::string(ASK_NOT_SURE.pick(language));
}

std::vector<HotArea> layout_ask_examples(const TextMeasurer& measurer, bool floating) {
    constexpr float LEFT = 98;
    constexpr float RIGHT_LIMIT = 368;
    constexpr float HEIGHT = 22;
    constexpr float GAP = 6;
    constexpr float ROW_STEP = 26;
    constexpr float PADDING = 18;
    std::vector<HotArea> chips;
    float left = LEFT;
    float top = floating ? 92.0f : 84.0f;
    for (size_t i = 0; i < EXAMPLE_QUERIES.size(); ++i) {
        float width = std::ceil(measurer.text_width(EXAMPLE_QUERIES[i], TextStyle::Tiny)) + PADDING;
        if (i > 0) {
            float candidate = chips.back().right + GAP;
            if (candidate + width > RIGHT_LIMIT && candidate > LEFT) {
                left = LEFT;
                top += ROW_STEP;
            } else {
                left = candidate;
            }
        }
        chips.push_back({left, top, left + width, top + HEIGHT, HitTarget{HitTag::AskExample, i}});
    }
    return chips;
}

} // namespace orlu

#include "core/settings.h"

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orlu {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Calls `visit` with each trimmed piece of a comma list, empty pieces included.
template <typename Visit> void for_each_piece(std::string_view list, Visit visit) {
    while (true) {
        size_t comma = list.find(',');
        visit(trim(list.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        list.remove_prefix(comma + 1);
    }
}

// A text value on one line of settings.txt: a line break inside it would end the line and
// let the rest of the value be read as a setting of its own.
std::string single_line(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

void apply_value(Settings& settings, const SettingKey& setting, std::string_view value) {
    switch (setting.kind) {
    case SettingKind::Bool: settings.*setting.flag = value == "1"; return;
    case SettingKind::Option:
        // A value that names no row keeps what the field had.
        if (auto index = find_option(setting.options, value)) setting.set_option(settings, *index);
        return;
    case SettingKind::Text: settings.*setting.text = std::string(value); return;
    case SettingKind::Items: settings.*setting.items = parse_rest_items(value); return;
    }
}

std::string format_value(const Settings& settings, const SettingKey& setting) {
    switch (setting.kind) {
    case SettingKind::Bool: return settings.*setting.flag ? "1" : "0";
    case SettingKind::Option: return std::string(option_key(setting.options, setting.get_option(settings)));
    case SettingKind::Text: return single_line(settings.*setting.text);
    case SettingKind::Items: return format_rest_items(settings.*setting.items);
    }
    return {};
}

} // namespace

bool RestItems::contains(RestItem item) const { return std::find(begin(), end(), item) != end(); }

bool RestItems::push_back(RestItem item) {
    if (item == RestItem::None || full() || contains(item)) return false;
    items_[count_++] = item;
    return true;
}

void RestItems::remove(RestItem item) {
    auto kept_end = std::remove(items_.begin(), items_.begin() + count_, item);
    count_ = static_cast<uint8_t>(kept_end - items_.begin());
}

void RestItems::sort() { std::sort(items_.begin(), items_.begin() + count_); }

const SettingKey* find_setting_key(std::string_view key) {
    for (const SettingKey& setting : SETTING_KEYS)
        if (setting.key == key) return &setting;
    return nullptr;
}

std::filesystem::path settings_path() { return data_dir() / "settings.txt"; }

Settings parse_settings(std::string_view text) {
    Settings settings;
    while (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);

        size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // Later lines win: each line is applied over what the earlier ones left.
        if (const SettingKey* setting = find_setting_key(trim(line.substr(0, equals))))
            apply_value(settings, *setting, trim(line.substr(equals + 1)));
    }
    return settings;
}

std::string format_settings(const Settings& settings) {
    std::string text;
    text.reserve(1024);
    for (const SettingKey& setting : SETTING_KEYS) {
        text += setting.key;
        text += '=';
        text += format_value(settings, setting);
        text += '\n';
    }
    return text;
}

Settings load_settings_from(const std::filesystem::path& path) {
    // Decoded leniently: a bad byte becomes U+FFFD in its own value and every other line
    // still counts, instead of the whole file falling back to the defaults.
    auto text = read_text_file(path);
    if (!text) return Settings{};
    return parse_settings(*text);
}

Settings load_settings() { return load_settings_from(settings_path()); }

bool save_settings_to(const Settings& settings, const std::filesystem::path& path) {
    return write_file_atomic(path, format_settings(settings));
}

void save_settings(const Settings& settings) {
    // A failure is not reported: the record in memory stays right and the next change
    // writes the whole file again.
    (void)save_settings_to(settings, settings_path());
}

RestItems parse_rest_items(std::string_view text) {
    RestItems items;
    for_each_piece(text, [&](std::string_view piece) {
        if (auto index = find_option(REST_ITEM_OPTIONS, piece)) items.push_back(static_cast<RestItem>(*index));
    });
    return items;
}

std::string format_rest_items(const RestItems& items) {
    if (items.empty()) return std::string(REST_ITEM_OPTIONS[0].key);
    std::string text;
    for (RestItem item : items) {
        if (!text.empty()) text += ',';
        text += option_key(REST_ITEM_OPTIONS, static_cast<uint8_t>(item));
    }
    return text;
}

void toggle_rest_item(RestItems& items, RestItem item) {
    if (item == RestItem::None) {
        items.clear();
    } else if (items.contains(item)) {
        items.remove(item);
    } else if (items.push_back(item)) {
        items.sort();
    }
}

bool list_contains(std::string_view list, std::string_view name) {
    bool found = false;
    for_each_piece(list, [&](std::string_view piece) { found = found || piece == name; });
    return found;
}

void toggle_page_off(Settings& settings, std::string_view name, bool off) {
    std::string kept;
    auto keep = [&](std::string_view piece) {
        if (piece.empty() || piece == name) return;
        if (!kept.empty()) kept += ',';
        kept += piece;
    };
    for_each_piece(settings.pages_off, keep);
    if (off && !name.empty()) {
        if (!kept.empty()) kept += ',';
        kept += name;
    }
    settings.pages_off = std::move(kept);
}

uint8_t parse_warn_threshold(std::string_view text) {
    return find_option(WARN_OPTIONS, text).value_or(static_cast<uint8_t>(WARN_OPTIONS.size()));
}

std::string clean_weather_city(std::string_view city) { return single_line(trim(city)); }

} // namespace orlu

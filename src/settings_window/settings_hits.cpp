#include "settings_window/settings_hits.h"

namespace orlu {

std::optional<SettingsHit> find_settings_hit(std::span<const SettingsHit> hits, float x, float y) {
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (hit->contains(x, y)) return *hit;
    return std::nullopt;
}

bool settings_click_needs_user(SettingsHitKind kind) {
    switch (kind) {
    case SettingsHitKind::ApplyCommand:
    case SettingsHitKind::Preview:
    case SettingsHitKind::ThemeToggle:
    case SettingsHitKind::ClearActivity:
    case SettingsHitKind::EditCity: return true;
    case SettingsHitKind::SelectPage:
    case SettingsHitKind::OpenDataFolder:
    case SettingsHitKind::Close:
    case SettingsHitKind::SearchBox:
    case SettingsHitKind::PokeBuddy: return false;
    }
    return true;
}

uint64_t settings_hover_id(SettingsHitKind kind, uint64_t value) {
    switch (kind) {
    case SettingsHitKind::SelectPage: return 1000 + value;
    case SettingsHitKind::ApplyCommand: return value;
    case SettingsHitKind::OpenDataFolder: return 9001;
    case SettingsHitKind::Close: return 9002;
    case SettingsHitKind::SearchBox: return 9003;
    case SettingsHitKind::ThemeToggle: return 9004;
    case SettingsHitKind::PokeBuddy: return 9005;
    case SettingsHitKind::ClearActivity: return 9006;
    case SettingsHitKind::EditCity: return 9007;
    case SettingsHitKind::Preview: return 9100 + value;
    }
    return 0;
}

} // namespace orlu

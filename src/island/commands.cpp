#include "island/commands.h"

#include "island/pages.h"

namespace orlu {

DecodedCommand decode_command(uint32_t code) {
    DecodedCommand decoded;
    if (code >= FIRST_SINGLE_COMMAND && code <= LAST_SINGLE_COMMAND) {
        if (code == 110) return decoded; // unassigned
        decoded.kind = DecodedCommand::Kind::Single;
        decoded.single = static_cast<Command>(code);
        return decoded;
    }
    for (const CommandGroupInfo& info : COMMAND_GROUPS) {
        uint32_t index = code - info.base; // unsigned: codes below the base wrap past the size
        if (index < info.size) {
            decoded.kind = DecodedCommand::Kind::Group;
            decoded.group = info.group;
            decoded.index = info.first_row + index;
            return decoded;
        }
    }
    return decoded;
}

bool Settings::*flip_command_flag(Command command) {
    for (const FlipCommand& flip : FLIP_COMMANDS)
        if (flip.command == command) return flip.flag;
    return nullptr;
}

namespace {

template <typename Enum> void set_row(Enum& field, uint32_t index) { field = static_cast<Enum>(index); }

} // namespace

std::optional<Afterwards> apply_settings_command(Settings& settings, const DecodedCommand& command) {
    using Kind = DecodedCommand::Kind;
    if (command.kind == Kind::Single) {
        bool Settings::*flag = flip_command_flag(command.single);
        if (!flag) return std::nullopt;
        settings.*flag = !(settings.*flag);
        return Afterwards::SaveAndRedraw;
    }
    if (command.kind != Kind::Group) return Afterwards::Nothing;

    uint32_t i = command.index;
    switch (command.group) {
    case CommandGroup::Size: set_row(settings.size, i); return Afterwards::SaveAndRelayout;
    case CommandGroup::Style: set_row(settings.style, i); break;
    case CommandGroup::OpenOn: set_row(settings.open_on, i); break;
    case CommandGroup::RestLeft: toggle_rest_item(settings.rest_left, static_cast<RestItem>(i)); break;
    case CommandGroup::RestRight: toggle_rest_item(settings.rest_right, static_cast<RestItem>(i)); break;
    case CommandGroup::Clock: set_row(settings.clock, i); break;
    case CommandGroup::Lang: set_row(settings.lang, i); break;
    case CommandGroup::Calendar: set_row(settings.calendar, i); break;
    case CommandGroup::WaterGoal: set_row(settings.water_goal, i); break;
    case CommandGroup::WaterRemind: set_row(settings.water_remind, i); break;
    case CommandGroup::ClaudeWarn: set_row(settings.claude_warn, i); break;
    case CommandGroup::Theme: set_row(settings.theme, i); break;
    case CommandGroup::ClipKeep: set_row(settings.clip_keep, i); break;
    case CommandGroup::SoundPack: set_row(settings.sound_pack, i); break;
    case CommandGroup::SoundVolume: set_row(settings.sound_volume, i); break;
    case CommandGroup::PageToggle:
        return toggle_page_command(settings, i) ? Afterwards::SaveAndRedraw : Afterwards::Nothing;
    case CommandGroup::Monitor:
    case CommandGroup::NotifyAppMute: return std::nullopt;
    }
    return Afterwards::SaveAndRedraw;
}

void follow_lyrics_command(std::optional<uint64_t>& last_asked, const DecodedCommand& command) {
    if (command.kind == DecodedCommand::Kind::Single && command.single == Command::ToggleLyricsOnline)
        last_asked.reset();
}

bool toggle_page_command(Settings& settings, uint32_t index) {
    if (index >= PAGE_KIND_COUNT) return false;
    std::string_view name = PAGE_OFF_NAMES[index];
    bool off = list_contains(settings.pages_off, name);
    size_t others = count_enabled_pages(settings.pages_off, index, 0, PAGE_KIND_COUNT);
    if (!off && others == 0) return false;
    toggle_page_off(settings, name, !off);
    return true;
}

} // namespace orlu

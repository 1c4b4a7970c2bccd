#pragma once
// The pages of the open island: the ten kinds and their table, which of them are visible
// (the "pages_off" setting, the Codex page's standing, pages forced in by what is
// happening), and the page strip's cells.
// Pure; any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/i18n.h"

namespace orlu {

enum class PageKind : uint8_t { Music, Home, Calendar, Ask, ClaudeCode, Codex, Focus, Water, Shelf, Todo };
inline constexpr size_t PAGE_KIND_COUNT = 10;

struct PageInfo {
    std::string_view icon; // a Segoe Fluent Icons code point (UTF-8), an icon-map name, or empty
    std::string_view en;
    uint64_t kind; // the row's index
    std::string_view fa;

    constexpr TextPair title() const { return TextPair{en, fa}; }
};

inline constexpr std::array<PageInfo, PAGE_KIND_COUNT> PAGE_TABLE{{
    {"\uE8D6", "Music", 0, "موزیک"},
    {"i-home", "Home", 1, "خانه"},
    {"\uE787", "Calendar", 2, "تقویم"},
    {"\uE721", "Ask", 3, "بپرس"},
    {"", "Claude Code", 4, "Claude Code"},
    {"\uE756", "Codex", 5, "Codex"},
    {"\uE916", "Focus timer", 6, "تایمر تمرکز"},
    {"\uEB42", "Water", 7, "آب"},
    {"\uE8B7", "Shelf", 8, "قفسهٔ فایل"},
    {"\uE9D5", "To-do", 9, "کارها"},
}};

// The names "pages_off" uses, indexed by kind.
inline constexpr std::array<std::string_view, PAGE_KIND_COUNT> PAGE_OFF_NAMES{
    "music", "home", "calendar", "ask", "claude", "codex", "focus", "water", "shelf", "todo",
};

constexpr std::string_view page_off_name(PageKind kind) { return PAGE_OFF_NAMES[static_cast<size_t>(kind)]; }
constexpr const PageInfo& page_info(PageKind kind) { return PAGE_TABLE[static_cast<size_t>(kind)]; }

enum class CodexPage : uint8_t { OnlyWhenForced, Allowed };

// The visible kinds in display order. A forced kind is listed whatever "pages_off" says;
// Codex is listed only when forced unless `codex` allows it; nothing left gives Home alone.
std::vector<PageKind> visible_pages(std::string_view pages_off, CodexPage codex, std::span<const PageKind> forced);

// The rows first..last-1 of the page table that "pages_off" leaves on, not counting `skip`
// and never counting Codex.
size_t count_enabled_pages(std::string_view pages_off, size_t skip, size_t first, size_t last);

// The current kind of a page list at an index that may lie past its end (clamped);
// Music for an empty list.
PageKind page_kind_at(std::span<const PageKind> pages, size_t index);

// 0 for Claude Code, 1 for Codex, 2 for any other page.
uint8_t agent_of_page(PageKind kind);

// The direction a page change slides: +1 when `to` lies at most half the list forward of
// `from` (counting round the end), else -1.
int page_slide_direction(size_t from, size_t to, size_t count);

} // namespace orlu

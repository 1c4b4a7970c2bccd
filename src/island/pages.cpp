#include "island/pages.h"

#include <algorithm>

#include "core/settings.h"

namespace orlu {

std::vector<PageKind> visible_pages(std::string_view pages_off, CodexPage codex, std::span<const PageKind> forced) {
    std::vector<PageKind> pages;
    for (size_t row = 0; row < PAGE_KIND_COUNT; ++row) {
        auto kind = static_cast<PageKind>(row);
        bool is_forced = std::find(forced.begin(), forced.end(), kind) != forced.end();
        bool switched_on = !list_contains(pages_off, page_off_name(kind));
        if (kind == PageKind::Codex && codex == CodexPage::OnlyWhenForced) switched_on = false;
        if (is_forced || switched_on) pages.push_back(kind);
    }
    if (pages.empty()) pages.push_back(PageKind::Home);
    return pages;
}

size_t count_enabled_pages(std::string_view pages_off, size_t skip, size_t first, size_t last) {
    size_t count = 0;
    for (size_t row = first; row < last && row < PAGE_KIND_COUNT; ++row) {
        if (row == skip || row == static_cast<size_t>(PageKind::Codex)) continue;
        if (!list_contains(pages_off, PAGE_OFF_NAMES[row])) ++count;
    }
    return count;
}

PageKind page_kind_at(std::span<const PageKind> pages, size_t index) {
    if (pages.empty()) return PageKind::Music;
    return pages[std::min(index, pages.size() - 1)];
}

uint8_t agent_of_page(PageKind kind) {
    switch (kind) {
    case PageKind::ClaudeCode: return 0;
    case PageKind::Codex: return 1;
    default: return 2;
    }
}

int page_slide_direction(size_t from, size_t to, size_t count) {
    if (count == 0) return 1;
    size_t forward = (to % count + count - from % count) % count;
    return forward <= count / 2 ? 1 : -1;
}

} // namespace orlu

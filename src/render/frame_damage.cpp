#include "render/frame_damage.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orlu {
namespace {

bool empty(const PixelRect& box) { return box.right <= box.left || box.bottom <= box.top; }

PixelRect join(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PixelRect clip(const PixelRect& box, const PixelRect& within) {
    return {std::max(box.left, within.left), std::max(box.top, within.top), std::min(box.right, within.right),
            std::min(box.bottom, within.bottom)};
}

// The area a join adds beyond the two boxes (their overlap counted once).
int64_t join_cost(const PixelRect& a, const PixelRect& b) {
    PixelRect overlap = clip(a, b);
    int64_t shared = empty(overlap) ? 0 : box_area(overlap);
    return box_area(join(a, b)) - box_area(a) - box_area(b) + shared;
}

// Marks the commands of `a` and `b` that a shortest edit script (inserts and deletes) leaves
// unmatched: the edit distance by dynamic programming within a band of `max_edits` around
// the diagonal, then one path back. False when the distance is larger than `max_edits`.
bool mark_unmatched(std::span<const DrawKey> a, std::span<const DrawKey> b, size_t max_edits,
                    std::vector<bool>& a_unmatched, std::vector<bool>& b_unmatched) {
    const auto n = static_cast<int64_t>(a.size()), m = static_cast<int64_t>(b.size());
    const auto band = static_cast<int64_t>(max_edits);
    if (std::abs(n - m) > band) return false;
    const int64_t width = 2 * band + 1;
    constexpr int64_t FAR = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> cost(static_cast<size_t>((n + 1) * width), static_cast<int32_t>(FAR));
    auto in_band = [&](int64_t i, int64_t j) { return j >= 0 && j <= m && j - i >= -band && j - i <= band; };
    auto cell = [&](int64_t i, int64_t j) -> int32_t& { return cost[static_cast<size_t>(i * width + (j - i + band))]; };
    auto get = [&](int64_t i, int64_t j) -> int64_t { return in_band(i, j) ? cell(i, j) : FAR; };
    for (int64_t i = 0; i <= n; ++i)
        for (int64_t j = std::max<int64_t>(0, i - band); j <= std::min(m, i + band); ++j) {
            int64_t best;
            if (i == 0) best = j;
            else if (j == 0) best = i;
            else if (a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 1)]) best = get(i - 1, j - 1);
            else best = 1 + std::min(get(i - 1, j), get(i, j - 1));
            cell(i, j) = static_cast<int32_t>(std::min(best, FAR));
        }
    if (get(n, m) > band) return false;
    for (int64_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 1)] &&
            get(i, j) == get(i - 1, j - 1)) {
            --i, --j;
        } else if (i > 0 && get(i, j) == get(i - 1, j) + 1) {
            a_unmatched[static_cast<size_t>(--i)] = true;
        } else {
            b_unmatched[static_cast<size_t>(--j)] = true;
        }
    }
    return true;
}

} // namespace

std::array<PixelRect, 4> parts_around(const PixelRect& outer, const PixelRect& inner) {
    return {{{outer.left, outer.top, outer.right, inner.top},
             {outer.left, inner.bottom, outer.right, outer.bottom},
             {outer.left, inner.top, inner.left, inner.bottom},
             {inner.right, inner.top, outer.right, inner.bottom}}};
}

int64_t box_area(const PixelRect& box) {
    if (empty(box)) return 0;
    return static_cast<int64_t>(box.right - box.left) * static_cast<int64_t>(box.bottom - box.top);
}

bool boxes_meet(const PixelRect& a, const PixelRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

PixelRect union_box(std::span<const PixelRect> boxes) {
    PixelRect all{};
    bool first = true;
    for (const PixelRect& box : boxes) {
        if (empty(box)) continue;
        all = first ? box : join(all, box);
        first = false;
    }
    return all;
}

std::optional<std::vector<PixelRect>> changed_boxes(std::span<const DrawKey> before, std::span<const DrawKey> after,
                                                    size_t max_edits) {
    // The common head and tail need no search.
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    std::span<const DrawKey> a = before.subspan(head, before.size() - head - tail);
    std::span<const DrawKey> b = after.subspan(head, after.size() - head - tail);

    std::vector<bool> a_unmatched(a.size(), false), b_unmatched(b.size(), false);
    if (!mark_unmatched(a, b, max_edits, a_unmatched, b_unmatched)) return std::nullopt;
    std::vector<PixelRect> boxes;
    for (size_t i = 0; i < a.size(); ++i)
        if (a_unmatched[i]) boxes.push_back(a[i].bounds);
    for (size_t j = 0; j < b.size(); ++j)
        if (b_unmatched[j]) boxes.push_back(b[j].bounds);
    return boxes;
}

std::vector<PixelRect> merge_boxes(std::vector<PixelRect> boxes, const PixelRect& within, size_t max_boxes,
                                   int64_t slack) {
    std::vector<PixelRect> merged;
    for (const PixelRect& box : boxes) {
        PixelRect inside = clip(box, within);
        if (!empty(inside)) merged.push_back(inside);
    }
    // Many small changes (a frame where much moved) become one box at once.
    constexpr size_t MANY = 64;
    if (merged.size() > MANY) return {union_box(merged)};
    max_boxes = std::max<size_t>(max_boxes, 1);
    while (merged.size() > 1) {
        size_t best_i = 0, best_j = 1;
        int64_t best_cost = std::numeric_limits<int64_t>::max();
        bool meeting = false;
        for (size_t i = 0; i < merged.size() && !meeting; ++i)
            for (size_t j = i + 1; j < merged.size(); ++j) {
                if (boxes_meet(merged[i], merged[j])) {
                    best_i = i, best_j = j, meeting = true;
                    break;
                }
                int64_t cost = join_cost(merged[i], merged[j]);
                if (cost < best_cost) best_i = i, best_j = j, best_cost = cost;
            }
        if (!meeting && merged.size() <= max_boxes && best_cost > slack) break;
        merged[best_i] = join(merged[best_i], merged[best_j]);
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(best_j));
    }
    return merged;
}

} // namespace orlu

#include "render/frame_damage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orlu {
namespace {

// Command i of a list: a 10-pixel box in a row, its hash the box's number.
DrawKey command(int i, uint64_t hash) { return {{10 * i, 0, 10 * i + 10, 10}, hash}; }

std::vector<DrawKey> row(int count) {
    std::vector<DrawKey> list;
    for (int i = 0; i < count; ++i) list.push_back(command(i, static_cast<uint64_t>(i)));
    return list;
}

std::vector<PixelRect> sorted(std::vector<PixelRect> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const PixelRect& a, const PixelRect& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    });
    return boxes;
}

TEST(FrameDamage, OnlyTheCommandsThatChangedAreDamage) {
    std::vector<DrawKey> before = row(40);
    struct Case {
        const char* name;
        std::vector<DrawKey> after;
        std::vector<PixelRect> damage;
    };
    std::vector<DrawKey> recoloured = before;
    recoloured[7].hash = 700;
    std::vector<DrawKey> moved = before;
    moved[20].bounds = {205, 3, 215, 13};
    std::vector<DrawKey> inserted = before;
    inserted.insert(inserted.begin() + 12, DrawKey{{500, 40, 502, 56}, 9999}); // a caret appears
    std::vector<DrawKey> deleted;
    for (size_t i = 0; i < before.size(); ++i)
        if (i != 30) deleted.push_back(before[i]);
    std::vector<DrawKey> both = before;
    both[3].hash = 300;
    both.insert(both.begin() + 35, DrawKey{{0, 90, 4, 94}, 4242});
    const Case cases[] = {
        {"the same frame", before, {}},
        {"one command drawn otherwise", recoloured, {{70, 0, 80, 10}, {70, 0, 80, 10}}},
        {"one command moved", moved, {{200, 0, 210, 10}, {205, 3, 215, 13}}},
        {"a command added between others", inserted, {{500, 40, 502, 56}}},
        {"a command gone", deleted, {{300, 0, 310, 10}}},
        {"a change and an addition far apart", both, {{0, 90, 4, 94}, {30, 0, 40, 10}, {30, 0, 40, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto damage = changed_boxes(before, c.after, 64);
        ASSERT_TRUE(damage.has_value());
        EXPECT_EQ(sorted(*damage), sorted(c.damage));
    }
}

TEST(FrameDamage, AFrameUnlikeTheLastNeedsAWholeRedraw) {
    std::vector<DrawKey> before = row(30);
    std::vector<DrawKey> after = row(30);
    for (DrawKey& key : after) key.hash += 1000; // every command differs
    EXPECT_FALSE(changed_boxes(before, after, 16).has_value());
    EXPECT_TRUE(changed_boxes(before, after, 60).has_value());
    EXPECT_EQ(changed_boxes({}, row(3), 16)->size(), 3u); // the first frame: all of it
}

TEST(FrameDamage, BoxesJoinWhenTheyMeetOrAreTooMany) {
    const PixelRect window{0, 0, 400, 200};
    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
        size_t max_boxes;
        int64_t slack;
        std::vector<PixelRect> merged;
    };
    const Case cases[] = {
        {"apart, each kept", {{10, 10, 20, 20}, {300, 150, 320, 170}}, 4, 0, {{10, 10, 20, 20}, {300, 150, 320, 170}}},
        {"overlapping, joined", {{10, 10, 30, 30}, {20, 20, 40, 40}}, 4, 0, {{10, 10, 40, 40}}},
        {"touching, joined", {{10, 10, 20, 20}, {20, 10, 30, 20}}, 4, 0, {{10, 10, 30, 20}}},
        {"a join of little waste", {{10, 10, 20, 20}, {22, 10, 32, 20}}, 4, 40, {{10, 10, 32, 20}}},
        {"too many: the closest pair joined",
         {{0, 0, 10, 10}, {12, 0, 22, 10}, {200, 100, 210, 110}},
         2,
         0,
         {{0, 0, 22, 10}, {200, 100, 210, 110}}},
        {"clipped to the window, empty dropped", {{390, 190, 420, 220}, {500, 0, 510, 10}}, 4, 0, {{390, 190, 400, 200}}},
        {"a join that covers a third box takes it in",
         {{0, 0, 10, 10}, {90, 0, 100, 10}, {40, 2, 50, 8}},
         1,
         0,
         {{0, 0, 100, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sorted(merge_boxes(c.boxes, window, c.max_boxes, c.slack)), sorted(c.merged));
    }
}

TEST(FrameDamage, ThePartsAroundABoxTileTheRestOfItsOuterBox) {
    const PixelRect outer{10, 0, 110, 60};
    const PixelRect inners[] = {{30, 10, 90, 40}, {30, 0, 90, 40}, {10, 20, 110, 30}, outer};
    for (const PixelRect& inner : inners) {
        SCOPED_TRACE(testing::Message() << inner.left << "," << inner.top << " " << inner.right << "," << inner.bottom);
        // Every pixel of the outer box lies in exactly one of the inner box and its parts.
        auto parts = parts_around(outer, inner);
        for (int32_t y = outer.top; y < outer.bottom; ++y)
            for (int32_t x = outer.left; x < outer.right; ++x) {
                auto in = [&](const PixelRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
                int count = in(inner) ? 1 : 0;
                for (const PixelRect& part : parts)
                    if (box_area(part) > 0 && in(part)) ++count;
                ASSERT_EQ(count, 1) << x << "," << y;
            }
    }
}

} // namespace
} // namespace orlu

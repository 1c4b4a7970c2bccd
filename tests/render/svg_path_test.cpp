/*
 * Tests the path from SVG path text to drawable curves. read_svg_path turns text into segments
 * with absolute coordinates, arc_to_beziers turns an arc between two points into cubics, and
 * ellipse_arc_beziers does so from a centre and angles. Curves hold no start point, so sample is
 * given one and evaluates them in order, letting the tests measure distances to the true circle.
 * The last test sends the whole icon table through the reader and the arc conversion to check that
 * it stays in its grid. Coordinates have y pointing down.
 */
#include "render/svg_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "render/icon_table.h"

namespace orlu {
namespace {

using K = SegmentKind;

PathSegment begin(float x, float y) { return {.kind = K::BeginFigure, .to = {x, y}}; }
PathSegment line(float x, float y) { return {.kind = K::Line, .to = {x, y}}; }
// The end builders leave the point at its default, and the comparison below reads it for end
// segments too, so the reader must not store the pen position there.
PathSegment end_open() { return {.kind = K::EndOpen}; }
PathSegment end_closed() { return {.kind = K::EndClosed}; }
PathSegment arc(float rx, float ry, bool large, bool clockwise, float x, float y) {
    return {.kind = K::Arc, .to = {x, y}, .arc = {.rx = rx, .ry = ry, .large_arc = large, .clockwise = clockwise}};
}
PathSegment cubic(PathPoint c1, PathPoint c2, PathPoint to) { return {.kind = K::Cubic, .to = to, .c1 = c1, .c2 = c2}; }

struct PathCase {
    const char* name;
    const char* data;
    std::vector<PathSegment> expected;
};

TEST(SvgPath, ReadsSegments) {
    // Expected points are absolute even where the text is relative. In "a1 1 0 0 0 1.5.86" the
    // second point splits 1.5 from .86, and from the pen at (7, 19.5) the arc ends at (8.5,
    // 20.36). A smooth cubic mirrors the previous second control point about the pen: (2, 1) about
    // (3, 3) gives (4, 5). After any other segment the pen itself serves as the first control
    // point. An open figure gets its EndOpen before the next move begins another one.
    const PathCase cases[] = {
        {"large arc swept anticlockwise", "M3 12a9 9 0 1 0 9-9", {begin(3, 12), arc(9, 9, true, false, 12, 3), end_open()}},
        {"implicit repeats of a relative line", "M3 17l2 2 4-4", {begin(3, 17), line(5, 19), line(9, 15), end_open()}},
        {"numbers after a move are lines; relative moves add up", "m1 1 2 2m3 0 1 1",
         {begin(1, 1), line(3, 3), end_open(), begin(6, 3), line(7, 4), end_open()}},
        {"a second point starts the next number", "M7 4.5v15a1 1 0 0 0 1.5.86",
         {begin(7, 4.5f), line(7, 19.5f), arc(1, 1, false, false, 8.5f, 20.36f), end_open()}},
        {"a dot", "M12 20h.01", {begin(12, 20), line(12.01f, 20), end_open()}},
        {"close returns the pen to the start", "M6 4h4v16H6zM14 4h4",
         {begin(6, 4), line(10, 4), line(10, 20), line(6, 20), end_closed(), begin(14, 4), line(18, 4), end_open()}},
        {"a drawing command after close starts at the subpath start", "M1 1L5 1zl2 0",
         {begin(1, 1), line(5, 1), end_closed(), begin(1, 1), line(3, 1), end_open()}},
        {"a short command ends the path", "M1 1L2 2L3", {begin(1, 1), line(2, 2), end_open()}},
        {"a command letter before the numbers are complete ends it", "M1 1L2M5 5", {begin(1, 1), end_open()}},
        {"unknown commands skip their numbers", "M1 1T5 5 6 6L2 2", {begin(1, 1), line(2, 2), end_open()}},
        {"lone signs and points are dropped; exponents read", "M1e1,2 - . L3E-1 4",
         {begin(10, 2), line(0.3f, 4), end_open()}},
        {"smooth cubic reflects the last control point", "M0 0C1 0 2 1 3 3S5 6 6 6",
         {begin(0, 0), cubic({1, 0}, {2, 1}, {3, 3}), cubic({4, 5}, {5, 6}, {6, 6}), end_open()}},
        {"smooth cubic after a line starts at the pen", "M0 0L1 1S2 2 3 3",
         {begin(0, 0), line(1, 1), cubic({1, 1}, {2, 2}, {3, 3}), end_open()}},
        {"relative horizontal and vertical lines", "M2 2h3v-1H0V9", {begin(2, 2), line(5, 2), line(5, 1), line(0, 1), line(0, 9), end_open()}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathSegment> got = read_svg_path(c.data);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].kind, c.expected[i].kind);
            // Decimal input and added relative offsets round in float, so end points get a small
            // tolerance.
            EXPECT_NEAR(got[i].to.x, c.expected[i].to.x, 1e-5);
            EXPECT_NEAR(got[i].to.y, c.expected[i].to.y, 1e-5);
            // Control points and arc data are compared only for the kinds that use them. The cases
            // give them values that float holds without rounding error, so equality works.
            if (got[i].kind == K::Cubic) {
                EXPECT_EQ(got[i].c1, c.expected[i].c1);
                EXPECT_EQ(got[i].c2, c.expected[i].c2);
            }
            if (got[i].kind == K::Arc) {
                EXPECT_EQ(got[i].arc, c.expected[i].arc);
            }
        }
    }
}

// Numbers after a close-path with no new command used to repeat the close for ever.
TEST(SvgPath, NumbersAfterCloseAreSkipped) {
    // The 5, 6 and 7 have no command to belong to. L then opens a new figure at the start of the
    // closed one, (1, 1), which makes its line to (2, 2) the fifth segment, index 4.
    std::vector<PathSegment> got = read_svg_path("M1 1L4 1z 5 6 7L2 2");
    std::vector<K> kinds;
    for (const PathSegment& s : got) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::BeginFigure, K::Line, K::EndClosed, K::BeginFigure, K::Line, K::EndOpen}));
    EXPECT_EQ(got[4].to, (PathPoint{2, 2}));
}

// Points along the curves, ends included.
std::vector<PathPoint> sample(PathPoint from, const std::vector<CubicBezier>& curves) {
    std::vector<PathPoint> points;
    // Each curve starts where the one before it ended. An empty list gives no points at all, not
    // even the starting one.
    PathPoint p0 = from;
    for (const CubicBezier& c : curves) {
        // Evaluates the cubic Bernstein form at 17 values of t. Both 0 and 1 are included, so a
        // joint between two curves appears twice.
        for (int i = 0; i <= 16; ++i) {
            float t = static_cast<float>(i) / 16, u = 1 - t;
            points.push_back({u * u * u * p0.x + 3 * u * u * t * c.c1.x + 3 * u * t * t * c.c2.x + t * t * t * c.to.x,
                              u * u * u * p0.y + 3 * u * u * t * c.c1.y + 3 * u * t * t * c.c2.y + t * t * t * c.to.y});
        }
        p0 = c.to;
    }
    return points;
}

TEST(ArcToBeziers, LargeAnticlockwiseArcFollowsTheTrueCircle) {
    // From (3, 12) to (12, 3) the long way round, anticlockwise on screen: the circle of
    // radius 9 about (12, 12), through its bottom and right-hand points.
    PathPoint from{3, 12};
    auto curves = arc_to_beziers(from, {12, 3}, {.rx = 9, .ry = 9, .large_arc = true, .clockwise = false});
    // The long way round is 270 degrees, one cubic for each quarter turn.
    ASSERT_EQ(curves.size(), 3u);
    // Exact on purpose: the last curve must end on the given point itself, so that rounding in the
    // angles cannot leave a gap before the next segment.
    EXPECT_EQ(curves.back().to, (PathPoint{12, 3}));
    bool passed_bottom = false, passed_right = false;
    for (PathPoint p : sample(from, curves)) {
        EXPECT_NEAR(std::hypot(p.x - 12, p.y - 12), 9, 0.01);
        // The distance check alone would also accept the short arc about the same centre. Both
        // ends lie on the border of the excluded quarter, hence 11.9 instead of 12.
        EXPECT_FALSE(p.x < 11.9f && p.y < 11.9f) << p.x << "," << p.y; // never through the top-left quarter
        passed_bottom |= std::fabs(p.x - 12) < 0.3f && p.y > 20.9f;
        passed_right |= p.x > 20.9f && std::fabs(p.y - 12) < 0.3f;
    }
    EXPECT_TRUE(passed_bottom);
    EXPECT_TRUE(passed_right);
}

TEST(ArcToBeziers, SweepFlagsPickTheCentre) {
    struct Case {
        bool large, clockwise;
        PathPoint centre;
    };
    // A quarter circle of radius 3 from (0, 3) to (3, 0) has two possible centres; the two
    // flags choose one of them.
    const Case cases[] = {
        {false, true, {3, 3}},
        {false, false, {0, 0}},
        {true, true, {0, 0}},
        {true, false, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.large << c.clockwise);
        PathPoint from{0, 3};
        auto curves = arc_to_beziers(from, {3, 0}, {.rx = 3, .ry = 3, .large_arc = c.large, .clockwise = c.clockwise});
        // Equal flags give the centre (0, 0) and different flags give (3, 3). Between its ends an
        // arc keeps a distance of 3 from only one of them, so the distance identifies the centre.
        for (PathPoint p : sample(from, curves)) EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), 3, 0.005);
    }
}

TEST(ArcToBeziers, RadiiTooSmallAreScaledUpAndZeroRadiusIsALine) {
    PathPoint from{0, 0};
    // The ends are 10 apart, too far for radius 1. The radii grow just enough to reach, to 5,
    // which leaves a half circle about (5, 0).
    auto curves = arc_to_beziers(from, {10, 0}, {.rx = 1, .ry = 1, .clockwise = true});
    for (PathPoint p : sample(from, curves)) EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5, 0.01);
    for (PathPoint p : sample(from, curves)) EXPECT_LE(p.y, 0.001f); // clockwise from left to right goes over the top

    auto straight = arc_to_beziers(from, {4, 2}, {.rx = 0, .ry = 3});
    for (PathPoint p : sample(from, straight)) EXPECT_NEAR(p.y, p.x / 2, 1e-5);
    // An arc that ends where it starts draws nothing, so callers have to expect an empty list. A
    // full circle therefore needs the centre form below.
    EXPECT_TRUE(arc_to_beziers(from, from, {.rx = 2, .ry = 2}).empty());
}

TEST(ArcToBeziers, CentreFormCoversFullAndPartialRings) {
    const float PI = std::numbers::pi_v<float>;
    // The last two arguments are the start angle and the sweep. With y pointing down, -PI / 2 is
    // the top, (10, 10 - 6), and a positive sweep runs clockwise.
    auto ring = ellipse_arc_beziers(10, 10, 6, 6, 0, -PI / 2, 2 * PI);
    EXPECT_EQ(ring.size(), 4u);
    PathPoint top{10, 4};
    auto points = sample(top, ring);
    for (PathPoint p : points) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 6, 0.01);
    // In this form the end point is computed from an angle, so it is compared with a tolerance and
    // not exactly.
    EXPECT_NEAR(ring.back().to.x, 10, 1e-4);
    EXPECT_NEAR(ring.back().to.y, 4, 1e-4);
    // A quarter turn clockwise from the top ends on the right.
    auto quarter = ellipse_arc_beziers(10, 10, 6, 6, 0, -PI / 2, PI / 2);
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_NEAR(quarter[0].to.x, 16, 1e-4);
    EXPECT_NEAR(quarter[0].to.y, 10, 1e-4);
    EXPECT_TRUE(ellipse_arc_beziers(0, 0, 1, 1, 0, 0, 0).empty());
}

TEST(IconTable, EveryIconReadsIntoItsGrid) {
    std::set<std::string_view> keys;
    for (const IconEntry& icon : ICON_TABLE) {
        SCOPED_TRACE(icon.key);
        EXPECT_TRUE(keys.insert(icon.key).second) << "duplicate key";
        ASSERT_FALSE(icon.paths.empty());
        for (const IconPath& path : icon.paths) {
            std::vector<PathSegment> segments = read_svg_path(path.data);
            // The shortest useful path has three segments: a begin, one drawn segment and an end.
            ASSERT_GE(segments.size(), 3u) << path.data;
            EXPECT_EQ(segments.front().kind, K::BeginFigure);
            PathPoint pen{};
            for (const PathSegment& s : segments) {
                // End segments carry no point. The pen needs no reset here, since the next figure
                // opens with a BeginFigure that sets it.
                if (s.kind == K::EndOpen || s.kind == K::EndClosed) continue;
                std::vector<PathPoint> points{s.to};
                // An arc can bulge out of the 24 × 24 grid although both its ends lie inside, so
                // it is sampled along its length. It needs the pen from before this segment, which
                // is why the pen moves only after the checks.
                if (s.kind == K::Arc) points = sample(pen, arc_to_beziers(pen, s.to, s.arc));
                for (PathPoint p : points) {
                    EXPECT_GE(p.x, 0.0f) << path.data;
                    EXPECT_LE(p.x, 24.0f) << path.data;
                    EXPECT_GE(p.y, 0.0f) << path.data;
                    EXPECT_LE(p.y, 24.0f) << path.data;
                }
                pen = s.to;
            }
        }
    }
    // Fixes two positions in the table, so an entry inserted or moved ahead of index 39 shows up
    // here.
    EXPECT_EQ(ICON_TABLE[39].key, "i-wifi");
    EXPECT_EQ(ICON_TABLE[0].key, "\xEE\xA3\x96"); // U+E8D6 as UTF-8
}

} // namespace
} // namespace orlu

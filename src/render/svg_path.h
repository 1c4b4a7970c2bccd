#pragma once
// A reader for SVG path data, as the icon table writes it, into a list of drawing
// segments; and the one helper that turns arcs into cubic Béziers. Portable: the Direct2D
// side replays the segments into a geometry sink.
//
// Wine's Direct2D ignores ID2D1GeometrySink::AddArc, so every arc on the island — icon
// arcs and the rings of draw_arc alike — is drawn as Béziers from arc_to_beziers (the same
// look on Windows).
#include <cstdint>
#include <string_view>
#include <vector>

namespace orlu {

struct PathPoint {
    float x = 0;
    float y = 0;
    bool operator==(const PathPoint&) const = default;
};

enum class SegmentKind : uint8_t {
    BeginFigure, // to: the figure's start; figures are always filled figures
    Line,        // to
    Cubic,       // c1, c2, to
    Quadratic,   // c1, to
    Arc,         // arc parameters, to
    EndOpen,
    EndClosed,
};

struct ArcParameters {
    float rx = 0;
    float ry = 0;
    float rotation_degrees = 0;
    bool large_arc = false;
    bool clockwise = false; // on screen, y growing downwards
    bool operator==(const ArcParameters&) const = default;
};

struct PathSegment {
    SegmentKind kind = SegmentKind::Line;
    PathPoint to{};
    PathPoint c1{};
    PathPoint c2{};
    ArcParameters arc{};
    bool operator==(const PathSegment&) const = default;
};

// Reads path data. Never fails: malformed numbers are dropped, unknown commands skip
// their numbers, and a command short of numbers ends the path there (what was read is
// kept). Every figure is ended (open or closed) in the result.
std::vector<PathSegment> read_svg_path(std::string_view data);

struct CubicBezier {
    PathPoint c1;
    PathPoint c2;
    PathPoint to;
};

// The arc of an ellipse with centre (cx, cy), radii (rx, ry) rotated by `rotation`
// radians, from angle `start` through `sweep` radians (positive = clockwise on screen),
// as cubic Béziers of at most a quarter turn each. The first curve starts at the point of
// angle `start`.
std::vector<CubicBezier> ellipse_arc_beziers(float cx, float cy, float rx, float ry, float rotation, float start,
                                             float sweep);

// An SVG endpoint arc from `from` to `to` as cubic Béziers. Radii too small to reach are
// scaled up as SVG does; a zero radius or equal end points give a straight line (one
// curve whose control points lie on it), or nothing when the points coincide.
std::vector<CubicBezier> arc_to_beziers(PathPoint from, PathPoint to, const ArcParameters& arc);

} // namespace orlu

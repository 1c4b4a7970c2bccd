// The draw list's geometry keys: the paths the hashing sink saw (kept for the thread, with
// their figures' hash, box and outline), what any other geometry's pixels depend on, where
// a geometry may touch, and whether a path's fill covers a box wholly. UI thread only.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "render/draw_list/keys_win.h"

namespace orlu::draw_list {

namespace {

// The paths the hashing sink saw on this thread, by geometry.
thread_local std::unordered_map<const ID2D1Geometry*, HashedPath> hashed_paths;

} // namespace

const HashedPath* hashed_path(const ID2D1Geometry* geometry) {
    auto found = hashed_paths.find(geometry);
    return found == hashed_paths.end() ? nullptr : &found->second;
}

void keep_hashed_path(HashedPath path) {
    const ID2D1Geometry* geometry = path.geometry.get();
    hashed_paths[geometry] = std::move(path);
}

void forget_hashed_paths() { hashed_paths.clear(); }

void drop_unheld_paths() {
    for (auto it = hashed_paths.begin(); it != hashed_paths.end();) {
        // AddRef and Release tell how many hold the geometry: 1 is this list alone.
        ID2D1Geometry* geometry = it->second.geometry.get();
        geometry->AddRef();
        it = geometry->Release() <= 1 ? hashed_paths.erase(it) : std::next(it);
    }
}

uint64_t geometry_key(ID2D1Geometry* geometry) {
    Hasher h;
    auto found = hashed_paths.find(geometry);
    if (found != hashed_paths.end()) {
        h.add(uint8_t{1});
        h.add(found->second.content);
        return h.value;
    }
    ComPtr<ID2D1Geometry> held;
    geometry->AddRef();
    held = ComPtr<ID2D1Geometry>::adopt(geometry);
    ComPtr<ID2D1RoundedRectangleGeometry> rounded;
    ComPtr<ID2D1EllipseGeometry> ellipse;
    ComPtr<ID2D1RectangleGeometry> rectangle;
    if (SUCCEEDED(held.query(rounded))) {
        D2D1_ROUNDED_RECT r{};
        rounded->GetRoundedRect(&r);
        h.add(uint8_t{2});
        h.add(r);
    } else if (SUCCEEDED(held.query(ellipse))) {
        D2D1_ELLIPSE e{};
        ellipse->GetEllipse(&e);
        h.add(uint8_t{3});
        h.add(e);
    } else if (SUCCEEDED(held.query(rectangle))) {
        D2D1_RECT_F r{};
        rectangle->GetRect(&r);
        h.add(uint8_t{4});
        h.add(r);
    } else {
        h.add(uint8_t{5});
        h.add(static_cast<const void*>(geometry));
    }
    return h.value;
}

// How far a stroke of width w reaches beyond the line it follows, in units of w / 2: round
// and bevel joins and caps stay within w / 2 (a square cap's corner within 1.5 w / 2); a
// miter join reaches its limit.
float stroke_reach(ID2D1StrokeStyle* style, bool sharp_corners) {
    if (!sharp_corners) return 1.5f;
    if (!style) return 10; // Direct2D's default: miter joins, limit 10
    D2D1_LINE_JOIN join = style->GetLineJoin();
    if (join == D2D1_LINE_JOIN_MITER || join == D2D1_LINE_JOIN_MITER_OR_BEVEL)
        return std::max(1.5f, style->GetMiterLimit());
    return 1.5f;
}

// A path built through the hashing sink is bounded by its own points: Wine's GetBounds
// gives no proper box for a hollow, open figure of Béziers (an arc), and a command is never
// dropped for that.
std::optional<D2D1_RECT_F> geometry_bounds(ID2D1Geometry* geometry) {
    if (const HashedPath* hashed = hashed_path(geometry)) return hashed->points;
    D2D1_RECT_F r{};
    D2D1_MATRIX_3X2_F none = identity();
    if (FAILED(geometry->GetBounds(&none, &r))) return std::nullopt;
    if (!(r.left <= r.right) || !(r.top <= r.bottom)) return std::nullopt;
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom))
        return std::nullopt;
    return r;
}

// Whether every pixel of `region` lies wholly inside the fill of `outline` drawn under the
// upright transform `m` at `scale` device pixels a unit: no piece of the outline comes
// into the region (a line or a Bézier stays within the box of its points), so every point
// of it is inside or every one is outside, and its centre is inside by the fill rule. The
// centre is tested against the outline flattened: points on a curve joined by chords stay
// within the same boxes, so the flattened outline winds round the centre as the curve does.
bool fill_covers_whole(const PathOutline& outline, const D2D1_MATRIX_3X2_F& m, float scale, const PixelRect& region) {
    if (outline.pieces.empty() || m._12 != 0 || m._21 != 0 || m._11 == 0 || m._22 == 0) return false;
    // A hair of slack against rounding: a piece that only nears the region counts as in it.
    constexpr float SLACK = 1.0f / 64;
    const float left = static_cast<float>(region.left) - SLACK, right = static_cast<float>(region.right) + SLACK;
    const float top = static_cast<float>(region.top) - SLACK, bottom = static_cast<float>(region.bottom) + SLACK;
    auto device_x = [&](float x) { return (x * m._11 + m._31) * scale; };
    auto device_y = [&](float y) { return (y * m._22 + m._32) * scale; };
    for (const PathOutline::Piece& piece : outline.pieces) {
        float xs[4] = {device_x(piece.from.x), device_x(piece.c1.x), device_x(piece.c2.x), device_x(piece.to.x)};
        float ys[4] = {device_y(piece.from.y), device_y(piece.c1.y), device_y(piece.c2.y), device_y(piece.to.y)};
        float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
        float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
        if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
        if (x1 >= left && x0 <= right && y1 >= top && y0 <= bottom) return false;
    }
    const float cx = ((left + right) / 2 / scale - m._31) / m._11;
    const float cy = ((top + bottom) / 2 / scale - m._32) / m._22;
    int winding = 0;
    auto cross = [&](D2D1_POINT_2F a, D2D1_POINT_2F b) {
        if ((a.y <= cy) == (b.y <= cy)) return;
        float x = a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x > cx) winding += b.y > a.y ? 1 : -1;
    };
    constexpr int CHORDS = 16;
    for (const PathOutline::Piece& piece : outline.pieces) {
        if (!piece.curve) {
            cross(piece.from, piece.to);
            continue;
        }
        D2D1_POINT_2F previous = piece.from;
        for (int i = 1; i <= CHORDS; ++i) {
            float t = static_cast<float>(i) / CHORDS, u = 1 - t;
            float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            D2D1_POINT_2F next = i == CHORDS ? piece.to
                                             : D2D1_POINT_2F{a * piece.from.x + b * piece.c1.x + c * piece.c2.x + d * piece.to.x,
                                                             a * piece.from.y + b * piece.c1.y + c * piece.c2.y + d * piece.to.y};
            cross(previous, next);
            previous = next;
        }
    }
    return outline.fill_mode == D2D1_FILL_MODE_WINDING ? winding != 0 : (winding & 1) != 0;
}

} // namespace orlu::draw_list

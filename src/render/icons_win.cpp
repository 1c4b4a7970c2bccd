// Vector icons: path data read once into Direct2D geometries, drawn scaled to any size.
// UI thread only.
#include <algorithm>

#include "platform/win_error.h"
#include "render/draw_win.h"
#include "render/svg_path.h"

namespace orlu {

void add_path_segments(ID2D1GeometrySink* sink, std::span<const PathSegment> segments) {
    PathPoint pen{};
    for (const PathSegment& s : segments) {
        switch (s.kind) {
        case SegmentKind::BeginFigure: sink->BeginFigure({s.to.x, s.to.y}, D2D1_FIGURE_BEGIN_FILLED); break;
        case SegmentKind::Line: sink->AddLine({s.to.x, s.to.y}); break;
        case SegmentKind::Cubic: sink->AddBezier({{s.c1.x, s.c1.y}, {s.c2.x, s.c2.y}, {s.to.x, s.to.y}}); break;
        case SegmentKind::Quadratic: sink->AddQuadraticBezier({{s.c1.x, s.c1.y}, {s.to.x, s.to.y}}); break;
        case SegmentKind::Arc:
            // Wine's Direct2D ignores AddArc, so arcs go through cubic Béziers.
            for (const CubicBezier& c : arc_to_beziers(pen, s.to, s.arc))
                sink->AddBezier({{c.c1.x, c.c1.y}, {c.c2.x, c.c2.y}, {c.to.x, c.to.y}});
            break;
        case SegmentKind::EndOpen: sink->EndFigure(D2D1_FIGURE_END_OPEN); break;
        case SegmentKind::EndClosed: sink->EndFigure(D2D1_FIGURE_END_CLOSED); break;
        }
        if (s.kind != SegmentKind::EndOpen && s.kind != SegmentKind::EndClosed) pen = s.to;
    }
}

namespace {

// The paths' segments read into one geometry, in order.
Result<ComPtr<ID2D1PathGeometry>> one_path(ID2D1Factory* factory, std::span<const IconPath> paths) {
    auto [path, open] = TRY(open_path(factory));
    for (const IconPath& part : paths) add_path_segments(open.get(), read_svg_path(part.data));
    TRY(check(open->Close()));
    return path;
}

} // namespace

Result<ComPtr<ID2D1PathGeometry>> parse_svg_path(ID2D1Factory* factory, std::string_view data) {
    const IconPath path{data, Fill::Stroked};
    return one_path(factory, {&path, 1});
}

// An icon whose paths are all stroked is kept as one path of all their figures, which one
// stroke draws: its strokes join as a glyph's outline does instead of blending over one
// another where they cross, and under Wine one drawing call costs less than one a path. An
// icon with a filled path keeps its paths apart, each filled and then stroked in order.
IconMap build_icon_map(ID2D1Factory* factory) {
    IconMap map;
    for (const IconEntry& entry : ICON_TABLE) {
        bool stroked = std::all_of(entry.paths.begin(), entry.paths.end(),
                                   [](const IconPath& path) { return path.fill == Fill::Stroked; });
        size_t group = stroked ? entry.paths.size() : 1; // the paths read into each geometry
        std::vector<IconGeometry> paths;
        bool ok = true;
        for (size_t i = 0; ok && i < entry.paths.size(); i += group) {
            auto geometry = one_path(factory, entry.paths.subspan(i, group));
            ok = geometry.is_ok();
            if (ok) paths.push_back({geometry.release_value(), entry.paths[i].fill});
        }
        if (ok) map.emplace(std::string(entry.key), std::move(paths));
    }
    return map;
}

void draw_vector_icon(DrawContext& ctx, const std::vector<IconGeometry>& paths, float x, float y, float size,
                      Colour colour) {
    float s = size / ICON_GRID;
    Affine local{s, 0, 0, s, x - 12 * s, y - 12 * s};
    ctx.apply_local(local);
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    for (const IconGeometry& path : paths) {
        if (path.fill == Fill::Filled) ctx.target->FillGeometry(path.geometry.get(), brush);
        ctx.target->DrawGeometry(path.geometry.get(), brush, 2, ctx.res->stroke_style.get());
    }
    ctx.restore_transform();
}

} // namespace orlu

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

Result<ComPtr<ID2D1PathGeometry>> parse_svg_path(ID2D1Factory* factory, std::string_view data) {
    auto [path, open] = TRY(open_path(factory));
    std::vector<PathSegment> segments = read_svg_path(data);
    add_path_segments(open.get(), segments);
    TRY(check(open->Close()));
    return path;
}

namespace {

// Every path of `paths` in one geometry, in order; none when a path cannot be read.
ComPtr<ID2D1PathGeometry> one_path(ID2D1Factory* factory, std::span<const IconPath> paths) {
    auto opened = open_path(factory);
    if (!opened) return {};
    OpenPath open = opened.release_value();
    for (const IconPath& part : paths) add_path_segments(open.sink.get(), read_svg_path(part.data));
    if (FAILED(open.sink->Close())) return {};
    return open.path;
}

} // namespace

IconMap build_icon_map(ID2D1Factory* factory) {
    IconMap map;
    for (const IconEntry& entry : ICON_TABLE) {
        VectorIcon icon;
        bool ok = true;
        for (const IconPath& path : entry.paths) {
            auto geometry = parse_svg_path(factory, path.data);
            if (!geometry) {
                ok = false;
                break;
            }
            icon.paths.push_back({geometry.release_value(), path.fill});
        }
        if (!ok) continue;
        bool stroked_only = std::all_of(icon.paths.begin(), icon.paths.end(),
                                        [](const IconGeometry& path) { return path.fill == Fill::Stroked; });
        if (stroked_only && icon.paths.size() > 1) icon.strokes = one_path(factory, entry.paths);
        map.emplace(std::string(entry.key), std::move(icon));
    }
    return map;
}

void draw_vector_icon(DrawContext& ctx, const VectorIcon& icon, float x, float y, float size, Colour colour) {
    float s = size / ICON_GRID;
    Affine local{s, 0, 0, s, x - 12 * s, y - 12 * s};
    ctx.apply_local(local);
    ID2D1SolidColorBrush* brush = ctx.solid(colour);
    if (icon.strokes) {
        ctx.target->DrawGeometry(icon.strokes.get(), brush, 2, ctx.res->stroke_style.get());
    } else {
        for (const IconGeometry& path : icon.paths) {
            if (path.fill == Fill::Filled) ctx.target->FillGeometry(path.geometry.get(), brush);
            ctx.target->DrawGeometry(path.geometry.get(), brush, 2, ctx.res->stroke_style.get());
        }
    }
    ctx.restore_transform();
}

} // namespace orlu

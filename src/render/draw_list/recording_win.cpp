// The draw list's recording: the frame a recorder is given, and the drawing calls the
// painters make, each kept as a command with the device pixels it may touch and the key
// of what decides them. UI thread only: whether the thread records now and how many
// recorders it has are the thread's own (below).
#include <algorithm>
#include <cmath>
#include <optional>

#include "render/draw_list/keys_win.h"

namespace orlu::draw_list {
namespace {

// Whether this thread is recording a list now (the hashing sink hashes a path's figures
// only then), and how many recorders it has: the last one to go takes the thread's caches
// of paths and glyph boxes with it.
thread_local bool recording = false;
// Counted per thread, so a recorder must be destroyed on the thread that built it, or the caches
// below would be dropped too early or not at all.
thread_local int live_recorders = 0;

} // namespace

bool recording_on_this_thread() { return recording; }

} // namespace orlu::draw_list

namespace orlu {

using namespace draw_list;

DrawRecorder::DrawRecorder()
    : frame_(std::make_unique<Frame>()), kept_(std::make_unique<Frame>()), state_(std::make_unique<State>()),
      layouts_(std::make_unique<Layouts>()) {
    // Pairs with the decrement in the destructor; the caches live as long as this count is above
    // zero.
    ++live_recorders;
}

DrawRecorder::~DrawRecorder() {
    // Ends a frame still open, so that the thread's recording flag goes back to what it was. The
    // frames, whose commands hold geometries and font faces, then go before the caches are
    // dropped.
    end_frame();
    frame_.reset();
    kept_.reset();
    layouts_.reset();
    if (--live_recorders == 0) {
        forget_hashed_paths();
        glyph_boxes().clear(); // the faces go with the fonts' owners, not at the thread's exit
    }
}

// Starts an empty list with fresh state: identity of clips, modes and stacks does not carry over
// from the last frame. The kept frame is left alone, so its keys can still be read while the new
// one is recorded.
void DrawRecorder::begin_frame(ID2D1RenderTarget* resources, IDWriteFactory* dwrite, float scale,
                               const PixelRect& surface) {
    resources_ = resources;
    dwrite_ = dwrite;
    scale_ = scale;
    frame_->clear();
    *state_ = State{};
    // Set after the reset above, which would wipe it.
    state_->surface = surface;
    layouts_->next_frame();
    drop_unheld_paths();
    // A list recorded while another is (a part of a frame kept apart) hands the hashing sink
    // back to the other when it ends.
    if (!in_frame_) outer_recording_ = recording;
    // The outer flag is saved just on the first begin. A second begin without end_frame would read
    // this recorder's own true, and end_frame would then leave the thread recording for good.
    in_frame_ = true;
    recording = true;
}

// Nested recordings must end innermost first. If A begins, then B, B has saved true and A false:
// B's end leaves the flag on for A, and A's end turns it off. A second call returns at once, which
// lets the destructor call this freely.
void DrawRecorder::end_frame() {
    if (!in_frame_) return;
    in_frame_ = false;
    recording = outer_recording_;
}

// A view into the frame's own list, not a copy: recording another drawing may move that storage,
// and begin_frame empties it.
std::span<const DrawKey> DrawRecorder::keys() const { return frame_->keys; }
std::span<const DrawKey> DrawRecorder::kept_keys() const { return kept_->keys; }

// Swaps the pointers instead of copying commands. The frame just recorded becomes the kept one,
// and the previously kept one is emptied to be recorded into next, so replay has nothing to draw
// until then.
void DrawRecorder::keep_frame() {
    std::swap(frame_, kept_);
    frame_->clear();
}

void DrawRecorder::forget_kept_frame() { kept_->clear(); }

// The device pixels a rectangle in the current transform's space covers, grown by
// `inflate` units before the transform, by one pixel for antialiasing, and clipped.
PixelRect DrawRecorder::box_of(const D2D1_RECT_F& local, float inflate) const {
    // Errs on the large side: bounds that are too big cost some drawing, while bounds that are too
    // small would leave pixels stale. At scale 1.5 under the identity, 10 to 20 becomes 15 to 30,
    // then 14 to 31 with the extra pixel.
    const D2D1_MATRIX_3X2_F& m = state_->transform;
    // Corners may arrive in either order, as with a line drawn leftwards, so they are sorted
    // before growing; growing unsorted ones would shrink the box.
    float l = std::min(local.left, local.right) - inflate, r = std::max(local.left, local.right) + inflate;
    float t = std::min(local.top, local.bottom) - inflate, b = std::max(local.top, local.bottom) + inflate;
    float xs[4], ys[4];
    const float cx[4] = {l, r, l, r}, cy[4] = {t, t, b, b};
    // All four corners are needed: under a rotation or skew, any of them may be the outermost.
    for (int i = 0; i < 4; ++i) {
        xs[i] = (cx[i] * m._11 + cy[i] * m._21 + m._31) * scale_;
        ys[i] = (cx[i] * m._12 + cy[i] * m._22 + m._32) * scale_;
    }
    float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    // With no usable number, the whole clip is the one answer sure to be large enough.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return clipped(state_->box());
    // Converting a float outside the integer's range is undefined, so the value is held to ten
    // million either way, which leaves room for the extra pixel too.
    auto to_pixel = [](float v) { return static_cast<int32_t>(std::fmax(std::fmin(v, 1e7f), -1e7f)); };
    return clipped({to_pixel(std::floor(x0)) - 1, to_pixel(std::floor(y0)) - 1, to_pixel(std::ceil(x1)) + 1,
                    to_pixel(std::ceil(y1)) + 1});
}

// Rectangles that do not meet come out inverted: 0 to 10 within 20 to 30 gives left 20 and right
// 10. record takes that as empty, so callers need no test of their own.
PixelRect DrawRecorder::clipped(PixelRect box) const {
    PixelRect within = state_->box();
    return {std::max(box.left, within.left), std::max(box.top, within.top), std::min(box.right, within.right),
            std::min(box.bottom, within.bottom)};
}

// The device pixels whose squares lie wholly inside a rectangle of the current transform's
// space and of the clips in force, less a pixel at each edge: none unless the transform
// keeps rectangles upright.
PixelRect DrawRecorder::inside_of(const D2D1_RECT_F& local) const {
    // The counterpart of box_of, erring on the small side: a pixel wrongly counted as whole would
    // let needed_in drop a drawing that still shows, while one wrongly left out costs just some
    // extra drawing.
    const D2D1_MATRIX_3X2_F& m = state_->transform;
    // A quarter turn is refused as well, though it keeps rectangles upright, since its
    // off-diagonal terms are not zero.
    if (m._12 != 0 || m._21 != 0) return {};
    float x0 = (local.left * m._11 + m._31) * scale_, x1 = (local.right * m._11 + m._31) * scale_;
    float y0 = (local.top * m._22 + m._32) * scale_, y1 = (local.bottom * m._22 + m._32) * scale_;
    // Here an unusable number gives nothing, where box_of gives the whole clip.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return {};
    auto to_pixel = [](float v) { return static_cast<int32_t>(std::fmax(std::fmin(v, 1e7f), -1e7f)); };
    // A pixel's width in from each edge, where antialiasing may leave a pixel not quite whole.
    PixelRect r{to_pixel(std::ceil(std::min(x0, x1))) + 1, to_pixel(std::ceil(std::min(y0, y1))) + 1,
                to_pixel(std::floor(std::max(x0, x1))) - 1, to_pixel(std::floor(std::max(y0, y1))) - 1};
    r = meet(r, state_->whole_box());
    // A rectangle narrower than the margins comes out inverted; it is returned as the plain empty
    // one.
    return is_empty(r) ? PixelRect{} : r;
}

namespace {

// How much a stroke of this width, under this transform, reaches out, in units before it.
float half_stroke(float width, float reach) { return std::fabs(width) / 2 * reach; }

// What the state adds to a key. The nesting key stands for all the clips and layers in force, so
// the same fill under another clip gets another key.
void hash_common(Hasher& h, const DrawRecorder::Command& c, uint64_t nest) {
    h.add(c.op);
    h.add(c.transform);
    h.add(c.antialias);
    h.add(c.text_antialias);
    h.add(static_cast<const void*>(c.rendering_params.get()));
    h.add(nest);
}

} // namespace

// Stamps the current state on the command, so later state changes do not reach it. A drawing also
// gets bounds and a key, or is dropped if its bounds are empty; pushes and pops are stored without
// either, whatever bounds are passed.
void DrawRecorder::record(Command&& command, PixelRect bounds) {
    command.transform = state_->transform;
    command.antialias = state_->antialias;
    command.text_antialias = state_->text_antialias;
    command.rendering_params = state_->rendering_params;
    if (draws(command.op)) {
        // A command that can touch no pixel draws nothing in either frame.
        if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return;
        command.bounds = bounds;
        Hasher h;
        hash_common(h, command, state_->nest());
        // Fields are hashed whatever the op, including those it leaves unset, so a new field that
        // can change pixels needs a steady default and a line here. Covers and outline stay out:
        // they just help needed_in choose what to draw.
        h.add(command.rect);
        h.add(command.source);
        h.add(command.has_rect);
        h.add(command.has_source);
        h.add(command.radius_x);
        h.add(command.radius_y);
        h.add(command.p0);
        h.add(command.p1);
        h.add(command.width);
        h.add(command.opacity);
        h.add(command.mode);
        h.add(command.measuring);
        h.add(command.colour);
        h.add(command.has_colour);
        h.add(command.content);
        hash_brush(h, command.brush);
        hash_brush(h, command.opacity_brush);
        h.add(static_cast<const void*>(command.style.get()));
        // Keyed through geometry_key and not by address, unlike the bitmap, stroke style, text
        // format and font face around it.
        if (command.geometry) h.add(geometry_key(command.geometry.get()));
        h.add(static_cast<const void*>(command.bitmap.get()));
        h.add(static_cast<const void*>(command.format.get()));
        if (!command.text.empty()) h.bytes(command.text.data(), command.text.size() * sizeof(wchar_t));
        h.add(static_cast<const void*>(command.face.get()));
        h.add(command.em);
        if (!command.glyphs.empty()) h.bytes(command.glyphs.data(), command.glyphs.size() * sizeof(UINT16));
        if (!command.advances.empty()) h.bytes(command.advances.data(), command.advances.size() * sizeof(FLOAT));
        if (!command.offsets.empty())
            h.bytes(command.offsets.data(), command.offsets.size() * sizeof(DWRITE_GLYPH_OFFSET));
        h.add(command.sideways);
        h.add(command.bidi);
        // Drawings alone are listed here, so an index into keys is not an index into commands.
        frame_->keys.push_back({bounds, h.value});
    }
    frame_->commands.push_back(std::move(command));
}

void DrawRecorder::DrawLine(D2D1_POINT_2F p0, D2D1_POINT_2F p1, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::Line;
    c.p0 = p0;
    c.p1 = p1;
    c.width = width;
    // Taken now because a painter may change the brush before the replay, which puts the captured
    // state back before drawing.
    c.brush = capture_brush(brush);
    c.style = hold(style);
    // The corner of a square cap lies about 1.414 half widths from the line's end, so 1.5 covers
    // it at any angle. A width of 4 grows the box by 3 units, where the corner reaches 2.83.
    PixelRect bounds = box_of({p0.x, p0.y, p1.x, p1.y}, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::DrawRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawRect;
    c.rect = *rect;
    c.has_rect = true;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = box_of(*rect, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillRectangle(const D2D1_RECT_F* rect, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillRect;
    c.rect = *rect;
    c.has_rect = true;
    c.brush = capture_brush(brush);
    // An opaque brush hides what earlier commands drew, so needed_in can skip them there. At scale
    // 1 with no clip in the way, 5.5 to 20.5 has bounds 4 to 22 but covers just 7 to 19. A brush
    // that lets anything through leaves the cover unset.
    if (opaque(c.brush))
        c.cover = inside_of({std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                             std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)});
    PixelRect bounds = box_of(*rect, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush, FLOAT width,
                                        ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawRounded;
    c.rect = rect->rect;
    c.has_rect = true;
    c.radius_x = rect->radiusX;
    c.radius_y = rect->radiusY;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    PixelRect bounds = box_of(rect->rect, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillRoundedRectangle(const D2D1_ROUNDED_RECT* rect, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillRounded;
    c.rect = rect->rect;
    c.has_rect = true;
    c.radius_x = rect->radiusX;
    c.radius_y = rect->radiusY;
    c.brush = capture_brush(brush);
    if (opaque(c.brush)) {
        // The larger of the two upright rectangles the corners leave whole.
        D2D1_RECT_F r{std::min(rect->rect.left, rect->rect.right), std::min(rect->rect.top, rect->rect.bottom),
                      std::max(rect->rect.left, rect->rect.right), std::max(rect->rect.top, rect->rect.bottom)};
        // A radius beyond half the side is cut to half, so the two rectangles below cannot turn
        // inside out.
        float rx = std::min(std::fabs(rect->radiusX), (r.right - r.left) / 2);
        float ry = std::min(std::fabs(rect->radiusY), (r.bottom - r.top) / 2);
        // Both rectangles are kept, together forming a cross that leaves out the four corners. For
        // 100 by 40 with radii of 10, one is 100 by 20 and the other 80 by 40. With a vertical
        // radius of 20 the first has no height and inside_of returns none.
        PixelRect wide = inside_of({r.left, r.top + ry, r.right, r.bottom - ry});
        PixelRect tall = inside_of({r.left + rx, r.top, r.right - rx, r.bottom});
        c.cover = wide;
        c.cover_across = tall;
    }
    PixelRect bounds = box_of(rect->rect, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    Command c;
    c.op = Op::DrawEllipse;
    c.p0 = ellipse->point;
    c.radius_x = ellipse->radiusX;
    c.radius_y = ellipse->radiusY;
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    // A negative radius swaps the sides, which box_of sorts again.
    D2D1_RECT_F box{ellipse->point.x - ellipse->radiusX, ellipse->point.y - ellipse->radiusY,
                    ellipse->point.x + ellipse->radiusX, ellipse->point.y + ellipse->radiusY};
    PixelRect bounds = box_of(box, half_stroke(width, 1.5f));
    record(std::move(c), bounds);
}

void DrawRecorder::FillEllipse(const D2D1_ELLIPSE* ellipse, ID2D1Brush* brush) {
    Command c;
    c.op = Op::FillEllipse;
    c.p0 = ellipse->point;
    c.radius_x = ellipse->radiusX;
    c.radius_y = ellipse->radiusY;
    c.brush = capture_brush(brush);
    if (opaque(c.brush)) {
        // Two rectangles inside the ellipse, with their corners on it at 30 and 60 degrees.
        const D2D1_POINT_2F p = ellipse->point;
        const float rx = std::fabs(ellipse->radiusX), ry = std::fabs(ellipse->radiusY);
        constexpr float LONG_SIDE = 0.8660254f, SHORT_SIDE = 0.5f;
        // The corners satisfy the ellipse's equation, as 0.75 + 0.25 = 1. Radii of 100 and 60 give
        // about 173 by 60 here and 100 by 104 below, before inside_of takes its pixel from each
        // edge.
        c.cover = inside_of({p.x - LONG_SIDE * rx, p.y - SHORT_SIDE * ry, p.x + LONG_SIDE * rx, p.y + SHORT_SIDE * ry});
        c.cover_across = inside_of({p.x - SHORT_SIDE * rx, p.y - LONG_SIDE * ry, p.x + SHORT_SIDE * rx, p.y + LONG_SIDE * ry});
    }
    D2D1_RECT_F box{ellipse->point.x - ellipse->radiusX, ellipse->point.y - ellipse->radiusY,
                    ellipse->point.x + ellipse->radiusX, ellipse->point.y + ellipse->radiusY};
    PixelRect bounds = box_of(box, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, FLOAT width, ID2D1StrokeStyle* style) {
    // With no shape there is nothing to bound, key or replay, so no command is recorded.
    if (!geometry) return;
    std::optional<D2D1_RECT_F> local = geometry_bounds(geometry);
    Command c;
    c.op = Op::DrawGeometry;
    c.geometry = hold(geometry);
    c.width = width;
    c.brush = capture_brush(brush);
    c.style = hold(style);
    // Sharp joins in a path can run out much further than 1.5 half widths, so the reach is asked
    // of the stroke style. A geometry whose bounds cannot be had counts as touching the whole
    // clip.
    PixelRect bounds = local ? box_of(*local, half_stroke(width, stroke_reach(style, true))) : clipped(state_->box());
    record(std::move(c), bounds);
}

void DrawRecorder::FillGeometry(ID2D1Geometry* geometry, ID2D1Brush* brush, ID2D1Brush* opacity_brush) {
    if (!geometry) return;
    std::optional<D2D1_RECT_F> local = geometry_bounds(geometry);
    Command c;
    c.op = Op::FillGeometry;
    c.geometry = hold(geometry);
    c.brush = capture_brush(brush);
    c.opacity_brush = capture_brush(opacity_brush);
    const HashedPath* hashed = hashed_path(geometry);
    // The outline lets needed_in replace the fill by a plain rectangle where the path covers a box
    // wholly. That holds for one even colour, so gradients, bitmap brushes and opacity brushes go
    // without it.
    if (hashed && c.brush.kind == BrushKind::Solid && !opacity_brush) {
        c.outline = hashed->outline;
        // needed_in knows the clips just as pushes and pops, so the pixels they leave whole are
        // noted now, to limit what the fill may claim to cover.
        c.cover_limit = state_->whole_box();
    }
    PixelRect bounds = local ? box_of(*local, 0) : clipped(state_->box());
    record(std::move(c), bounds);
}

void DrawRecorder::FillMesh(ID2D1Mesh* mesh, ID2D1Brush* brush) {
    // Meshes are not drawn on the island: one counts as a new drawing over the whole clip.
    static uint64_t meshes = 0;
    Command c;
    c.op = Op::FillMesh;
    c.mesh = hold(mesh);
    c.brush = capture_brush(brush);
    // A number not used before makes the key differ from that of any earlier mesh.
    c.content = ++meshes;
    record(std::move(c), clipped(state_->box()));
}

void DrawRecorder::FillOpacityMask(ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content,
                                   const D2D1_RECT_F* destination, const D2D1_RECT_F* source) {
    if (!mask) return;
    Command c;
    c.op = Op::OpacityMask;
    c.bitmap = hold(mask);
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(content);
    // The flag tells a missing rectangle from one at zero, so replay can pass null again.
    c.has_rect = destination != nullptr;
    if (destination) c.rect = *destination;
    c.has_source = source != nullptr;
    if (source) c.source = *source;
    D2D1_SIZE_F size = mask->GetSize();
    // Without a destination the mask is drawn at the origin in its own size, in the units the
    // transform works on.
    PixelRect bounds = box_of(destination ? *destination : D2D1_RECT_F{0, 0, size.width, size.height}, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawBitmap(ID2D1Bitmap* bitmap, const D2D1_RECT_F* destination, FLOAT opacity,
                              D2D1_BITMAP_INTERPOLATION_MODE mode, const D2D1_RECT_F* source) {
    // A missing bitmap draws nothing, and its size is asked for below.
    if (!bitmap) return;
    Command c;
    c.op = Op::Bitmap;
    c.bitmap = hold(bitmap);
    c.opacity = opacity;
    c.mode = static_cast<uint32_t>(mode);
    c.has_rect = destination != nullptr;
    if (destination) c.rect = *destination;
    c.has_source = source != nullptr;
    if (source) c.source = *source;
    D2D1_SIZE_F size = bitmap->GetSize();
    PixelRect bounds = box_of(destination ? *destination : D2D1_RECT_F{0, 0, size.width, size.height}, 0);
    record(std::move(c), bounds);
}

void DrawRecorder::DrawText(const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* rect,
                            ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options, DWRITE_MEASURING_MODE measuring) {
    if (!format || !rect) return;
    Command c;
    c.op = Op::Text;
    // Copied by length, so the caller's buffer need not outlive the call nor end in a zero.
    c.text.assign(text, length);
    c.format = hold(format);
    c.rect = *rect;
    c.has_rect = true;
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(options);
    c.measuring = static_cast<uint32_t>(measuring);
    // Direct2D lays a text out in its box and draws the layout from the box's corner: an
    // upright box in natural measuring is drawn so from a kept layout.
    if (measuring == DWRITE_MEASURING_MODE_NATURAL && rect->left <= rect->right && rect->top <= rect->bottom)
        c.layout = hold(layouts_->find(dwrite_, c.text, format, rect->right - rect->left, rect->bottom - rect->top));
    // Clipped text stays in its box; other text reaches as far as its glyphs do, which the
    // layout tells.
    PixelRect bounds = clipped(state_->box());
    // The clip option needs no glyphs measured, as ink outside the box is cut away.
    if (options & D2D1_DRAW_TEXT_OPTIONS_CLIP) {
        bounds = box_of(*rect, 0);
    } else if (c.layout) {
        // Draws nothing: the layout hands its glyphs to the walker, which gathers their extent. A
        // failed or unknown walk leaves the whole clip as bounds, while a text without ink gets
        // empty ones, and record drops it.
        GlyphWalker walker;
        if (SUCCEEDED(c.layout->Draw(nullptr, &walker, rect->left, rect->top)) && !walker.unknown)
            bounds = walker.extent.left <= walker.extent.right ? box_of(walker.extent, 0) : PixelRect{};
    }
    record(std::move(c), bounds);
}

void DrawRecorder::DrawTextLayout(D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
                                  D2D1_DRAW_TEXT_OPTIONS options) {
    if (!layout) return;
    GlyphWalker walker;
    // A walk that fails halfway has an extent and a hash of part of the text, so it is marked
    // unknown and neither is relied on below.
    if (FAILED(layout->Draw(nullptr, &walker, origin.x, origin.y))) walker.unknown = true;
    Command c;
    c.op = Op::TextLayout;
    c.layout = hold(layout);
    c.p0 = origin;
    c.brush = capture_brush(brush);
    c.mode = static_cast<uint32_t>(options);
    // Ranges of a layout can carry brushes of their own; replay restores each of them before
    // drawing.
    c.effects = std::move(walker.effects);
    // The glyphs stand for the layout, which is made anew each frame.
    c.content = walker.hash.value;
    PixelRect bounds = clipped(state_->box());
    // The bounds shrink from the whole clip just when the walk found ink; otherwise they stay
    // wide.
    if (!walker.unknown && walker.extent.left <= walker.extent.right) bounds = box_of(walker.extent, 0);
    if (options & D2D1_DRAW_TEXT_OPTIONS_CLIP) {
        // Both limits apply, so the two boxes are intersected. If they do not meet the result is
        // inverted and record drops the command.
        PixelRect box = box_of({origin.x, origin.y, origin.x + layout->GetMaxWidth(), origin.y + layout->GetMaxHeight()}, 0);
        bounds = {std::max(bounds.left, box.left), std::max(bounds.top, box.top), std::min(bounds.right, box.right),
                  std::min(bounds.bottom, box.bottom)};
    }
    if (walker.unknown) {
        static uint64_t unknown_layouts = 0;
        // Without a hash to stand for the glyphs, a fresh number makes this layout count as
        // changed each time.
        c.content = ++unknown_layouts;
    }
    record(std::move(c), bounds);
}

void DrawRecorder::DrawGlyphRun(D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
                                DWRITE_MEASURING_MODE measuring) {
    if (!run) return;
    Command c;
    c.op = Op::GlyphRun;
    c.p0 = origin;
    c.face = hold(run->fontFace);
    c.em = run->fontEmSize;
    // The run's arrays belong to the caller and may be gone by the replay, so they are copied.
    // Advances and offsets are optional: left empty, they are passed on as null again.
    c.glyphs.assign(run->glyphIndices, run->glyphIndices + run->glyphCount);
    if (run->glyphAdvances) c.advances.assign(run->glyphAdvances, run->glyphAdvances + run->glyphCount);
    if (run->glyphOffsets) c.offsets.assign(run->glyphOffsets, run->glyphOffsets + run->glyphCount);
    c.sideways = run->isSideways;
    c.bidi = run->bidiLevel;
    c.brush = capture_brush(brush);
    c.measuring = static_cast<uint32_t>(measuring);
    float advance = 0;
    for (FLOAT a : c.advances) advance += a;
    float em = run->fontEmSize;
    // An odd bidi level runs right to left, with the origin at its right end: from 200 with
    // advances of 50 in all, the run starts at 150.
    float left = (run->bidiLevel & 1) ? origin.x - advance : origin.x;
    // A generous guess from the font size, for when the ink cannot be measured: at size 10 it
    // reaches 10 to either side, 15 above the baseline and 10 below.
    PixelRect bounds = box_of({left - em, origin.y - 1.5f * em, left + advance + em, origin.y + em}, 0);
    // Measured ink replaces the guess; a run without any, such as spaces, gets empty bounds and is
    // dropped by record.
    if (std::optional<D2D1_RECT_F> ink = run_ink(origin.x, origin.y, *run))
        bounds = ink->left < ink->right ? box_of(*ink, 0) : PixelRect{};
    record(std::move(c), bounds);
}

void DrawRecorder::Clear(const D2D1_COLOR_F* colour) {
    Command c;
    c.op = Op::Clear;
    c.has_colour = colour != nullptr;
    if (colour) c.colour = *colour;
    // Clear replaces pixels instead of blending, so it hides what came before even when its colour
    // is transparent or missing. Pixels a clip's edge may cut are left out of the cover.
    c.cover = state_->whole_box();
    record(std::move(c), clipped(state_->box()));
}

} // namespace orlu

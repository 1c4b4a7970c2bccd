// The draw list's content-hashing sink: a path geometry opened while the thread records a
// list is built through it, and on Close it leaves the hash, the box and the filled outline
// of the figures in the thread's hashed paths (geometry_keys_win.cpp). UI thread only.
#include <algorithm>
#include <memory>
#include <optional>

#include "render/draw_list/keys_win.h"

namespace orlu {

using namespace draw_list;

namespace {

// Sits between the caller that describes a path and the real Direct2D sink. Each drawing call is
// mixed into a running hash, folded into a box of points and a list of filled pieces, then
// forwarded unchanged, so the geometry comes out as it would without it. The pieces chain through
// the last point, so they rely on calls coming in the usual order of begin, segments, end. Close
// publishes the result, and only for a path that closed well while the thread was still recording.
class HashingSink final : public ID2D1GeometrySink {
public:
    HashingSink(ID2D1PathGeometry* path, ComPtr<ID2D1GeometrySink> sink) : path_(hold(path)), sink_(std::move(sink)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // ID2D1GeometrySink derives from the other two interfaces, so one pointer answers for all
        // three.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ID2D1SimplifiedGeometrySink) ||
            iid == __uuidof(ID2D1GeometrySink)) {
            *out = static_cast<ID2D1GeometrySink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    void STDMETHODCALLTYPE SetFillMode(D2D1_FILL_MODE mode) override {
        // Each kind of call hashes its own number before its arguments, so equal bytes given to
        // different calls do not run together. One line sent through AddLine (7) and through
        // AddLines (4, then a count) therefore gets two different keys.
        hash_.add(uint8_t{1});
        hash_.add(mode);
        outline_.fill_mode = mode;
        sink_->SetFillMode(mode);
    }
    void STDMETHODCALLTYPE SetSegmentFlags(D2D1_PATH_SEGMENT flags) override {
        // The flags change how segments are stroked, not what is filled, so they go into the hash
        // but not into the outline.
        hash_.add(uint8_t{2});
        hash_.add(flags);
        sink_->SetSegmentFlags(flags);
    }
    void STDMETHODCALLTYPE BeginFigure(D2D1_POINT_2F start, D2D1_FIGURE_BEGIN begin) override {
        hash_.add(uint8_t{3});
        hash_.add(start);
        hash_.add(begin);
        grow(start);
        // A hollow figure still counts in the hash and the box, but adds no pieces to the outline.
        filled_ = begin == D2D1_FIGURE_BEGIN_FILLED;
        start_ = last_ = start;
        sink_->BeginFigure(start, begin);
    }
    void STDMETHODCALLTYPE AddLines(const D2D1_POINT_2F* points, UINT count) override {
        hash_.add(uint8_t{4});
        // The count goes in ahead of the points, so the hash tells where one run ends and the next
        // call begins.
        hash_.add(count);
        if (count) hash_.bytes(points, count * sizeof(D2D1_POINT_2F));
        for (UINT i = 0; i < count; ++i) {
            grow(points[i]);
            line_to(points[i]);
        }
        sink_->AddLines(points, count);
    }
    void STDMETHODCALLTYPE AddBeziers(const D2D1_BEZIER_SEGMENT* beziers, UINT count) override {
        hash_.add(uint8_t{5});
        hash_.add(count);
        if (count) hash_.bytes(beziers, count * sizeof(D2D1_BEZIER_SEGMENT));
        for (UINT i = 0; i < count; ++i) {
            grow(beziers[i]);
            curve_to(beziers[i].point1, beziers[i].point2, beziers[i].point3);
        }
        sink_->AddBeziers(beziers, count);
    }
    void STDMETHODCALLTYPE EndFigure(D2D1_FIGURE_END end) override {
        hash_.add(uint8_t{6});
        hash_.add(end);
        // Must come before filled_ is cleared, since line_to records nothing without it. A filled
        // figure (0,0), (10,0), (10,10) has two pieces so far and gains a third from (10,10) back
        // to (0,0); without it the winding count in fill_covers_whole would miss an edge. The box
        // need not grow, as the start is already in it.
        if (filled_ && (last_.x != start_.x || last_.y != start_.y)) line_to(start_); // a fill closes every figure
        filled_ = false;
        sink_->EndFigure(end);
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        // The real sink closes first: if it fails, no entry is kept and its error goes back to the
        // caller.
        HRESULT hr = sink_->Close();
        if (SUCCEEDED(hr) && recording_on_this_thread() && path_) {
            ID2D1Geometry* geometry = path_.get();
            std::shared_ptr<const PathOutline> outline;
            // With an arc both the outline and the box are left out, so geometry_bounds answers
            // none and fill_covers_whole has nothing to test. The hash is still complete, because
            // the arc's numbers went into it.
            if (!unbounded_) outline = std::make_shared<const PathOutline>(std::move(outline_));
            keep_hashed_path(HashedPath{hold(geometry), hash_.value, unbounded_ ? std::nullopt : points_,
                                        std::move(outline)});
        }
        return hr;
    }
    void STDMETHODCALLTYPE AddLine(D2D1_POINT_2F point) override {
        hash_.add(uint8_t{7});
        hash_.add(point);
        grow(point);
        line_to(point);
        sink_->AddLine(point);
    }
    void STDMETHODCALLTYPE AddBezier(const D2D1_BEZIER_SEGMENT* bezier) override {
        hash_.add(uint8_t{8});
        hash_.add(*bezier);
        grow(*bezier);
        curve_to(bezier->point1, bezier->point2, bezier->point3);
        sink_->AddBezier(bezier);
    }
    void STDMETHODCALLTYPE AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* bezier) override {
        hash_.add(uint8_t{9});
        hash_.add(*bezier);
        grow(*bezier);
        quadratic_to(*bezier);
        sink_->AddQuadraticBezier(bezier);
    }
    void STDMETHODCALLTYPE AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT* beziers, UINT count) override {
        hash_.add(uint8_t{10});
        hash_.add(count);
        if (count) hash_.bytes(beziers, count * sizeof(D2D1_QUADRATIC_BEZIER_SEGMENT));
        for (UINT i = 0; i < count; ++i) {
            grow(beziers[i]);
            quadratic_to(beziers[i]);
        }
        sink_->AddQuadraticBeziers(beziers, count);
    }
    void STDMETHODCALLTYPE AddArc(const D2D1_ARC_SEGMENT* arc) override {
        hash_.add(uint8_t{11});
        hash_.add(*arc);
        // last_ stays at the point before the arc, so later pieces would start from the wrong
        // place; this flag makes Close discard them all.
        unbounded_ = true;
        sink_->AddArc(arc);
    }

private:
    void grow(D2D1_POINT_2F p) {
        if (!points_) {
            // The first point makes a box of no size. Starting from a zeroed box instead would
            // pull the origin into every path's bounds.
            points_ = D2D1_RECT_F{p.x, p.y, p.x, p.y};
            return;
        }
        points_ = D2D1_RECT_F{std::min(points_->left, p.x), std::min(points_->top, p.y), std::max(points_->right, p.x),
                              std::max(points_->bottom, p.y)};
    }
    void grow(const D2D1_BEZIER_SEGMENT& b) {
        grow(b.point1);
        grow(b.point2);
        grow(b.point3);
    }
    void grow(const D2D1_QUADRATIC_BEZIER_SEGMENT& b) {
        grow(b.point1);
        grow(b.point2);
    }
    void line_to(D2D1_POINT_2F p) {
        // A line repeats its ends as control points, so the four-point box in fill_covers_whole is
        // exactly the line's own.
        if (filled_) outline_.pieces.push_back({last_, last_, p, p, false});
        last_ = p;
    }
    void curve_to(D2D1_POINT_2F c1, D2D1_POINT_2F c2, D2D1_POINT_2F p) {
        if (filled_) outline_.pieces.push_back({last_, c1, c2, p, true});
        last_ = p;
    }
    // The same curve as a cubic, whose control points lie within the quadratic's.
    void quadratic_to(const D2D1_QUADRATIC_BEZIER_SEGMENT& b) {
        // Each control point lies two thirds of the way from an end to the quadratic's control
        // point: from (0,0) by (3,6) to (6,0) gives (2,4) and (4,4). last_ must still be the
        // curve's start here; curve_to moves it on.
        D2D1_POINT_2F c1{last_.x + 2.0f / 3 * (b.point1.x - last_.x), last_.y + 2.0f / 3 * (b.point1.y - last_.y)};
        D2D1_POINT_2F c2{b.point2.x + 2.0f / 3 * (b.point1.x - b.point2.x),
                         b.point2.y + 2.0f / 3 * (b.point1.y - b.point2.y)};
        curve_to(c1, c2, b.point2);
    }

    ComPtr<ID2D1PathGeometry> path_;
    ComPtr<ID2D1GeometrySink> sink_;
    Hasher hash_;
    std::optional<D2D1_RECT_F> points_;
    PathOutline outline_;
    D2D1_POINT_2F start_{}, last_{};
    bool filled_ = false;
    bool unbounded_ = false; // an arc, whose box the sink does not work out
    // Starts at the creator's own reference, which content_hashing_sink adopts without adding
    // another.
    ULONG references_ = 1;
};

} // namespace

// Outside a recording, or with no sink to wrap, the caller gets back what it passed in and nothing
// is hashed.
ComPtr<ID2D1GeometrySink> content_hashing_sink(ID2D1PathGeometry* path, ComPtr<ID2D1GeometrySink> sink) {
    if (!recording_on_this_thread() || !sink) return sink;
    return ComPtr<ID2D1GeometrySink>::adopt(new HashingSink(path, std::move(sink)));
}

} // namespace orlu

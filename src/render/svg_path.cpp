/*
 * Turns SVG path text into absolute drawing segments, and arcs into cubic curves. The text is
 * first cut into command letters and numbers; read_svg_path then gathers the numbers each command
 * needs and hands them to a PathReader, which keeps the pen position and the open figure between
 * calls. Arcs stay as raw parameters in the segment list. Turning them into curves is a separate
 * step: arc_to_beziers finds the ellipse's centre and angles, and ellipse_arc_beziers cuts the
 * sweep into pieces.
 */
#include "render/svg_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <variant>

namespace orlu {

namespace {

struct Command {
    char letter;
};
using Token = std::variant<Command, float>;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Numbers: a digit, sign or point starts one; it runs over digits, one point, and one
// exponent with its own sign. "1.5.86" is 1.5 and .86; "1-6" is 1 and -6.
std::vector<Token> tokenize(std::string_view data) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < data.size()) {
        char c = data[i];
        // An e is left out of the letters because it belongs to numbers; no path command uses it.
        if (is_letter(c) && c != 'e' && c != 'E') {
            tokens.emplace_back(Command{c});
            ++i;
            continue;
        }
        if (!(is_digit(c) || c == '+' || c == '-' || c == '.')) {
            ++i; // blanks, commas, a stray exponent letter
            continue;
        }
        size_t start = i;
        ++i;
        // A leading point counts as the number's one point, so ".5.5" is .5 and .5.
        bool seen_point = c == '.';
        bool seen_exponent = false;
        while (i < data.size()) {
            char d = data[i];
            if (is_digit(d)) {
                ++i;
            } else if (d == '.' && !seen_point && !seen_exponent) {
                // A point after an exponent starts a new number: "1e2.5" is 100 and .5.
                seen_point = true;
                ++i;
            } else if ((d == 'e' || d == 'E') && !seen_exponent) {
                seen_exponent = true;
                ++i;
                if (i < data.size() && (data[i] == '+' || data[i] == '-')) ++i;
            } else {
                break;
            }
        }
        std::string_view text = data.substr(start, i - start);
        // from_chars takes a minus sign but no plus, so the plus is cut off first.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        float value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A lone "-" or "." does not convert and leaves no token; "1e" reads as 1.
        if (error == std::errc{} && end != text.data()) tokens.emplace_back(value);
    }
    return tokens;
}

// How many numbers one group of the command takes. The largest answer, 7, sets the size of the
// array in read_svg_path.
int arguments_of(char command) {
    switch (command) {
    case 'M': case 'm': case 'L': case 'l': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'A': case 'a': return 7;
    case 'Z': case 'z': return 0;
    default: return -1; // unknown: its numbers are skipped one by one
    }
}

// Holds the pen while commands run one after another. Each BeginFigure is matched by one EndOpen
// or EndClosed, provided that finish() is called after the last command.
class PathReader {
public:
    std::vector<PathSegment> segments;

    void close() {
        if (figure_open_) {
            segments.push_back({.kind = SegmentKind::EndClosed});
            figure_open_ = false;
        }
        // The pen goes back to the figure's start even when no figure was open, so a relative
        // command after Z counts from there.
        current_ = subpath_start_;
        last_cubic_ = false;
    }

    void finish() {
        if (figure_open_) segments.push_back({.kind = SegmentKind::EndOpen});
        figure_open_ = false;
    }

    // Runs one group of numbers for `command`; returns the command that takes the next group.
    char run(char command, const float* n) {
        bool relative = command >= 'a';
        // Copied before the pen moves, so all the points of a relative group count from where the
        // command began. For absolute commands the base is (0, 0).
        PathPoint base = relative ? current_ : PathPoint{};
        auto point = [&](int i) { return PathPoint{base.x + n[i], base.y + n[i + 1]}; };
        switch (command) {
        case 'M': case 'm': {
            finish();
            current_ = subpath_start_ = point(0);
            segments.push_back({.kind = SegmentKind::BeginFigure, .to = current_});
            figure_open_ = true;
            last_cubic_ = false;
            // Further pairs after a move are lines: "m5 5 3 0" moves to (5, 5), then draws a line
            // to (8, 5).
            return relative ? 'l' : 'L';
        }
        case 'L': case 'l': line_to(point(0)); break;
        case 'H': case 'h': line_to({base.x + n[0], current_.y}); break;
        case 'V': case 'v': line_to({current_.x, base.y + n[0]}); break;
        case 'C': case 'c': cubic_to(point(0), point(2), point(4)); break;
        case 'S': case 's': {
            // The first control point mirrors the last one through the pen: with the pen at (10,
            // 0) and the last control at (8, 3) it is (12, -3). After anything but a cubic it is
            // the pen itself.
            PathPoint first = last_cubic_ ? PathPoint{2 * current_.x - last_control_.x, 2 * current_.y - last_control_.y}
                                          : current_;
            cubic_to(first, point(0), point(2));
            break;
        }
        case 'Q': case 'q': {
            ensure_figure();
            segments.push_back({.kind = SegmentKind::Quadratic, .to = point(2), .c1 = point(0)});
            current_ = point(2);
            last_cubic_ = false;
            break;
        }
        case 'A': case 'a': {
            ensure_figure();
            PathPoint to = point(5);
            // Only the end point is relative; radii, rotation and flags are taken as written.
            ArcParameters arc{.rx = n[0], .ry = n[1], .rotation_degrees = n[2], .large_arc = n[3] != 0,
                              .clockwise = n[4] != 0};
            segments.push_back({.kind = SegmentKind::Arc, .to = to, .arc = arc});
            current_ = to;
            last_cubic_ = false;
            break;
        }
        default: break;
        }
        return command;
    }

private:
    // A drawing command with no figure open (right after Z, say) starts one where the pen is.
    void ensure_figure() {
        if (figure_open_) return;
        segments.push_back({.kind = SegmentKind::BeginFigure, .to = current_});
        subpath_start_ = current_;
        figure_open_ = true;
    }
    void line_to(PathPoint to) {
        ensure_figure();
        segments.push_back({.kind = SegmentKind::Line, .to = to});
        current_ = to;
        last_cubic_ = false;
    }
    void cubic_to(PathPoint c1, PathPoint c2, PathPoint to) {
        ensure_figure();
        segments.push_back({.kind = SegmentKind::Cubic, .to = to, .c1 = c1, .c2 = c2});
        current_ = to;
        last_control_ = c2;
        last_cubic_ = true;
    }

    PathPoint current_{};
    PathPoint subpath_start_{};
    // Holds a meaningful point only while last_cubic_ is true.
    PathPoint last_control_{};
    bool figure_open_ = false;
    bool last_cubic_ = false;
};

} // namespace

std::vector<PathSegment> read_svg_path(std::string_view data) {
    std::vector<Token> tokens = tokenize(data);
    PathReader reader;
    // Numbers ahead of any letter are read as a move.
    char command = 'M';
    size_t i = 0;
    while (i < tokens.size()) {
        if (auto* c = std::get_if<Command>(&tokens[i])) {
            command = c->letter;
            ++i;
            if (command == 'Z' || command == 'z') reader.close();
            continue;
        }
        int needed = arguments_of(command);
        if (needed <= 0) {
            // Unknown commands skip their numbers one at a time. So does a close-path: it takes
            // no numbers, and repeating it over numbers that follow would never advance.
            ++i;
            continue;
        }
        float numbers[7];
        int have = 0;
        while (have < needed && i + have < tokens.size() && std::holds_alternative<float>(tokens[i + have])) {
            numbers[have] = std::get<float>(tokens[i + have]);
            ++have;
        }
        if (have < needed) break; // a short command ends the path; what was read stays
        i += needed;
        // The command stays in force for the next group of numbers, so "L1 2 3 4" draws two lines.
        command = reader.run(command, numbers);
    }
    reader.finish();
    return std::move(reader.segments);
}

std::vector<CubicBezier> ellipse_arc_beziers(float cx, float cy, float rx, float ry, float rotation, float start,
                                             float sweep) {
    std::vector<CubicBezier> curves;
    // Written as a negated comparison so that NaN is caught along with zero.
    if (!(std::fabs(sweep) > 0) || !std::isfinite(sweep)) return curves;
    double quarter = std::numbers::pi / 2;
    // The small allowance stops rounding from adding a piece: a quarter turn held in a float is
    // slightly more than the double's. A sweep of 2 radians gives 2 pieces of 1 radian. The clamp
    // below gives a tiny sweep its one piece.
    int pieces = static_cast<int>(std::ceil(std::fabs(sweep) / quarter - 1e-6));
    pieces = std::clamp(pieces, 1, 64);
    double step = static_cast<double>(sweep) / pieces;
    // The handle length that fits a cubic to a circular arc, about 0.552 for a quarter turn. Its
    // sign follows the sweep, so handles point the right way in both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double cos_r = std::cos(rotation);
    double sin_r = std::sin(rotation);
    auto place = [&](double ux, double uy) {
        double x = rx * ux;
        double y = ry * uy;
        return PathPoint{static_cast<float>(cx + x * cos_r - y * sin_r), static_cast<float>(cy + x * sin_r + y * cos_r)};
    };
    double a = start;
    for (int p = 0; p < pieces; ++p) {
        double b = a + step;
        double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        // Handles lie along the tangents at both ends. On the unit circle, a quarter from angle 0
        // has controls (1, 0.552) and (0.552, 1) and ends at (0, 1).
        curves.push_back({place(ca - k * sa, sa + k * ca), place(cb + k * sb, sb - k * cb), place(cb, sb)});
        a = b;
    }
    return curves;
}

std::vector<CubicBezier> arc_to_beziers(PathPoint from, PathPoint to, const ArcParameters& arc) {
    // Equal points would also make the centre's formula below divide zero by zero.
    if (from == to) return {};
    double rx = std::fabs(arc.rx);
    double ry = std::fabs(arc.ry);
    if (rx == 0 || ry == 0) {
        PathPoint third{from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3};
        PathPoint two_thirds{from.x + 2 * (to.x - from.x) / 3, from.y + 2 * (to.y - from.y) / 3};
        return {{third, two_thirds, to}};
    }
    // Endpoint to centre parameterisation (SVG 1.1, appendix F.6.5).
    double phi = arc.rotation_degrees * std::numbers::pi / 180;
    double cos_p = std::cos(phi), sin_p = std::sin(phi);
    double dx = (from.x - to.x) / 2.0, dy = (from.y - to.y) / 2.0;
    double x1 = cos_p * dx + sin_p * dy;
    double y1 = -sin_p * dx + cos_p * dy;
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Above 1 the ellipse cannot span the two points. From (0, 0) to (10, 0) with radii 2, lambda
    // is 6.25, so both radii grow 2.5 times to 5, half the distance.
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding after that scaling can leave the numerator just below zero; the maximum keeps the
    // root real.
    double factor = std::sqrt(std::max(numerator / denominator, 0.0));
    // Two centres fit, and the flags pick one. From (10, 0) to (0, 10) with radii 10 and a small
    // arc, clockwise gives centre (0, 0) and anticlockwise (10, 10).
    if (arc.large_arc == arc.clockwise) factor = -factor;
    double cx1 = factor * rx * y1 / ry;
    double cy1 = -factor * ry * x1 / rx;
    double cx = cos_p * cx1 - sin_p * cy1 + (from.x + to.x) / 2.0;
    double cy = sin_p * cx1 + cos_p * cy1 + (from.y + to.y) / 2.0;
    auto angle = [](double ux, double uy) { return std::atan2(uy, ux); };
    double start = angle((x1 - cx1) / rx, (y1 - cy1) / ry);
    double end = angle((-x1 - cx1) / rx, (-y1 - cy1) / ry);
    double sweep = end - start;
    double tau = 2 * std::numbers::pi;
    // Both angles lie within half a turn of zero, so one full turn is enough to correct the
    // direction: from 135 to -135 degrees is -270, which becomes 90 clockwise.
    if (arc.clockwise && sweep < 0) sweep += tau;
    if (!arc.clockwise && sweep > 0) sweep -= tau;
    std::vector<CubicBezier> curves =
        ellipse_arc_beziers(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(rx),
                            static_cast<float>(ry), static_cast<float>(phi), static_cast<float>(start),
                            static_cast<float>(sweep));
    // The centre and angles were rounded to float, and the next segment starts from the exact
    // point.
    if (!curves.empty()) curves.back().to = to; // land exactly on the end point
    return curves;
}

} // namespace orlu

/*
 * The drawing core: vector and colour helpers; Path, contours of points with curves flattened as
 * they are added; Paint, a solid, linear, radial or glow colour at a point; and Canvas, a float
 * RGBA buffer with premultiplied alpha. Canvas::Fill computes exact-area coverage for a path, asks
 * the paint for each covered pixel's colour and blends it in one of several modes. An optional
 * figure mask, begun by BeginFigure and updated on every fill, records how much figure paint still
 * shows at each pixel, so Grade can let figures keep more of their own colour under coloured
 * light. Canvases are resized, cropped, blitted and written out as dithered 8-bit PNG.
 */
#include "raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

V2 Lerp(V2 a, V2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// The angle is in radians; on the y-down canvas a positive angle turns clockwise on screen.
V2 Rotate(V2 v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float Length(V2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// A near-zero vector gives (0, 0), which AddStroke uses to skip segments of zero length.
V2 Normalized(V2 v) {
    float l = Length(v);
    return l > 1e-6f ? V2{v.x / l, v.y / l} : V2{0, 0};
}

// Splits 0xRRGGBB into channels 0..1. Example: 0x804000 → (0.502, 0.251, 0).
RGBA Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}
RGBA Mix(RGBA a, RGBA b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// f up to 1 darkens by scaling. Above 1 it mixes towards white by f − 1, capped at 2, which is
// white. Example: f = 1.25 goes a quarter of the way to white. Alpha is kept.
RGBA Shade(RGBA c, float f) {
    if (f <= 1.0f) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(1.0f, f - 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
RGBA WithAlpha(RGBA c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// ---------------------------------------------------------------- paths

static float SignedArea(const std::vector<V2>& c) {
    // Shoelace sum accumulated in double. On the y-down canvas it is positive for contours running
    // clockwise on screen.
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const V2& p = c[i];
        const V2& q = c[(i + 1) % c.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

// Starts a new contour. Contours are never closed explicitly: Fill joins the last point back to
// the first.
void Path::MoveTo(V2 p) { contours.push_back({p}); }
void Path::LineTo(V2 p) {
    // A LineTo with no current contour opens one, so a path may start without MoveTo.
    if (contours.empty()) contours.push_back({});
    contours.back().push_back(p);
}
void Path::QuadTo(V2 c, V2 p) {
    // Needs a current point. The quadratic is raised to the equivalent cubic, with control points
    // two thirds of the way from each end towards `c`.
    V2 s = contours.back().back();
    CubicTo(s + (c - s) * (2.0f / 3.0f), p + (c - p) * (2.0f / 3.0f), p);
}
void FlattenCubic(std::vector<V2>& out, V2 p0, V2 c1, V2 c2, V2 p1, int steps) {
    // The step count comes from the control polygon's length, about one step per 3 px, kept within
    // 2..64. Example: a length of 30 gives 30/3 + 2 = 12 steps.
    if (steps <= 0) {
        float len = Length(c1 - p0) + Length(c2 - c1) + Length(p1 - c2);
        steps = std::max(2, std::min(64, static_cast<int>(len / 3.0f) + 2));
    }
    // Starts at i = 1 because the start point p0 is already the last point of the contour.
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps, u = 1 - t;
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p1.x, a * p0.y + b * c1.y + c * c2.y + d * p1.y});
    }
}
void Path::CubicTo(V2 c1, V2 c2, V2 p) {
    V2 s = contours.back().back();
    FlattenCubic(contours.back(), s, c1, c2, p);
}
void Path::Append(const Path& other) {
    contours.insert(contours.end(), other.contours.begin(), other.contours.end());
}
void Path::AddPolygon(const std::vector<V2>& pts) {
    // All contours are made positive in area, so overlapping shapes in one path add their coverage
    // instead of cancelling under Fill's |winding| rule.
    contours.push_back(pts);
    if (SignedArea(contours.back()) < 0) std::reverse(contours.back().begin(), contours.back().end());
}
void Path::AddEllipse(V2 c, float rx, float ry, float rot) {
    // About 1.2 segments per pixel of rx + ry, kept within 12..180. Example: rx = ry = 20 gives 48
    // points. `rot` is in radians.
    int n = std::max(12, std::min(180, static_cast<int>((rx + ry) * 1.2f)));
    std::vector<V2> pts;
    pts.reserve(n);
    for (int i = 0; i < n; ++i) {
        float a = 2 * PI * i / n;
        pts.push_back(c + Rotate({std::cos(a) * rx, std::sin(a) * ry}, rot));
    }
    AddPolygon(pts);
}
void Path::AddRect(float x, float y, float w, float h) { AddPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }
void Path::AddRoundRect(float x, float y, float w, float h, float r) {
    // The radius is capped at half the shorter side, so the corners meet without crossing. Each
    // quarter arc gets at least 3 segments, more for larger radii.
    r = std::min(r, std::min(w, h) * 0.5f);
    std::vector<V2> pts;
    V2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    int seg = std::max(3, static_cast<int>(r));
    for (int k = 0; k < 4; ++k) {
        float a0 = -PI / 2 + k * PI / 2;
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + (PI / 2) * i / seg;
            pts.push_back(centres[k] + V2{std::cos(a) * r, std::sin(a) * r});
        }
    }
    AddPolygon(pts);
}
void Path::AddCapsule(V2 a, V2 b, float r) { AddStroke({a, b}, {r, r}); }

// A round-jointed stroke with a radius per point: a disc at each point with radius above 0.05, and
// a quad joining each pair of neighbours that tapers from one radius to the next. `radii` needs at
// least as many entries as `pts`.
void Path::AddStroke(const std::vector<V2>& pts, const std::vector<float>& radii, bool closed) {
    size_t n = pts.size();
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        if (radii[i] > 0.05f) AddEllipse(pts[i], radii[i], radii[i]);
    }
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        V2 a = pts[i], b = pts[(i + 1) % n];
        float ra = radii[i], rb = radii[(i + 1) % n];
        V2 d = Normalized(b - a);
        if (d.x == 0 && d.y == 0) continue;
        V2 nrm{-d.y, d.x};
        AddPolygon({a + nrm * ra, b + nrm * rb, b - nrm * rb, a - nrm * ra});
    }
}
void Path::AddStroke(const std::vector<V2>& pts, float radius, bool closed) {
    AddStroke(pts, std::vector<float>(pts.size(), radius), closed);
}
// Strokes each contour's outline closed. Points closer than 0.3·radius to the previous kept one
// are dropped, since each kept point costs a full disc.
void Path::AddOutlineOf(const Path& shape, float radius) {
    for (const auto& c : shape.contours) {
        if (c.size() < 2) continue;
        // joins need no full circle at every flattened point: keep them sparse
        std::vector<V2> pts;
        for (const V2& p : c)
            if (pts.empty() || Length(p - pts.back()) > radius * 0.3f) pts.push_back(p);
        AddStroke(pts, radius, true);
    }
}
void Path::Transform(float scale, V2 offset) {
    // Scales about the origin, then offsets.
    for (auto& c : contours)
        for (auto& p : c) p = p * scale + offset;
}
void Path::MirrorX(float axis) {
    for (auto& c : contours) {
        for (auto& p : c) p.x = 2 * axis - p.x;
        // Mirroring flips the winding, so each contour is reversed to stay positive in area.
        std::reverse(c.begin(), c.end());
    }
}
void Path::NormalizeOrientation() {
    for (auto& c : contours)
        if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
}
bool Path::Empty() const { return contours.empty(); }

// ---------------------------------------------------------------- paints

Paint Solid(RGBA c) {
    // Only the first stop is read for SOLID paints.
    Paint p;
    p.stops[0] = c;
    p.stopPos[0] = 0;
    return p;
}
Paint Linear(V2 a, V2 b, RGBA ca, RGBA cb) {
    Paint p;
    p.kind = Paint::LINEAR;
    p.p0 = a;
    p.p1 = b;
    p.stops[0] = ca;
    p.stops[1] = cb;
    p.stopPos[0] = 0;
    p.stopPos[1] = 1;
    p.stopCount = 2;
    return p;
}
// The middle colour sits at `mid` along the line, between 0 and 1.
Paint Linear3(V2 a, V2 b, RGBA ca, RGBA cm, RGBA cb, float mid) {
    Paint p = Linear(a, b, ca, cm);
    p.stopPos[1] = mid;
    return AddStop(p, 1.0f, cb);
}
Paint Radial(V2 c, float r, RGBA inner, RGBA outer) { return RadialE(c, r, 0.0f, inner, outer); }
// An ry of 0 means circular: At falls back to `radius` when radiusY is not positive.
Paint RadialE(V2 c, float rx, float ry, RGBA inner, RGBA outer) {
    Paint p = Linear(c, c, inner, outer);
    p.kind = Paint::RADIAL;
    p.radius = rx;
    p.radiusY = ry;
    return p;
}
Paint AddStop(Paint p, float pos, RGBA c) {
    // Holds at most five stops; any beyond that are ignored. The new stop is inserted in position
    // order, shifting later ones up.
    if (p.stopCount >= 5) return p;
    // a stop left after the last one would hold inside the gradient's end and show past it
    int i = p.stopCount;
    for (; i > 0 && p.stopPos[i - 1] > pos; --i) {
        p.stops[i] = p.stops[i - 1];
        p.stopPos[i] = p.stopPos[i - 1];
    }
    p.stops[i] = c;
    p.stopPos[i] = pos;
    ++p.stopCount;
    return p;
}
Paint GlowPaint(V2 c, float r, RGBA inner, RGBA outer) {
    // A glow takes only the alpha of its inner colour; At replaces the outer alpha with its
    // falloff curve.
    Paint p = Radial(c, r, inner, outer);
    p.kind = Paint::GLOW;
    return p;
}
// 1 at the centre, 0 with no slope at t = 1
static float GlowFalloff(float t) {
    // Example: t = 0.5 gives u² = 0.25 and 1 + 0.5·(0.7 + 1.55) = 2.125, so about 0.53.
    if (t >= 1) return 0;
    float u = 1 - t;
    // within a few hundredths of a two-stop radial's eased fade, but flat where it meets the ground
    return u * u * (1 + t * (0.7f + 3.1f * t));
}
// Mixes smoothstep 35% with linear 65%. It keeps 0→0, 0.5→0.5 and 1→1 but softens the corners of a
// linear fade.
static float EasedBand(float f) { return f * f * (3 - 2 * f) * 0.35f + f * 0.65f; }
static float SoftEndBand(float f) { return f * (0.65f + f * (1.7f - 1.35f * f)); }  // starts as EasedBand, ends flat
RGBA Paint::At(float x, float y) const {
    if (kind == SOLID) return stops[0];
    float t;
    if (kind == LINEAR) {
        V2 d = p1 - p0;
        float len2 = d.x * d.x + d.y * d.y;
        // t is the projection of the point onto p0→p1: 0 at p0, 1 at p1, outside that range beyond
        // the ends. A zero-length line paints the first stop everywhere.
        t = len2 > 0 ? ((x - p0.x) * d.x + (y - p0.y) * d.y) / len2 : 0;
    } else {
        float dx = (x - p0.x) / radius, dy = (y - p0.y) / (radiusY > 0 ? radiusY : radius);
        // The elliptical distance from the centre in radii, 1 on the rim.
        t = std::sqrt(dx * dx + dy * dy);
    }
    if (kind == GLOW) {
        RGBA c = Mix(stops[0], stops[1], EasedBand(std::min(1.0f, t)));
        return WithAlpha(c, stops[0].a * GlowFalloff(t));
    }
    // Before the first stop and after the last, the end colours hold flat. Stops at the same
    // position give a hard edge, since f becomes 1.
    if (t <= stopPos[0]) return stops[0];
    for (int i = 1; i < stopCount; ++i) {
        if (t <= stopPos[i]) {
            float span = stopPos[i] - stopPos[i - 1];
            float f = span > 0 ? (t - stopPos[i - 1]) / span : 1;
            // softEnd eases only the last band so it meets the final colour with no visible edge.
            return Mix(stops[i - 1], stops[i], softEnd && i == stopCount - 1 ? SoftEndBand(f) : EasedBand(f));
        }
    }
    return stops[stopCount - 1];
}

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::Clear(RGBA c) {
    // The buffer holds premultiplied colour, so the channels are scaled by alpha.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r * c.a;
        px[i + 1] = c.g * c.a;
        px[i + 2] = c.b * c.a;
        px[i + 3] = c.a;
    }
}

static inline void BlendPixel(float* d, RGBA s, float cov, Blend blend) {
    // `s` is straight (unpremultiplied) colour; the coverage scales its alpha. Additive light
    // raises alpha only to the larger of the two, and multiply leaves alpha untouched.
    float a = s.a * cov;
    if (a <= 0) return;
    switch (blend) {
        case BLEND_NORMAL:
            d[0] = s.r * a + d[0] * (1 - a);
            d[1] = s.g * a + d[1] * (1 - a);
            d[2] = s.b * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
            break;
        case BLEND_ADD:
            d[0] += s.r * a;
            d[1] += s.g * a;
            d[2] += s.b * a;
            d[3] = std::max(d[3], a);
            break;
        case BLEND_MULTIPLY:
            d[0] *= 1 - a + s.r * a;
            d[1] *= 1 - a + s.g * a;
            d[2] *= 1 - a + s.b * a;
            break;
        case BLEND_SCREEN:
            d[0] = d[0] + s.r * a * (d[3] - d[0]) + s.r * a * (1 - d[3]);
            d[1] = d[1] + s.g * a * (d[3] - d[1]) + s.g * a * (1 - d[3]);
            d[2] = d[2] + s.b * a * (d[3] - d[2]) + s.b * a * (1 - d[3]);
            d[3] = a + d[3] * (1 - a);
            break;
        case BLEND_ERASE:
            d[0] *= 1 - a;
            d[1] *= 1 - a;
            d[2] *= 1 - a;
            d[3] *= 1 - a;
            break;
    }
}

// Paint of opacity a over a pixel covers what lay there: a figure's own paint marks it as figure,
// anything else painted over a figure hides as much of it.
static inline void MarkCover(Canvas& c, size_t pixel, float a, Blend blend) {
    // Only normal and erase blends touch the mask. Example: a mask of 1 painted over with
    // non-figure paint at 0.5 drops to 0.5; figure paint at 0.5 over a mask of 0 raises it to 0.5.
    if (c.figure.empty() || a <= 0 || (blend != BLEND_NORMAL && blend != BLEND_ERASE)) return;
    float& m = c.figure[pixel];
    m = (c.drawingFigure && blend == BLEND_NORMAL ? a : 0.0f) + m * (1 - a);
}

// Exact-area coverage: every edge adds its signed area to an accumulation row; a running sum
// along the row gives the winding-weighted coverage of each pixel.
namespace {
// The box origin and size in pixels. Rows have w + 2 cells because an edge lying on the right
// boundary x = w deposits area into cells w and w + 1, beyond the columns that are summed.
struct Accum {
    int x0, y0, w, h;
    std::vector<float> a;
    void Line(V2 p0, V2 p1) {
        // into local coordinates, x clamped to the box (area right of the edge is what counts)
        p0.x -= x0;
        p1.x -= x0;
        p0.y -= y0;
        p1.y -= y0;
        // Horizontal edges enclose no area to their right.
        if (p0.y == p1.y) return;
        float lo = 0, hi = static_cast<float>(w);
        // split where the segment leaves the box horizontally
        float ts[4] = {0, 1, 1, 1};
        int n = 1;
        // The t values where the edge crosses x = 0 or x = w, so each piece lies wholly inside or
        // outside the box horizontally.
        if ((p0.x < lo) != (p1.x < lo)) ts[n++] = (lo - p0.x) / (p1.x - p0.x);
        if ((p0.x > hi) != (p1.x > hi)) ts[n++] = (hi - p0.x) / (p1.x - p0.x);
        ts[n++] = 1;
        std::sort(ts, ts + n);
        for (int i = 0; i + 1 < n; ++i) {
            if (ts[i + 1] <= ts[i]) continue;
            V2 a0 = Lerp(p0, p1, ts[i]), a1 = Lerp(p0, p1, ts[i + 1]);
            // A piece left of the box is pressed onto x = 0 and still carries its winding into
            // every pixel of the row. A piece right of it is pressed onto x = w and affects
            // nothing summed.
            a0.x = std::min(hi, std::max(lo, a0.x));
            a1.x = std::min(hi, std::max(lo, a1.x));
            Segment(a0, a1);
        }
    }
    void Segment(V2 p0, V2 p1) {
        if (p0.y == p1.y) return;
        float dir = 1;
        // Edges are walked downwards; `dir` keeps the sign of upward edges, and that sign is what
        // makes the sum a winding number.
        if (p0.y > p1.y) {
            std::swap(p0, p1);
            dir = -1;
        }
        if (p1.y <= 0 || p0.y >= h) return;
        float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
        float x = p0.x;
        // An edge starting above the box begins at the x where it crosses y = 0.
        if (p0.y < 0) x -= p0.y * dxdy;
        int yStart = std::max(0, static_cast<int>(p0.y));
        int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
        int stride = w + 2;
        for (int y = yStart; y < yEnd; ++y) {
            float* row = &a[static_cast<size_t>(y) * stride];
            float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
            float xnext = x + dxdy * dy;
            float d = dy * dir;
            float xa = std::min(x, xnext), xb = std::max(x, xnext);
            float xaf = std::floor(xa);
            int xai = static_cast<int>(xaf);
            float xbc = std::ceil(xb);
            int xbi = static_cast<int>(xbc);
            if (xai < 0) xai = 0;
            // When the edge stays within one pixel column, that cell gets the share right of the
            // edge. Example: a full-height downward edge at x = 2.25 adds 0.75 to cell 2 and 0.25
            // to cell 3, so the running sum gives pixel 2 a coverage of 0.75 and full coverage
            // from pixel 3 on.
            if (xbi <= xai + 1) {
                float xm = 0.5f * (x + xnext) - xaf;
                row[xai] += d - d * xm;
                row[xai + 1] += d * xm;
            } else {
                // A slanted edge across several columns adds triangular areas in its first and
                // last cells and an even s per column between. The pieces still sum to d, so
                // pixels right of the edge reach full coverage.
                float s = 1.0f / (xb - xa);
                float xf = xa - xaf;
                float a0 = 0.5f * s * (1 - xf) * (1 - xf);
                float x1f = xb - xbc + 1;
                float am = 0.5f * s * x1f * x1f;
                row[xai] += d * a0;
                if (xbi == xai + 2) {
                    row[xai + 1] += d * (1 - a0 - am);
                } else {
                    float a1 = s * (1.5f - xf);
                    row[xai + 1] += d * (a1 - a0);
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                    float a2 = a1 + (xbi - xai - 3) * s;
                    row[xbi - 1] += d * (1 - a2 - am);
                }
                row[xbi] += d * am;
            }
            x = xnext;
        }
    }
};
}  // namespace

// Contours are joined last-to-first and filled by the absolute winding sum, capped at 1. The paint
// is sampled at pixel centres.
void Canvas::Fill(const Path& path, const Paint& paint, Blend blend, float opacity) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& c : path.contours)
        for (const V2& p : c) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    // The box is one pixel wider and taller than the points' extent, clamped to the canvas; a path
    // wholly outside draws nothing.
    int bx1 = std::min(w, static_cast<int>(std::ceil(maxX)) + 1);
    int by1 = std::min(h, static_cast<int>(std::ceil(maxY)) + 1);
    if (bx1 <= bx0 || by1 <= by0) return;
    Accum acc{bx0, by0, bx1 - bx0, by1 - by0, {}};
    acc.a.assign(static_cast<size_t>(acc.w + 2) * acc.h, 0.0f);
    for (const auto& c : path.contours) {
        size_t n = c.size();
        // Contours of fewer than three points enclose no area.
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) acc.Line(c[i], c[(i + 1) % n]);
    }
    for (int y = 0; y < acc.h; ++y) {
        float sum = 0;
        const float* row = &acc.a[static_cast<size_t>(y) * (acc.w + 2)];
        float* dst = At(bx0, by0 + y);
        size_t pixel = static_cast<size_t>(by0 + y) * w + bx0;
        for (int x = 0; x < acc.w; ++x, dst += 4, ++pixel) {
            sum += row[x];
            float cov = std::min(1.0f, std::fabs(sum));
            // Coverage under 1/512 would not change an 8-bit output, so those pixels skip the
            // paint lookup.
            if (cov < 1.0f / 512) continue;
            RGBA s = paint.At(bx0 + x + 0.5f, by0 + y + 0.5f);
            BlendPixel(dst, s, cov * opacity, blend);
            MarkCover(*this, pixel, s.a * cov * opacity, blend);
        }
    }
}

// Paints every pixel at full coverage, updating the figure mask as Fill does.
void Canvas::FillAll(const Paint& paint, Blend blend, float opacity) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            RGBA s = paint.At(x + 0.5f, y + 0.5f);
            BlendPixel(At(x, y), s, opacity, blend);
            MarkCover(*this, static_cast<size_t>(y) * w + x, s.a * opacity, blend);
        }
}

// `layer` is premultiplied, so normal and additive blends use its channels directly. The other
// modes receive its straight colour, divided back out by alpha, as BlendPixel expects. The layer
// is placed at (dx, dy) and clipped.
void Canvas::Composite(const Canvas& layer, Blend blend, float opacity, int dx, int dy) {
    for (int y = 0; y < layer.h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < layer.w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w) continue;
            const float* s = layer.At(x, y);
            // Fully transparent source pixels are skipped, except for additive blending, which
            // adds their colour channels regardless.
            if (s[3] <= 0 && blend != BLEND_ADD) continue;
            float* d = At(tx, ty);
            MarkCover(*this, static_cast<size_t>(ty) * w + tx, s[3] * opacity, blend);
            if (blend == BLEND_NORMAL) {
                float a = s[3] * opacity;
                d[0] = s[0] * opacity + d[0] * (1 - a);
                d[1] = s[1] * opacity + d[1] * (1 - a);
                d[2] = s[2] * opacity + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            } else if (blend == BLEND_ADD) {
                d[0] += s[0] * opacity;
                d[1] += s[1] * opacity;
                d[2] += s[2] * opacity;
                d[3] = std::max(d[3], s[3] * opacity);
            } else {
                float a = s[3];
                RGBA c = a > 0 ? RGBA{s[0] / a, s[1] / a, s[2] / a, 1} : RGBA{0, 0, 0, 0};
                BlendPixel(d, c, a * opacity, blend);
            }
        }
    }
}

// A running-sum box average over one row or column. Samples past either end repeat the edge pixel.
// Results go through `tmp` because the line is read and written at once.
static void BoxBlurLine(float* data, int count, int stride, int radius, std::vector<float>& tmp) {
    tmp.resize(static_cast<size_t>(count) * 4);
    float inv = 1.0f / (2 * radius + 1);
    for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += data[std::min(count - 1, std::max(0, i)) * stride + c];
        for (int i = 0; i < count; ++i) {
            tmp[i * 4 + c] = sum * inv;
            int add = std::min(count - 1, i + radius + 1), sub = std::max(0, i - radius);
            sum += data[add * stride + c] - data[sub * stride + c];
        }
    }
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) data[i * stride + c] = tmp[i * 4 + c];
}

void Canvas::Blur(float radius) {
    // Three box passes approximate a Gaussian; each box's radius is radius/1.7 rounded, at least
    // 1. Example: radius 10 gives r = 6, a 13-pixel window.
    int r = std::max(1, static_cast<int>(radius / 1.7f + 0.5f));
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) BoxBlurLine(At(0, y), w, 4, r, tmp);
        for (int x = 0; x < w; ++x) BoxBlurLine(At(x, 0), h, w * 4, r, tmp);
    }
}

void Canvas::BeginFigure() {
    // The mask is allocated once, at zero, and persists through later figures.
    if (figure.empty()) figure.assign(static_cast<size_t>(w) * h, 0.0f);
    drawingFigure = true;
}

// Luminance weights of the Rec. 709 primaries.
static float Luma(const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// `lift` is scaled by the pixel's alpha to stay premultiplied. Pixels in the figure mask are
// pulled towards their own colour rescaled to the lit brightness. Example: mul (1, 0.5, 0.25) on
// an opaque grey 0.8 figure pixel gives lit (0.8, 0.4, 0.2), luma 0.47, and with keep 0.6 about
// (0.60, 0.44, 0.36).
void Canvas::Grade(RGBA mul, RGBA lift) {
    // the share of the light's colour a figure takes: the rest is its own colour at the lit brightness
    const float FIGURE_TINT = 0.4f;
    for (size_t i = 0; i < px.size(); i += 4) {
        float* p = &px[i];
        float a = p[3];
        float lit[3] = {p[0] * mul.r + lift.r * a, p[1] * mul.g + lift.g * a, p[2] * mul.b + lift.b * a};
        float m = figure.empty() ? 0.0f : figure[i / 4];
        float own = Luma(p);
        if (m > 0 && own > 1e-4f) {
            float keep = m * (1 - FIGURE_TINT), scale = Luma(lit) / own;
            for (int k = 0; k < 3; ++k) lit[k] += (p[k] * scale - lit[k]) * keep;
        }
        for (int k = 0; k < 3; ++k) p[k] = lit[k];
    }
}

void Canvas::Vignette(float strength, RGBA colour) {
    // t is the squared distance from the centre over the squared half-diagonal: 0 at the centre,
    // about 1 at the corners. The opacity is strength·t²·1.6; at strength 0.5 that is 0.8 at a
    // corner and 0.05 halfway there.
    float cx = w * 0.5f, cy = h * 0.5f, norm = 1.0f / (cx * cx + cy * cy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float t = (dx * dx + dy * dy) * norm;
            BlendPixel(At(x, y), colour, strength * t * t * 1.6f, BLEND_NORMAL);
        }
}

Canvas Canvas::Resized(int nw, int nh) const {
    Canvas out(nw, nh);
    // An area-weighted box filter. Example: 640×480 to 160×120 averages each 4×4 block equally;
    // partial source pixels count by their overlap.
    float sx = static_cast<float>(w) / nw, sy = static_cast<float>(h) / nh;
    for (int y = 0; y < nh; ++y) {
        float fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < nw; ++x) {
            float fx0 = x * sx, fx1 = (x + 1) * sx;
            float acc[4] = {0, 0, 0, 0}, wsum = 0;
            for (int iy = static_cast<int>(fy0); iy < std::min(h, static_cast<int>(std::ceil(fy1))); ++iy) {
                float wy = std::min(fy1, iy + 1.0f) - std::max(fy0, static_cast<float>(iy));
                for (int ix = static_cast<int>(fx0); ix < std::min(w, static_cast<int>(std::ceil(fx1))); ++ix) {
                    float wx = std::min(fx1, ix + 1.0f) - std::max(fx0, static_cast<float>(ix));
                    const float* s = At(ix, iy);
                    float wgt = wx * wy;
                    for (int c = 0; c < 4; ++c) acc[c] += s[c] * wgt;
                    wsum += wgt;
                }
            }
            float* d = out.At(x, y);
            for (int c = 0; c < 4; ++c) d[c] = wsum > 0 ? acc[c] / wsum : 0;
        }
    }
    return out;
}

Canvas Canvas::Cropped(int x0, int y0, int cw, int ch) const {
    // Parts of the crop outside the source stay transparent, since a new canvas starts at zero.
    Canvas out(cw, ch);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            int sx = x + x0, sy = y + y0;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            const float* s = At(sx, sy);
            float* d = out.At(x, y);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    return out;
}

// Copies pixels outright, alpha included, with no blending; only the canvas bounds clip it.
void Canvas::Blit(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            const float* s = src.At(x, y);
            float* d = At(tx, ty);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
}

// ---------------------------------------------------------------- PNG

bool WritePng(const Canvas& canvas, const std::string& path, bool alpha) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back here, which releases the structures and the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    int channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, canvas.w, canvas.h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(canvas.w) * channels);
    // ordered dither of half a step hides banding in the long gradients
    static const float BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < canvas.h; ++y) {
        for (int x = 0; x < canvas.w; ++x) {
            const float* p = canvas.At(x, y);
            float a = std::min(1.0f, std::max(0.0f, p[3]));
            // Each offset in the 4×4 table lies between 0 and 1 step. It is added before the value
            // is truncated to 8 bits, so neighbouring pixels round differently.
            float dither = (BAYER[y & 3][x & 3] + 0.5f) / 16.0f;
            float unpremul = a > 0 ? 1.0f / a : 0.0f;
            for (int c = 0; c < 3; ++c) {
                // With alpha the output is straight colour, divided out of the premultiplied
                // buffer. Without it the premultiplied values are written as they are.
                float v = alpha ? p[c] * unpremul : p[c];
                v = std::min(1.0f, std::max(0.0f, v));
                row[x * channels + c] = static_cast<png_byte>(std::min(255.0f, v * 255.0f + dither));
            }
            // Alpha is rounded to nearest, without dither.
            if (alpha) row[x * channels + 3] = static_cast<png_byte>(a * 255.0f + 0.5f);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failed close, such as a write that never flushed, also counts as failure.
    return std::fclose(f) == 0;
}

// A small vector rasterizer: paths filled with exact-area anti-aliasing, gradient paints,
// a few blend modes, layers with blur, and PNG output.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct V2 {
    float x, y;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
V2 Lerp(V2 a, V2 b, float t);
V2 Rotate(V2 v, float angle);
V2 Normalized(V2 v);
float Length(V2 v);

// Straight (not premultiplied) colour, channels 0..1.
struct RGBA {
    float r, g, b, a;
};
RGBA Hex(uint32_t rgb, float alpha = 1.0f);
RGBA Mix(RGBA a, RGBA b, float t);
RGBA Shade(RGBA c, float factor);  // darker below 1, lighter above
RGBA WithAlpha(RGBA c, float alpha);

// Outline made of closed contours; coverage uses the non-zero rule as long as every
// contour of a union has the same orientation (the builders below take care of it).
struct Path {
    std::vector<std::vector<V2>> contours;
    void MoveTo(V2 p);
    void LineTo(V2 p);
    void QuadTo(V2 c, V2 p);
    void CubicTo(V2 c1, V2 c2, V2 p);
    void Append(const Path& other);
    void AddPolygon(const std::vector<V2>& pts);
    void AddEllipse(V2 c, float rx, float ry, float rotation = 0.0f);
    void AddCircle(V2 c, float r) { AddEllipse(c, r, r); }
    void AddRect(float x, float y, float w, float h);
    void AddRoundRect(float x, float y, float w, float h, float radius);
    // A round-capped segment; its contour is oriented like every other builder's.
    void AddCapsule(V2 a, V2 b, float radius);
    // A line of varying width: widths at each point, round joins and caps.
    void AddStroke(const std::vector<V2>& pts, const std::vector<float>& radii, bool closed = false);
    void AddStroke(const std::vector<V2>& pts, float radius, bool closed = false);
    // Strokes every contour of another path (outlines of lettering).
    void AddOutlineOf(const Path& shape, float radius);
    void Transform(float scale, V2 offset);
    void MirrorX(float axis);
    void NormalizeOrientation();
    bool Empty() const;
};

// Points of a cubic / quadratic Bezier (including the end, excluding the start).
void FlattenCubic(std::vector<V2>& out, V2 p0, V2 c1, V2 c2, V2 p1, int steps = 0);

struct Paint {
    enum Kind { SOLID, LINEAR, RADIAL, GLOW } kind = SOLID;
    RGBA stops[5];
    float stopPos[5];
    int stopCount = 1;
    V2 p0{0, 0}, p1{0, 0};
    float radius = 1.0f, radiusY = 0.0f;  // radial: radiusY 0 means circular
    bool softEnd = false;  // the last band arrives at its stop flat: a fade to nothing leaves no rim
    RGBA At(float x, float y) const;
};
Paint Solid(RGBA c);
Paint Linear(V2 a, V2 b, RGBA ca, RGBA cb);
Paint Linear3(V2 a, V2 b, RGBA ca, RGBA cm, RGBA cb, float mid = 0.5f);
Paint Radial(V2 c, float r, RGBA inner, RGBA outer);
Paint RadialE(V2 c, float rx, float ry, RGBA inner, RGBA outer);
Paint AddStop(Paint p, float pos, RGBA c);  // goes in at its place among the stops, after any at the same position
// A light's soft glow: its colour runs from inner to outer like a radial's while its alpha fades from
// inner's to nothing at the radius, and flat there, so the glow ends without a rim.
Paint GlowPaint(V2 c, float r, RGBA inner, RGBA outer);

enum Blend { BLEND_NORMAL, BLEND_ADD, BLEND_MULTIPLY, BLEND_SCREEN, BLEND_ERASE };

// Premultiplied float RGBA image.
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;
    // How much of each pixel the figures cover (empty until a figure is drawn): coloured light
    // tints their garments less than the scene round them, so a garment keeps its colour.
    std::vector<float> figure;
    bool drawingFigure = false;
    Canvas() = default;
    Canvas(int width, int height);
    void Clear(RGBA c);
    void Fill(const Path& path, const Paint& paint, Blend blend = BLEND_NORMAL, float opacity = 1.0f);
    void Fill(const Path& path, RGBA c, Blend blend = BLEND_NORMAL, float opacity = 1.0f) {
        Fill(path, Solid(c), blend, opacity);
    }
    // Paints the whole canvas (gradient washes, colour grades).
    void FillAll(const Paint& paint, Blend blend = BLEND_NORMAL, float opacity = 1.0f);
    void Composite(const Canvas& layer, Blend blend = BLEND_NORMAL, float opacity = 1.0f, int dx = 0, int dy = 0);
    void Blur(float radius);  // three box passes, about Gaussian
    // Paint from now on marks the figure cover (DrawFigure does it), until EndFigure.
    void BeginFigure();
    void EndFigure() { drawingFigure = false; }
    // Scales the colour channels (a warm or cool grade) and lifts the shadows. On figures the
    // light's brightness is the same but its colour weaker, so their garments keep their own.
    void Grade(RGBA multiply, RGBA lift);
    void Vignette(float strength, RGBA colour);
    Canvas Resized(int width, int height) const;  // area-averaged
    Canvas Cropped(int x, int y, int width, int height) const;
    void Blit(const Canvas& src, int dx, int dy);  // plain copy into place
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Writes 8-bit RGBA (alpha = true) or RGB PNG; false on failure.
bool WritePng(const Canvas& canvas, const std::string& path, bool alpha);

// Deterministic pseudo-random numbers for scattering grass, stars and leaves.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    float Uniform(float lo = 0.0f, float hi = 1.0f) { return lo + (hi - lo) * (Next() & 0xFFFFFF) / 16777216.0f; }
};

constexpr float PI = 3.14159265f;

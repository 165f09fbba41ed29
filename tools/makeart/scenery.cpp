/*
 * Draws backdrops, props, effects and monsters onto a Canvas by building Paths and filling them
 * with Paints, back to front, so each fill covers what came before. Anything scattered or
 * irregular comes from an Rng seeded by an argument, a fixed constant or the drawing position, so
 * the same call with the same arguments always paints the same picture. The monster painters place
 * every point through Frame, which maps a creature's own units (x forward, y down, in multiples of
 * its size) to canvas pixels. Frames nest through Sub, so a head and its jaw turn with the body.
 * GradeFor only recolours pixels already on the canvas, so anything drawn after it escapes the
 * grade and the vignette.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace {
// Closed uniform Catmull-Rom curve through every input point, treated as a loop. Each input point
// becomes 6 samples, so n points give 6n vertices.
Path Smooth(const std::vector<V2>& pts) {
    std::vector<V2> out;
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap modulo n, so the first segment takes the last point as p0 and the final
        // segments wrap round to the start, closing the curve without a seam.
        V2 p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        for (int k = 0; k < 6; ++k) {
            float t = k / 6.0f, t2 = t * t, t3 = t2 * t;
            // Catmull-Rom polynomial for t in [0, 1); at t = 0 it gives exactly p1, so the curve
            // passes through every control point, and the sample at t = 1 is left to the next
            // segment.
            out.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                          0.5f);
        }
    }
    Path p;
    p.AddPolygon(out);
    return p;
}
Path Circle(V2 p, float r) {
    Path path;
    path.AddCircle(p, r);
    return path;
}
Path Ellipse(V2 p, float rx, float ry, float rot = 0) {
    Path path;
    path.AddEllipse(p, rx, ry, rot);
    return path;
}
Path Poly(const std::vector<V2>& pts) {
    Path path;
    path.AddPolygon(pts);
    return path;
}
// An open stroke of constant radius r through the points, with the round joins and caps AddStroke
// provides.
Path Line(const std::vector<V2>& pts, float r) {
    Path path;
    path.AddStroke(pts, r);
    return path;
}
}  // namespace

// Vertical wash from y = 0 down to the horizon, one three-stop palette per time of day; the last
// argument of Linear3 places the middle stop.
void SkyGradient(Canvas& c, TimeOfDay t, float horizon) {
    Paint p;
    switch (t) {
        case MORNING:
            p = Linear3({0, 0}, {0, horizon}, Hex(0x7fa8d8), Hex(0xc8d4ea), Hex(0xffd9b0), 0.6f);
            break;
        case DAY:
            p = Linear3({0, 0}, {0, horizon}, Hex(0x5f9fd8), Hex(0x9ccbec), Hex(0xe4f1f4), 0.65f);
            break;
        case SUNSET:
            // The pale gold stop at 1.0 goes after any stop already at that position; moving the
            // third stop up to 0.85 then leaves a band from 0.85 to the horizon for the orange to
            // run into gold.
            p = AddStop(Linear3({0, 0}, {0, horizon}, Hex(0x3a3f73), Hex(0xc0607a), Hex(0xf3a35e), 0.55f), 1.0f, Hex(0xffd89a));
            p.stopPos[2] = 0.85f;
            break;
        case DUSK:
            p = Linear3({0, 0}, {0, horizon}, Hex(0x1d2240), Hex(0x4a4a86), Hex(0xd08a8a), 0.7f);
            break;
        case NIGHT:
            p = Linear3({0, 0}, {0, horizon}, Hex(0x0e1230), Hex(0x1d2450), Hex(0x3a4678), 0.7f);
            break;
    }
    // FillAll covers the whole canvas, so this wash replaces nothing but lies under everything
    // drawn after it.
    c.FillAll(p);
}

// Adds a soft light: the circle is the glow's full radius, and GlowPaint's alpha fades from
// strength to nothing at r, so the disc's edge leaves no rim. BLEND_ADD only brightens what is
// already there.
void Glow(Canvas& c, V2 p, float r, RGBA colour, float strength) {
    c.Fill(Circle(p, r), GlowPaint(p, r, WithAlpha(colour, strength), colour), BLEND_ADD);
}

// The halo, six times the disc's radius, goes down first so the disc sits on top of it; the disc
// runs from white at its centre to the core colour at its rim.
void Sun(Canvas& c, V2 p, float r, RGBA core, RGBA halo) {
    Glow(c, p, r * 6, halo, 0.6f);
    c.Fill(Circle(p, r), Radial(p, r, Hex(0xffffff), core));
}

// A bluish glow five radii wide behind the disc.
void Moon(Canvas& c, V2 p, float r) {
    Glow(c, p, r * 5, Hex(0xa8b8ff), 0.35f);
    // The gradient centre sits 0.3r up and left of the disc's centre, putting the brightest side
    // at the upper left; its radius of 1.4r reaches almost exactly the far edge (about 1.42r
    // away), so the whole disc shades across.
    c.Fill(Circle(p, r), Radial(p - V2{r * 0.3f, r * 0.3f}, r * 1.4f, Hex(0xfffbe8), Hex(0xd8d2b8)));
    // Two translucent craters drawn over the disc.
    c.Fill(Circle(p + V2{r * 0.3f, r * 0.15f}, r * 0.18f), Hex(0xc8c0a0, 0.5f));
    c.Fill(Circle(p + V2{-r * 0.25f, r * 0.35f}, r * 0.12f), Hex(0xc8c0a0, 0.4f));
}

// maxY must be above zero: every star's fade divides by it.
void Stars(Canvas& c, uint32_t seed, int count, float maxY, float brightness) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(0, static_cast<float>(c.w)), rng.Uniform(0, maxY)};
        // Stars thin out towards maxY: at y = 0 the fade is 1, at y = maxY / 2 it is 0.5, and it
        // reaches 0 at maxY.
        float fade = 1.0f - p.y / maxY;
        float s = rng.Uniform(0.4f, 1.3f);
        float a = brightness * fade * rng.Uniform(0.4f, 1.0f);
        c.Fill(Circle(p, s), Hex(0xffffff, a), BLEND_ADD);
        // Only stars larger than 1.15 (about one in six of the size range 0.4 to 1.3) get a
        // four-armed sparkle four times their size.
        if (s > 1.15f) Sparkle(c, p, s * 4, Hex(0xdde6ff, a * 0.8f));
    }
}

// Each cloud is a row of puffs over a flat rounded base, all put in one Path so that overlapping
// circles fill as one shape under the non-zero rule.
void Clouds(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA light, RGBA shade, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Clouds may start up to 50 px beyond either side, so they can run off the edge.
        V2 base{rng.Uniform(-50, c.w + 50.0f), rng.Uniform(y0, y1)};
        float w = rng.Uniform(80, 180) * size;
        Path cloud;
        // Uniform(0, 4) stays below 4, so a cloud gets 5 to 8 puffs.
        int puffs = 5 + static_cast<int>(rng.Uniform(0, 4));
        for (int k = 0; k < puffs; ++k) {
            float t = (k + 0.5f) / puffs;
            // Puffs grow towards the middle: at t = 0.5 the radius is 0.22w times the jitter, and
            // a puff at t = 0.1 gets 0.6 of that.
            float r = w * 0.22f * (1.0f - std::fabs(t - 0.5f)) * rng.Uniform(0.8f, 1.2f);
            // Each puff is raised by half its radius, so the bigger middle puffs tower over the
            // base.
            cloud.AddCircle(base + V2{(t - 0.5f) * w, -r * 0.5f}, r);
        }
        cloud.AddRoundRect(base.x - w * 0.5f, base.y - w * 0.08f, w, w * 0.12f, w * 0.06f);
        // Lit from above: the gradient runs from a quarter width above the base (light) to just
        // below it (shade).
        c.Fill(cloud, Linear(base + V2{0, -w * 0.25f}, base + V2{0, w * 0.05f}, light, shade));
    }
}

// Walks along x from -10, adding one peak per step of 90 to 200 px until past the right edge plus
// 60, so the range always spans the canvas.
void MountainRange(Canvas& c, uint32_t seed, float baseY, float height, RGBA top, RGBA bottom, float roughness, bool snow) {
    Rng rng(seed);
    std::vector<V2> pts;
    // The outline starts and ends 200 px below baseY so the filled polygon reaches well under the
    // baseline.
    pts.push_back({-10, baseY + 200});
    float x = -10;
    std::vector<V2> peaks;
    while (x < c.w + 60) {
        float peakH = height * rng.Uniform(0.55f, 1.0f);
        float w = rng.Uniform(90, 200);
        // Each peak begins at a saddle 30% of its height above baseY.
        pts.push_back({x, baseY - peakH * 0.3f});
        float px = x + w * rng.Uniform(0.4f, 0.6f);
        // a few shoulders on the way up
        for (int k = 1; k < 3; ++k) {
            float t = k / 3.0f;
            // The shoulders rise along the straight line from saddle to apex, at a third and two
            // thirds of the way, each jittered by up to 8 × roughness px vertically.
            pts.push_back({x + (px - x) * t, baseY - peakH * (0.3f + 0.7f * t) + rng.Uniform(-8, 8) * roughness});
        }
        pts.push_back({px, baseY - peakH});
        // Apexes are kept apart from the outline so the snow caps can sit on them.
        peaks.push_back({px, baseY - peakH});
        x += w;
    }
    pts.push_back({c.w + 60.0f, baseY + 200});
    // The gradient spans from the tallest height a peak can have down to 20 px below the baseline,
    // so colour depends on altitude rather than on each peak.
    c.Fill(Poly(pts), Linear({0, baseY - height}, {0, baseY + 20}, top, bottom));
    if (snow) {
        for (V2 p : peaks) {
            // Cap size follows the range's height, not the peak's, so all caps are the same size;
            // with height 100 a cap is 16 px, reaching 16.8 px below its apex at the centre notch.
            float s = height * 0.16f;
            c.Fill(Poly({p, p + V2{s * 0.7f, s}, p + V2{s * 0.25f, s * 0.8f}, p + V2{0, s * 1.05f}, p + V2{-s * 0.3f, s * 0.8f},
                         p + V2{-s * 0.7f, s}}),
                   Hex(0xf4f6ff, 0.85f));
        }
    }
}

// 41 samples from x = -20 to w + 20 trace two summed sine waves; the weights 0.6 and 0.4 add to 1,
// so the crest never rises more than amp above baseY.
void Hill(Canvas& c, float baseY, float amp, float phase, RGBA top, RGBA bottom, float bottomY) {
    std::vector<V2> pts;
    for (int i = 0; i <= 40; ++i) {
        float x = -20 + (c.w + 40) * i / 40.0f;
        float y = baseY - amp * (0.6f * std::sin(x * 0.006f + phase) + 0.4f * std::sin(x * 0.013f + phase * 2.1f));
        pts.push_back({x, y});
    }
    // Closing down to bottomY makes the hill a solid band; later hills drawn lower overlap earlier
    // ones.
    pts.push_back({c.w + 20.0f, bottomY});
    pts.push_back({-20, bottomY});
    // The gradient starts at baseY - amp, the highest the crest can reach.
    c.Fill(Poly(pts), Linear({0, baseY - amp}, {0, bottomY}, top, bottom));
}

// The Rng is seeded per tree so each tree's crown is irregular but repeatable.
void Tree(Canvas& c, V2 base, float h, RGBA leaf, uint32_t seed) {
    Rng rng(seed);
    RGBA bark = Hex(0x5a3e2e);
    // The trunk tapers from 0.1h wide at the ground to 0.06h at 0.55h up, lit from the left by the
    // horizontal gradient.
    c.Fill(Poly({base + V2{-h * 0.05f, 0}, base + V2{-h * 0.03f, -h * 0.55f}, base + V2{h * 0.03f, -h * 0.55f},
                 base + V2{h * 0.05f, 0}}),
           Linear(base + V2{-h * 0.05f, 0}, base + V2{h * 0.05f, 0}, Shade(bark, 1.2f), Shade(bark, 0.7f)));
    V2 crown = base + V2{0, -h * 0.68f};
    Path blobs;
    // Nine circles scattered round the crown centre, spread 1.3 times wider than tall and up to
    // 0.2h from it, form one leafy mass.
    for (int i = 0; i < 9; ++i) {
        float a = rng.Uniform(0, 2 * PI), d = rng.Uniform(0, h * 0.2f);
        blobs.AddCircle(crown + V2{std::cos(a) * d * 1.3f, std::sin(a) * d * 0.8f}, h * rng.Uniform(0.14f, 0.22f));
    }
    // The diagonal gradient lights the crown from the upper left and darkens it to the lower
    // right.
    c.Fill(blobs, Linear(crown + V2{-h * 0.2f, -h * 0.3f}, crown + V2{h * 0.2f, h * 0.25f}, Shade(leaf, 1.25f), Shade(leaf, 0.65f)));
    for (int i = 0; i < 5; ++i) {
        // Highlights are biased up and left (x from -0.2h to 0.1h, y from -0.25h to 0), matching
        // the light's side.
        V2 p = crown + V2{rng.Uniform(-h * 0.2f, h * 0.1f), rng.Uniform(-h * 0.25f, 0)};
        c.Fill(Circle(p, h * 0.07f), WithAlpha(Shade(leaf, 1.4f), 0.35f));
    }
}

// A pine of four triangular tiers over a short trunk, 0.06h wide and 0.2h tall.
void PineTree(Canvas& c, V2 base, float h, RGBA leaf) {
    c.Fill(Poly({base + V2{-h * 0.03f, 0}, base + V2{-h * 0.03f, -h * 0.2f}, base + V2{h * 0.03f, -h * 0.2f},
                 base + V2{h * 0.03f, 0}}),
           Hex(0x4a3428));
    for (int k = 0; k < 4; ++k) {
        // Tier k's base sits at (0.15 + 0.2k)h up and narrows by 0.06h per tier; tier 3 is based
        // at 0.75h and peaks at 1.13h, so the tree stands a little taller than h.
        float y = -h * (0.15f + 0.2f * k), w = h * (0.3f - 0.06f * k);
        // Lower tiers go first so each tier above overlaps the one below.
        c.Fill(Poly({base + V2{-w, y}, base + V2{0, y - h * 0.38f}, base + V2{w, y}}),
               Linear(base + V2{-w, y}, base + V2{w, y}, Shade(leaf, 1.15f), Shade(leaf, 0.7f)));
    }
}

void GrassTufts(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(-10, c.w + 10.0f), rng.Uniform(y0, y1)};
        // Tufts grow towards y1: the depth factor runs from 0.5 at y0 to 1.5 at y1; std::max keeps
        // the divisor at least 1 when the band is empty or inverted.
        float s = size * (0.5f + (p.y - y0) / std::max(1.0f, y1 - y0)) * rng.Uniform(6, 12);
        Path tuft;
        // Five blades per tuft, k from -2 to 2, each a thin triangle 0.16s wide at the root.
        for (int k = -2; k <= 2; ++k) {
            // Tips fan out faster than the roots spread (0.35s per blade against 0.12s), with ±2
            // px jitter and heights from 0.8s to 1.4s.
            V2 tip = p + V2{k * s * 0.35f + rng.Uniform(-2, 2), -s * rng.Uniform(0.8f, 1.4f)};
            tuft.AddPolygon({p + V2{k * s * 0.12f - s * 0.08f, 0}, tip, p + V2{k * s * 0.12f + s * 0.08f, 0}});
        }
        // Blades darken towards their roots.
        c.Fill(tuft, Linear(p + V2{0, -s}, p, Shade(colour, 1.3f), Shade(colour, 0.75f)));
    }
}

void Flowers(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(0, static_cast<float>(c.w)), rng.Uniform(y0, y1)};
        // Flowers scale with depth like the grass, from 0.6 at y0 to 1.6 at y1, times 2.5 px.
        float s = size * (0.6f + (p.y - y0) / std::max(1.0f, y1 - y0)) * 2.5f;
        Path petals;
        for (int k = 0; k < 5; ++k) {
            float a = k * 2 * PI / 5;
            // Five petal circles on a ring of radius s, each 0.8s, so neighbouring petals overlap
            // into one shape.
            petals.AddCircle(p + V2{std::cos(a) * s, std::sin(a) * s}, s * 0.8f);
        }
        c.Fill(petals, colour);
        // The yellow centre goes on top of the petals.
        c.Fill(Circle(p, s * 0.6f), Hex(0xffe48a));
    }
}

// Wall first, then timber, roof, windows and door, each layer painted over the last.
void House(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit) {
    c.Fill(Poly({{x, baseY}, {x, baseY - h}, {x + w, baseY - h}, {x + w, baseY}}),
           Linear({x, 0}, {x + w, 0}, Shade(wall, 1.1f), Shade(wall, 0.8f)));
    // timber frame
    RGBA timber = Hex(0x5a3e2e);
    Path frame;
    // Top beam, middle beam and the two corner posts, filled together in the timber colour.
    frame.AddRect(x, baseY - h, w, h * 0.06f);
    frame.AddRect(x, baseY - h * 0.5f, w, h * 0.05f);
    frame.AddRect(x, baseY - h, w * 0.05f, h);
    frame.AddRect(x + w * 0.95f, baseY - h, w * 0.05f, h);
    c.Fill(frame, timber);
    float rh = h * 0.7f;
    // The roof overhangs the wall by 8% of its width on each side and rises 0.7h; its base sits 2
    // px below the wall top so no gap shows between them.
    c.Fill(Poly({{x - w * 0.08f, baseY - h + 2}, {x + w * 0.5f, baseY - h - rh}, {x + w * 1.08f, baseY - h + 2}}),
           Linear({x, baseY - h - rh}, {x + w, baseY - h}, Shade(roof, 1.15f), Shade(roof, 0.75f)));
    for (int k = 0; k < 2; ++k) {
        // Two windows, at 0.2w and 0.65w from the left, their tops at 0.38h above the base.
        float wx = x + w * (0.2f + 0.45f * k), wy = baseY - h * 0.38f;
        Path win;
        win.AddRect(wx, wy, w * 0.16f, h * 0.2f);
        c.Fill(win, lit ? Radial({wx + w * 0.08f, wy + h * 0.1f}, w * 0.2f, Hex(0xfff0b0), Hex(0xf0a040)) : Solid(Hex(0x3a4a6a)));
        // When lit, a warm glow centred on the window goes on after it, so it also brightens the
        // wall round it.
        if (lit) Glow(c, {wx + w * 0.08f, wy + h * 0.1f}, w * 0.35f, Hex(0xffb050), 0.35f);
    }
    Path door;
    door.AddRoundRect(x + w * 0.42f, baseY - h * 0.32f, w * 0.16f, h * 0.32f, w * 0.05f);
    c.Fill(door, Hex(0x6b4a2e));
}

// A round tower with a steep conical roof, a flagpole and a pennant.
void Tower(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit) {
    c.Fill(Poly({{x, baseY}, {x, baseY - h}, {x + w, baseY - h}, {x + w, baseY}}),
           Linear({x, 0}, {x + w, 0}, Shade(wall, 1.1f), Shade(wall, 0.75f)));
    // The roof overhangs by 12% of the width and rises 1.2w above the wall.
    c.Fill(Poly({{x - w * 0.12f, baseY - h}, {x + w * 0.5f, baseY - h - w * 1.2f}, {x + w * 1.12f, baseY - h}}),
           Linear({x, baseY - h - w}, {x + w, baseY - h}, Shade(roof, 1.2f), Shade(roof, 0.7f)));
    // The flagpole runs from the roof tip up another 0.4w; the pennant hangs off its top, pointing
    // right.
    c.Fill(Line({{x + w * 0.5f, baseY - h - w * 1.2f}, {x + w * 0.5f, baseY - h - w * 1.6f}}, 1.2f), Hex(0x3a3040));
    c.Fill(Poly({{x + w * 0.5f, baseY - h - w * 1.6f}, {x + w * 0.9f, baseY - h - w * 1.5f}, {x + w * 0.5f, baseY - h - w * 1.4f}}),
           pal::ROSE);
    for (int k = 0; k < 3; ++k) {
        Path win;
        // Three windows stacked at 0.3h, 0.55h and 0.8h (their tops), each 0.1h tall.
        win.AddRoundRect(x + w * 0.4f, baseY - h * (0.3f + 0.25f * k), w * 0.2f, h * 0.1f, w * 0.1f);
        c.Fill(win, lit ? Hex(0xffd27a) : Hex(0x2a3050));
        // Each glow is centred on its window: the window's top is at h(0.3 + 0.25k) and its centre
        // 0.05h lower.
        if (lit) Glow(c, {x + w * 0.5f, baseY - h * (0.25f + 0.25f * k)}, w * 0.6f, Hex(0xffb050), 0.3f);
    }
}

void StoneWall(Canvas& c, float y0, float y1, RGBA colour, uint32_t seed) {
    Rng rng(seed);
    // The base band in the wall colour shows through the 3 px gaps between stones as mortar.
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y1}, {-5, y1}}), Linear({0, y0}, {0, y1}, Shade(colour, 1.1f), Shade(colour, 0.8f)));
    float rowH = (y1 - y0) / 4;
    for (int r = 0; r < 4; ++r) {
        // Each row starts up to 40 px left of the canvas edge, so the joints in neighbouring rows
        // do not line up.
        float x = -rng.Uniform(0, 40);
        while (x < c.w) {
            float bw = rng.Uniform(45, 80);
            Path stone;
            // The 1.5 px inset on every side of each stone opens the 3 px gap to the next stone.
            stone.AddRoundRect(x + 1.5f, y0 + r * rowH + 1.5f, bw - 3, rowH - 3, 4);
            c.Fill(stone, Shade(colour, rng.Uniform(0.9f, 1.12f)));
            x += bw;
        }
    }
    // A lighter 6 px coping strip goes last, over the top row.
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y0 + 6}, {-5, y0 + 6}}), Shade(colour, 1.25f));
}

void Fence(Canvas& c, float y, float x0, float x1, RGBA wood) {
    Path rails;
    // Two rails, 6 px thick, at 38 and 20 px above y.
    rails.AddRect(x0, y - 38, x1 - x0, 6);
    rails.AddRect(x0, y - 20, x1 - x0, 6);
    c.Fill(rails, Shade(wood, 0.9f));
    // Posts every 34 px from x0; each 8 px wide, so the last post may extend up to 8 px past x1.
    for (float x = x0; x < x1; x += 34) {
        Path post;
        // Square-sided posts 46 px tall with a pointed top reaching 52 px; drawn after the rails
        // so they cover them.
        post.AddPolygon({{x, y}, {x, y - 46}, {x + 4, y - 52}, {x + 8, y - 46}, {x + 8, y}});
        c.Fill(post, Linear({x, 0}, {x + 8, 0}, Shade(wood, 1.15f), Shade(wood, 0.75f)));
    }
}

// A training dummy of round-ended strokes and shapes, all sized from h, standing on b.
void Dummy(Canvas& c, V2 b, float h) {
    c.Fill(Line({b, b + V2{0, -h}}, h * 0.03f), Hex(0x6b4a2e));
    // The crossbar at 0.68h spans 0.28h to each side.
    c.Fill(Line({b + V2{-h * 0.28f, -h * 0.68f}, b + V2{h * 0.28f, -h * 0.68f}}, h * 0.025f), Hex(0x6b4a2e));
    Path body = Ellipse(b + V2{0, -h * 0.55f}, h * 0.16f, h * 0.26f);
    c.Fill(body, Linear(b + V2{-h * 0.16f, 0}, b + V2{h * 0.16f, 0}, Hex(0xe8cf8a), Hex(0xb09050)));
    // The head circle is centred 0.9h up, so it reaches the post's top at h.
    c.Fill(Circle(b + V2{0, -h * 0.9f}, h * 0.1f), Linear(b + V2{-h * 0.1f, 0}, b + V2{h * 0.1f, 0}, Hex(0xe8cf8a), Hex(0xb09050)));
    Path ropes;
    ropes.AddRect(b.x - h * 0.16f, b.y - h * 0.62f, h * 0.32f, h * 0.02f);
    ropes.AddRect(b.x - h * 0.15f, b.y - h * 0.45f, h * 0.3f, h * 0.02f);
    c.Fill(ropes, Hex(0x8a5a3a));
}

void Campfire(Canvas& c, V2 b, float s) {
    // The warm glow goes first and is centred half a flame-height up, so the logs and flames are
    // drawn over it.
    Glow(c, b + V2{0, -s * 0.5f}, s * 6, Hex(0xff9a40), 0.55f);
    Path logs;
    // Two capsules crossing in an X form the logs.
    logs.AddCapsule(b + V2{-s * 0.9f, s * 0.1f}, b + V2{s * 0.8f, -s * 0.15f}, s * 0.14f);
    logs.AddCapsule(b + V2{-s * 0.8f, -s * 0.15f}, b + V2{s * 0.9f, s * 0.1f}, s * 0.14f);
    c.Fill(logs, Hex(0x4a2e1e));
    for (int k = 0; k < 3; ++k) {
        // Three flames, each smaller than the last (scale 1, 0.7, 0.4): red outermost, then
        // orange, then a pale yellow core on top.
        float sc = 1.0f - k * 0.3f;
        Path flame = Smooth({b + V2{-s * 0.6f * sc, 0}, b + V2{-s * 0.3f * sc, -s * 1.1f * sc}, b + V2{0, -s * 1.9f * sc},
                             b + V2{s * 0.25f * sc, -s * 1.0f * sc}, b + V2{s * 0.6f * sc, 0}});
        RGBA col = k == 0 ? Hex(0xe8502a) : (k == 1 ? Hex(0xffa03a) : Hex(0xfff0a0));
        c.Fill(flame, col);
    }
    // Seeding from the position makes each campfire's sparks differ from place to place but stay
    // the same at any one spot.
    Rng rng(static_cast<uint32_t>(b.x * 7 + b.y));
    for (int i = 0; i < 14; ++i) {
        // Sparks fly between 1.5s and 5s above the base, within s to each side.
        V2 p = b + V2{rng.Uniform(-s, s), -rng.Uniform(s * 1.5f, s * 5)};
        c.Fill(Circle(p, rng.Uniform(0.8f, 2.0f)), Hex(0xffc060, rng.Uniform(0.5f, 1.0f)), BLEND_ADD);
    }
}

void LanternString(Canvas& c, V2 a, V2 b, float sag, int count, bool lit) {
    std::vector<V2> pts;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        // The sag term 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the middle of the wire
        // hangs exactly sag below the chord; with sag 20 a point at t = 0.25 hangs 15 px down.
        pts.push_back(Lerp(a, b, t) + V2{0, sag * 4 * t * (1 - t)});
    }
    c.Fill(Line(pts, 0.8f), Hex(0x2a2030));
    for (int i = 1; i <= count; ++i) {
        // t = i / (count + 1) spaces the lanterns evenly and keeps them off both ends: 3 lanterns
        // sit at 0.25, 0.5 and 0.75.
        float t = static_cast<float>(i) / (count + 1);
        // Each lantern hangs 8 px below the wire at its t.
        V2 p = Lerp(a, b, t) + V2{0, sag * 4 * t * (1 - t) + 8};
        // Colours cycle by i mod 3: 1 gold, 2 orange, 0 rose.
        RGBA col = (i % 3 == 0) ? pal::ROSE : (i % 3 == 1 ? pal::GOLD : Hex(0xf08a4a));
        // The glow goes down before the lantern body, so the body stays crisp on top.
        if (lit) Glow(c, p, 26, col, 0.45f);
        c.Fill(Ellipse(p, 6, 8), lit ? Radial(p, 8, Hex(0xfff4c0), col) : Solid(col));
    }
}

// A horizontal band that is clear at y0 and y1 and strongest (alpha = strength) halfway, where
// Linear3's default middle stop sits.
void Fog(Canvas& c, float y0, float y1, RGBA colour, float strength) {
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y1}, {-5, y1}}),
           Linear3({0, y0}, {0, y1}, WithAlpha(colour, 0), WithAlpha(colour, strength), WithAlpha(colour, 0)));
}

void LightShafts(Canvas& c, V2 from, float spread, int count, RGBA colour, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Shafts fan symmetrically about straight down: with count 3 and spread 0.2 the angles are
        // -0.2, 0 and 0.2 radians, each nudged by up to ±0.05.
        float a = (i - (count - 1) * 0.5f) * spread + rng.Uniform(-0.05f, 0.05f);
        // {0, 1} points down in canvas coordinates; Rotate turns it by the shaft's angle.
        V2 dir = Rotate({0, 1}, a);
        V2 nrm{-dir.y, dir.x};
        // Each shaft widens from w0 at the source to w1 at 900 px along it.
        float w0 = rng.Uniform(4, 12), w1 = rng.Uniform(40, 90), len = 900;
        // The alpha fades from 0.12–0.25 at the source to zero 600 px along, and the shaft is
        // added, brightening what is under it.
        c.Fill(Poly({from + nrm * w0, from + dir * len + nrm * w1, from + dir * len - nrm * w1, from - nrm * w0}),
               Linear(from, from + dir * 600, WithAlpha(colour, rng.Uniform(0.12f, 0.25f)), WithAlpha(colour, 0)), BLEND_ADD);
    }
}

// A crescent swept from angle a0 to a1 round centre at radius r.
void SlashArc(Canvas& c, V2 centre, float r, float a0, float a1, RGBA colour) {
    std::vector<V2> outer, inner;
    int n = 40;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        float a = a0 + (a1 - a0) * t;
        // The thickness is sin(πt) shaped: zero at both ends, 0.16r at the middle, so the crescent
        // tapers to points.
        float thick = r * 0.16f * std::sin(t * PI);
        // Most of the thickness goes inwards; the outer edge bulges only 0.3 of it beyond r.
        outer.push_back(centre + V2{std::cos(a), std::sin(a)} * (r + thick * 0.3f));
        inner.push_back(centre + V2{std::cos(a), std::sin(a)} * (r - thick));
    }
    std::vector<V2> pts = outer;
    // The outer edge forwards and the inner edge backwards make one closed outline.
    pts.insert(pts.end(), inner.rbegin(), inner.rend());
    Path arc = Poly(pts);
    Path wide;
    // A stroke of 0.04r round the crescent becomes a faint added halo before the near-white
    // crescent goes on top.
    wide.AddOutlineOf(arc, r * 0.04f);
    c.Fill(wide, WithAlpha(colour, 0.35f), BLEND_ADD);
    c.Fill(arc, Hex(0xffffff, 0.92f));
}

void Impact(Canvas& c, V2 p, float r, RGBA colour) {
    Glow(c, p, r * 2.2f, colour, 0.8f);
    std::vector<V2> star;
    // 24 points, 15° apart, alternating between tips and a waist at 0.35r.
    for (int i = 0; i < 24; ++i) {
        float a = i * PI / 12;
        // Tip lengths vary deterministically with i through the sine, between 0.6r and 1.2r, so
        // every impact star has the same uneven shape.
        float rr = (i % 2 == 0) ? r * (0.9f + 0.3f * std::sin(i * 1.7f)) : r * 0.35f;
        star.push_back(p + V2{std::cos(a), std::sin(a)} * rr);
    }
    c.Fill(Poly(star), Radial(p, r, Hex(0xffffff), WithAlpha(colour, 0.7f)));
}

void Sparkle(Canvas& c, V2 p, float s, RGBA colour) {
    // A four-armed star: arm tips at distance s on the axes, and waist points at 0.18s on the
    // diagonals pinch it between the arms.
    c.Fill(Poly({p + V2{0, -s}, p + V2{s * 0.18f, -s * 0.18f}, p + V2{s, 0}, p + V2{s * 0.18f, s * 0.18f}, p + V2{0, s},
                 p + V2{-s * 0.18f, s * 0.18f}, p + V2{-s, 0}, p + V2{-s * 0.18f, -s * 0.18f}}),
           colour, BLEND_ADD);
}

void Sparkles(Canvas& c, uint32_t seed, int count, V2 centre, float spread, float size, RGBA colour) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Taking the square root of a uniform value spreads the sparkles evenly over the disc
        // rather than bunching them near the centre; the y offset is then squashed to 0.8.
        float a = rng.Uniform(0, 2 * PI), d = spread * std::sqrt(rng.Uniform(0, 1));
        V2 p = centre + V2{std::cos(a) * d, std::sin(a) * d * 0.8f};
        float s = size * rng.Uniform(0.4f, 1.2f);
        // A coloured glow 2.5 times the sparkle's size, then a white sparkle over it.
        Glow(c, p, s * 2.5f, colour, 0.5f);
        Sparkle(c, p, s, Hex(0xffffff, 0.9f));
    }
}

void MagicCircle(Canvas& c, V2 p, float rx, float ry, RGBA colour) {
    Glow(c, p, rx * 1.5f, colour, 0.5f);
    // Draws one closed elliptical ring at scale k of (rx, ry), traced by 72 points, stroked with
    // half-width w and added.
    auto ring = [&](float k, float w) {
        Path r;
        std::vector<V2> pts;
        for (int i = 0; i < 72; ++i) {
            float a = i * 2 * PI / 72;
            pts.push_back(p + V2{std::cos(a) * rx * k, std::sin(a) * ry * k});
        }
        r.AddStroke(pts, w, true);
        c.Fill(r, WithAlpha(Shade(colour, 1.4f), 0.9f), BLEND_ADD);
    };
    // An outer ring, a ring at 0.86 that the hexagram's corners touch, and an inner ring at 0.45.
    ring(1.0f, 1.6f);
    ring(0.86f, 1.0f);
    ring(0.45f, 1.0f);
    Path star;
    std::vector<V2> corners;
    for (int i = 0; i < 6; ++i) {
        // Corners start at the top (-π/2) and step 60° round the 0.86 ring.
        float a = i * PI / 3 - PI / 2;
        corners.push_back(p + V2{std::cos(a) * rx * 0.86f, std::sin(a) * ry * 0.86f});
    }
    // Joining each corner to the one two further on gives two overlapping triangles, the
    // six-pointed star.
    for (int i = 0; i < 6; ++i) star.AddStroke({corners[i], corners[(i + 2) % 6]}, 1.0f);
    c.Fill(star, WithAlpha(Shade(colour, 1.4f), 0.8f), BLEND_ADD);
    // 24 dots on the 0.93 ring, between the outer two rings.
    for (int i = 0; i < 24; ++i) {
        float a = i * 2 * PI / 24;
        V2 q = p + V2{std::cos(a) * rx * 0.93f, std::sin(a) * ry * 0.93f};
        // The extra 0.5 px keeps dots visible on small circles; at rx = 100 a dot's radius is 2.3
        // px.
        c.Fill(Circle(q, rx * 0.018f + 0.5f), WithAlpha(Shade(colour, 1.5f), 0.9f), BLEND_ADD);
    }
}

void Lightning(Canvas& c, V2 a, V2 b, uint32_t seed, RGBA colour) {
    Rng rng(seed);
    std::vector<V2> pts;
    int n = 9;
    // nrm is the unit normal to the bolt's line; the jagged offsets are taken along it.
    V2 d = b - a, nrm = Normalized({-d.y, d.x});
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        // Both ends stay on the line so the bolt meets a and b exactly; the 8 inner points stray
        // up to 7% of the bolt's length to either side.
        float off = (i == 0 || i == n) ? 0 : rng.Uniform(-1, 1) * Length(d) * 0.07f;
        pts.push_back(a + d * t + nrm * off);
    }
    // Three strokes from widest and faintest to a thin white core, the coloured two added, give
    // the bolt its glow.
    c.Fill(Line(pts, 9), WithAlpha(colour, 0.35f), BLEND_ADD);
    c.Fill(Line(pts, 4), WithAlpha(colour, 0.7f), BLEND_ADD);
    c.Fill(Line(pts, 1.6f), Hex(0xffffff));
    // A glow of 90 px where the bolt strikes.
    Glow(c, b, 90, colour, 0.8f);
}

void FireBurst(Canvas& c, V2 p, float s, uint32_t seed) {
    Rng rng(seed);
    Glow(c, p, s * 2.5f, Hex(0xff7a30), 0.8f);
    // Three spiky rings shrinking by 28% each (1, 0.72, 0.44 of s): red outside, orange, pale
    // yellow core, each over the last.
    for (int k = 0; k < 3; ++k) {
        std::vector<V2> pts;
        float sc = s * (1.0f - k * 0.28f);
        for (int i = 0; i < 16; ++i) {
            float a = i * 2 * PI / 16;
            // Odd points form the waist at 0.55 of the ring's size; even points are tips of random
            // length 0.85 to 1.2, and the ring is squashed to 0.85 vertically.
            float r = sc * ((i % 2) ? 0.55f : rng.Uniform(0.85f, 1.2f));
            pts.push_back(p + V2{std::cos(a) * r, std::sin(a) * r * 0.85f});
        }
        RGBA col = k == 0 ? Hex(0xe0402a) : (k == 1 ? Hex(0xff9a30) : Hex(0xfff0a0));
        c.Fill(Poly(pts), col);
    }
}

void Barrier(Canvas& c, V2 base, float rx, float ry, RGBA colour) {
    std::vector<V2> pts;
    // Angles from π to 2π have negative sine, so with y pointing down the 49 points trace the
    // upper half of the ellipse, a dome standing on base.
    for (int i = 0; i <= 48; ++i) {
        float a = PI + PI * i / 48;
        pts.push_back(base + V2{std::cos(a) * rx, std::sin(a) * ry});
    }
    // Poly closes the arc back along the ground line, making a filled half ellipse.
    Path dome = Poly(pts);
    // The dome is faint inside (alpha 0.08) and strongest at its edge (0.45), centred 0.3ry above
    // the base, and added.
    c.Fill(dome, RadialE(base + V2{0, -ry * 0.3f}, rx, ry, WithAlpha(colour, 0.08f), WithAlpha(colour, 0.45f)), BLEND_ADD);
    Path rim;
    // The rim stroke is open, so it runs only along the arc and not along the ground.
    rim.AddStroke(pts, 2.0f);
    c.Fill(rim, WithAlpha(Shade(colour, 1.5f), 0.9f), BLEND_ADD);
    // hexagon sheen
    for (int i = 0; i < 6; ++i) {
        // Six hexagon outlines on the ellipse scaled by 0.7, each at the middle of one of six
        // equal slices of the arc.
        float a = PI + PI * (i + 0.5f) / 6;
        V2 q = base + V2{std::cos(a) * rx * 0.7f, std::sin(a) * ry * 0.7f};
        Path hex;
        std::vector<V2> h;
        for (int k = 0; k < 6; ++k) h.push_back(q + V2{std::cos(k * PI / 3), std::sin(k * PI / 3)} * (rx * 0.1f));
        hex.AddStroke(h, 1.0f, true);
        c.Fill(hex, WithAlpha(Shade(colour, 1.5f), 0.5f), BLEND_ADD);
    }
}

void Dust(Canvas& c, uint32_t seed, int count, V2 centre, float spread, float size, RGBA colour) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Puffs spread sideways over ±spread but mostly upwards (from 0.4 spread above the centre
        // to 0.2 below), like dust kicked up off the ground.
        V2 p = centre + V2{rng.Uniform(-spread, spread), rng.Uniform(-spread * 0.4f, spread * 0.2f)};
        float r = size * rng.Uniform(0.5f, 1.3f);
        // Each puff fades from 0.55 alpha at its centre to nothing at its edge, so overlapping
        // puffs build up softly.
        c.Fill(Circle(p, r), Radial(p, r, WithAlpha(colour, 0.55f), WithAlpha(colour, 0)));
    }
}

void Fireflies(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(x0, x1), rng.Uniform(y0, y1)};
        // A glow of random size 8 to 16 px, then a tiny bright core added on top.
        Glow(c, p, rng.Uniform(8, 16), Hex(0xd8ff80), 0.7f);
        c.Fill(Circle(p, 1.5f), Hex(0xffffe0), BLEND_ADD);
    }
}

void DizzyStars(Canvas& c, V2 top, float r) {
    // Four stars circle the point top on an ellipse flattened to 0.35, starting 0.4 radians round,
    // like stars orbiting a dazed head.
    for (int i = 0; i < 4; ++i) {
        float a = i * PI / 2 + 0.4f;
        V2 p = top + V2{std::cos(a) * r, std::sin(a) * r * 0.35f};
        std::vector<V2> star;
        for (int k = 0; k < 10; ++k) {
            // Points start at the top (-π/2) and alternate outer (0.28r) and inner (0.12r), ten in
            // all: a five-pointed star.
            float b = k * PI / 5 - PI / 2;
            float rr = (k % 2) ? r * 0.12f : r * 0.28f;
            star.push_back(p + V2{std::cos(b) * rr, std::sin(b) * rr});
        }
        Path s = Poly(star);
        Path o;
        // A 1 px stroke round the star is filled first and the star over it, so only the stroke's
        // outer half shows as a brown outline.
        o.AddOutlineOf(s, 1.0f);
        c.Fill(o, Hex(0x6b4a1e));
        c.Fill(s, Hex(0xffe060));
    }
}

void Aura(Canvas& c, V2 centre, float w, float h, RGBA colour) {
    // Alpha rises from 0.05 at the centre; the second stop, moved to 0.8, puts the brightest band
    // (0.45) at 80% of the radii, and it fades to nothing at the edge.
    Paint p = AddStop(RadialE(centre, w, h, WithAlpha(colour, 0.05f), WithAlpha(colour, 0.45f)), 1.0f, WithAlpha(colour, 0.0f));
    p.stopPos[1] = 0.8f;
    // softEnd makes the last band arrive at zero flat, so the aura's edge shows no rim.
    p.softEnd = true;
    c.Fill(Ellipse(centre, w, h), p, BLEND_ADD);
    // Seeded from the centre and width, so an aura at the same place and size always gets the same
    // flames.
    Rng rng(static_cast<uint32_t>(centre.x * 3 + w));
    for (int i = 0; i < 14; ++i) {
        // Angles from π to 2π keep the flame tongues on the upper half of the aura's edge (y up is
        // negative).
        float a = rng.Uniform(PI, 2 * PI);
        V2 base = centre + V2{std::cos(a) * w * 0.85f, std::sin(a) * h * 0.85f};
        // Each tongue is a 10 px wide triangle rising 20 to 50 px straight up.
        V2 tip = base + V2{0, -rng.Uniform(20, 50)};
        c.Fill(Poly({base + V2{-5, 0}, tip, base + V2{5, 0}}), WithAlpha(colour, 0.35f), BLEND_ADD);
    }
}

void SpeedLines(Canvas& c, V2 focus, uint32_t seed, RGBA colour, float inner) {
    Rng rng(seed);
    // 70 thin wedges radiating from the focus; each starts as a point at 1 to 1.5 times inner and
    // widens to between 1.5 and 5 px half-width 900 px out.
    for (int i = 0; i < 70; ++i) {
        float a = rng.Uniform(0, 2 * PI);
        V2 dir{std::cos(a), std::sin(a)};
        V2 nrm{-dir.y, dir.x};
        float r0 = inner * rng.Uniform(1.0f, 1.5f);
        float w = rng.Uniform(1.5f, 5);
        c.Fill(Poly({focus + dir * r0, focus + dir * 900 + nrm * w, focus + dir * 900 - nrm * w}), WithAlpha(colour, rng.Uniform(0.25f, 0.6f)));
    }
}

// ---------------------------------------------------------------- monsters

namespace {
// A point of a creature drawn in its own frame: x forward (towards where it faces), y down, in units of
// its size; turned by an angle, then mirrored when it faces left.
struct Frame {
    // The canvas point that the frame's (0, 0) lands on.
    V2 origin;
    // scale is pixels per unit of the creature's size; angle turns the frame before any mirroring.
    float scale, angle;
    // When set, the x of the rotated, scaled offset is negated, so the creature faces left.
    bool mirror;
    // Rotates first, then scales, then mirrors, then offsets; because mirroring comes after
    // rotation, a given angle turns the other way on screen when mirror is set.
    V2 operator()(float x, float y) const {
        V2 r = Rotate({x, y}, angle) * scale;
        return origin + V2{mirror ? -r.x : r.x, r.y};
    }
    V2 operator()(V2 p) const { return (*this)(p.x, p.y); }
    // A child frame whose origin is this frame's image of at, with the same scale and mirror and
    // the angles added; a head or jaw built with it moves and turns with its parent.
    Frame Sub(V2 at, float turn) const { return {(*this)(at), scale, angle + turn, mirror}; }
};

// Shoelace sum of the closed polygon, twice its signed area; only the sign is used, which gives
// the winding.
float SignedArea(const std::vector<V2>& pts) {
    float a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        V2 p = pts[i], q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// A fur or torn edge: each side of the outline whose weight is above zero breaks into tufts of
// uneven length, swept along `sweep` so the coat lies one way instead of forming a saw blade.
std::vector<V2> Ragged(const std::vector<V2>& pts, const std::vector<float>& tuft, V2 sweep, uint32_t seed, int perSide = 3) {
    Rng rng(seed);
    // orient flips the normal so that it points outwards whichever way the outline winds: for the
    // square (0,0), (1,0), (1,1), (0,1) the sum is 2, and the first side's normal comes out as (0,
    // -1), away from the square.
    float orient = SignedArea(pts) > 0 ? 1.0f : -1.0f;
    std::vector<V2> out;
    // tuft needs one weight per point: weight i belongs to the side from point i to the next.
    for (size_t i = 0; i < pts.size(); ++i) {
        V2 a = pts[i], b = pts[(i + 1) % pts.size()];
        out.push_back(a);
        // Sides with weight zero or less stay smooth and contribute only their start point.
        if (tuft[i] <= 0) continue;
        V2 d = b - a;
        V2 n = Normalized(V2{d.y, -d.x} * orient);
        for (int k = 0; k < perSide; ++k) {
            float t0 = (k + 0.15f) / perSide, t1 = (k + 0.55f) / perSide, t2 = (k + 1.0f) / perSide;
            // Each tuft's length is its side's weight times 0.45 to 1.1.
            float len = tuft[i] * rng.Uniform(0.45f, 1.1f);
            // Each tuft rises from 15% of its slot, peaks at 55% and drops back near the edge at
            // the slot's end; the tip is pushed out by len and along sweep by 0.8 len, so all
            // tufts lean one way.
            out.push_back(Lerp(a, b, t0));
            out.push_back(Lerp(a, b, t1) + n * len + sweep * (len * 0.8f));
            // The last tuft on a side returns to the next side's start point instead, so with
            // perSide 3 a side adds 8 points.
            if (k + 1 < perSide) out.push_back(Lerp(a, b, t2) + n * (len * rng.Uniform(0.0f, 0.25f)));
        }
    }
    return out;
}

// A limb or tail as a closed outline round a spine of varying width.
std::vector<V2> Around(const std::vector<V2>& spine, const std::vector<float>& radii) {
    std::vector<V2> left, right;
    for (size_t i = 0; i < spine.size(); ++i) {
        // The direction at each point runs from the previous point to the next (one-sided at both
        // ends), so the offsets bend smoothly at the joints.
        V2 d = spine[std::min(i + 1, spine.size() - 1)] - spine[i > 0 ? i - 1 : 0];
        V2 n = Normalized(V2{-d.y, d.x});
        left.push_back(spine[i] + n * radii[i]);
        // The left and right offsets are radii[i] from the spine on each side; radii needs one
        // entry per spine point.
        right.push_back(spine[i] - n * radii[i]);
    }
    std::vector<V2> out = left;
    // Left side forwards and right side backwards close the outline; the two ends are cut
    // straight, with no caps.
    out.insert(out.end(), right.rbegin(), right.rend());
    return out;
}

void Outlined(Canvas& c, const Path& p, float width, RGBA line, const Paint& fill) {
    Path o;
    // The outline is a stroke of half-width width round every contour, filled in the line colour
    // before the fill goes on top, so only its outer half shows and the line is about width wide
    // outside the shape.
    o.AddOutlineOf(p, width);
    c.Fill(o, line);
    c.Fill(p, fill);
}

// A tapered leg through its joints, ending in a paw or foot.
void Limb(Canvas& c, const std::vector<V2>& joints, const std::vector<float>& radii, RGBA colour, RGBA line, float outline) {
    Path p;
    p.AddStroke(joints, radii);
    // The gradient runs from the first joint (lighter) to the last, shading the limb along its
    // length.
    Outlined(c, p, outline, line, Linear(joints.front(), joints.back(), Shade(colour, 1.15f), colour));
}
}  // namespace

void Slime(Canvas& c, V2 b, float s, bool angry, float squash, bool split, float lift) {
    // squash widens and flattens together: at squash 1 the slime is 1.4s wide and 0.6s tall;
    // negative values stretch it tall.
    float w = s * (1.0f + squash * 0.4f), h = s * (1.0f - squash * 0.4f);
    // The shadow shrinks as the slime leaves the ground: at lift 1 it is 0.4 of its width and half
    // its height.
    c.Fill(Ellipse(b, w * 0.9f * (1.0f - lift * 0.6f), h * 0.12f * (1.0f - lift * 0.5f)), Hex(0x000000, 0.25f));
    RGBA body = Hex(0x5fd0a8), dark = Hex(0x2a8a78), line = Hex(0x1f5a50), face = Hex(0x1a2a2a);
    // a leaping slime leaves the ground stretched tall and leans into its jump
    float lean = lift > 0 ? 0.3f : 0.0f;
    // A dome of seven points on a flat base, smoothed into a closed curve; since Smooth closes the
    // loop, the base also curves slightly.
    auto blob = [&](V2 o, float ww, float hh) {
        std::vector<V2> pts = {V2{-ww, 0},           V2{-ww * 0.85f, -hh * 0.55f}, V2{-ww * 0.3f, -hh * 0.95f}, V2{0, -hh * 1.12f},
                               V2{ww * 0.3f, -hh * 0.95f}, V2{ww * 0.85f, -hh * 0.55f}, V2{ww, 0}};
        if (lift > 0) pts.push_back(V2{0, hh * 0.18f});  // the underside bulges once it is off the ground
        // Each point's x shifts by y × lean, and y is negative above the base, so the top tips
        // towards -x (the crown shifts 0.34hh at lean 0.3).
        for (V2& p : pts) p = o + V2{p.x + p.y * lean, p.y};
        return Smooth(pts);
    };
    auto jelly = [&](const Path& p, V2 o, float ww, float hh) {
        // The outline is never thinner than 0.6 px, however small the slime.
        Outlined(c, p, std::max(0.6f, s * 0.025f), line,
                 Linear(o + V2{0, -hh}, o, WithAlpha(Shade(body, 1.35f), 0.95f), WithAlpha(dark, 0.97f)));
        // the jelly is clear: a lighter heart, the ground's light caught in its base, a bright gloss
        c.Fill(Ellipse(o + V2{-hh * lean * 0.45f, -hh * 0.45f}, ww * 0.55f, hh * 0.4f), Radial(o + V2{0, -hh * 0.45f}, ww * 0.6f, Hex(0xb8ffe0, 0.35f), Hex(0xb8ffe0, 0)));
        c.Fill(Ellipse(o + V2{0, -hh * 0.08f}, ww * 0.6f, hh * 0.06f), Hex(0xd8fff0, 0.35f));
        // The highlights shift by their height times lean, the same shear as the blob, so they
        // stay on the leaning body.
        c.Fill(Ellipse(o + V2{-ww * 0.42f - hh * 0.72f * lean, -hh * 0.72f}, ww * 0.17f, hh * 0.1f, -0.5f), Hex(0xffffff, 0.8f));
        c.Fill(Circle(o + V2{-ww * 0.2f - hh * 0.85f * lean, -hh * 0.86f}, ww * 0.035f), Hex(0xffffff, 0.85f));
    };
    if (split) {
        // cut clean through: two halves falling apart, each with a flat, lighter cut face
        for (float sd : {-1.0f, 1.0f}) {
            V2 o = b + V2{sd * w * 0.2f, 0};
            float tilt = sd * 0.12f;
            std::vector<V2> half;
            // A quarter ellipse from the top (a = 0, at 0.95h up) down to the side at 0.85w; the
            // point (0, 0) then closes it along the straight cut at x = 0.
            for (int i = 0; i <= 8; ++i) {
                float a = PI * 0.5f * i / 8;
                half.push_back(V2{sd * std::sin(a) * w * 0.85f, -std::cos(a) * h * 0.95f});
            }
            half.push_back(V2{0, 0});
            for (V2& p : half) p = o + Rotate(p, tilt);
            Path p = Poly(half);
            Outlined(c, p, std::max(0.6f, s * 0.025f), line, Linear(o + V2{0, -h}, o, WithAlpha(Shade(body, 1.3f), 0.92f), WithAlpha(dark, 0.95f)));
            Path cut;
            // A lighter stroke along the cut line, tilted with its half.
            cut.AddStroke({o + Rotate(V2{0, -h * 1.0f}, tilt), o + Rotate(V2{0, -h * 0.05f}, tilt)}, s * 0.035f);
            c.Fill(cut, Hex(0xc8ffe8, 0.75f));
            c.Fill(Ellipse(o + Rotate(V2{sd * w * 0.3f, -h * 0.72f}, tilt), w * 0.09f, h * 0.07f), Hex(0xffffff, 0.75f));
            // each half lives on as a small slime of its own: a startled little face
            V2 f = o + Rotate(V2{sd * w * 0.4f, -h * 0.4f}, tilt);
            for (float ex : {-1.0f, 1.0f}) {
                V2 e = f + V2{ex * s * 0.07f, 0};
                c.Fill(Ellipse(e, s * 0.035f, s * 0.05f), face);
                c.Fill(Circle(e + V2{-s * 0.012f, -s * 0.018f}, s * 0.013f), Hex(0xffffff));
            }
            c.Fill(Ellipse(f + V2{0, s * 0.09f}, s * 0.025f, s * 0.03f), Hex(0x2a1018));
        }
        // A split slime draws none of the whole slime's face, mouth or drops.
        return;
    }
    // A leaping slime is lifted lift × s off its base point; the shadow stays on the ground at b.
    V2 o = b + V2{0, -lift * s};
    Path p = blob(o, w, h);
    jelly(p, o, w, h);
    for (float sd : {-1.0f, 1.0f}) {
        float ey = -h * 0.48f;
        // Eyes sit at ±0.28w, 0.48h up, shifted with the lean like every other feature.
        V2 e = o + V2{sd * w * 0.28f + ey * lean, ey};
        c.Fill(Ellipse(e, s * 0.09f, s * 0.13f), face);
        c.Fill(Circle(e + V2{-s * 0.03f, -s * 0.05f}, s * 0.035f), Hex(0xffffff));
        // angry brows slope down towards the middle
        if (angry) c.Fill(Line({e + V2{-sd * s * 0.02f, -s * 0.16f}, e + V2{sd * s * 0.13f, -s * 0.24f}}, s * 0.025f), face);
    }
    // The mouth sits 0.26h up, moved with the lean.
    V2 m = o + V2{-h * 0.26f * lean, -h * 0.26f};
    if (angry) {
        // a wide open mouth with a stub of a tongue
        Path mouth = Ellipse(m + V2{0, s * 0.02f}, s * 0.09f, s * (lift > 0 ? 0.08f : 0.05f));
        c.Fill(mouth, Hex(0x2a1018));
        c.Fill(Ellipse(m + V2{0, s * (lift > 0 ? 0.07f : 0.045f)}, s * 0.05f, s * 0.025f), Hex(0xe0707a));
    } else {
        // Three points with the middle lowest: a small smile, since y points down.
        c.Fill(Line({m + V2{-s * 0.1f, -s * 0.02f}, m + V2{0, s * 0.02f}, m + V2{s * 0.1f, -s * 0.02f}}, s * 0.02f), face);
    }
    if (lift > 0) {
        // drops flung off behind the leap
        Rng rng(31);
        for (int i = 0; i < 5; ++i) {
            // Drops fly on the +x side, opposite the -x lean, up to 0.9 × lift × s high.
            V2 d = b + V2{w * rng.Uniform(0.2f, 1.0f), -s * rng.Uniform(0.0f, lift * 0.9f)};
            float r = s * rng.Uniform(0.025f, 0.05f);
            // Each drop is a teardrop smoothed from four points, its tail pointing +x.
            Outlined(c, Smooth({d + V2{-r, 0}, d + V2{0, -r}, d + V2{r * 2.2f, r * 0.2f}, d + V2{0, r}}), s * 0.01f, line, Solid(Shade(body, 1.2f)));
        }
    }
}

void HornedWolf(Canvas& c, V2 b, float s, bool mirror, WolfPose pose) {
    // Seen from the side, facing +x in its frame (mirrored to face left).
    RGBA fur = Hex(0x4a3a5e), furDark = Hex(0x261c34), furFar = Hex(0x1a1226), line = Hex(0x120c1a);
    RGBA horn = Hex(0xe8dcc0), hornDark = Hex(0x9a8a6a);
    float ow = s * 0.018f;
    // the body pitches nose up as it springs, and sinks low while it rises out of the grass
    float pitch = pose == WOLF_LUNGE ? -0.3f : pose == WOLF_SNARL ? 0.06f : 0.0f;
    // With y down, a positive sink lowers the body (rising out of grass); otherwise it stands
    // 0.08s higher.
    float sink = pose == WOLF_RISE ? 0.04f : -0.08f;
    Frame g{b, s, 0, mirror};
    Frame body{b + V2{0, sink * s}, s, pitch, mirror};
    // In a lunge the body moves half a size back against its facing and a quarter size up.
    if (pose == WOLF_LUNGE) body.origin = b + V2{(mirror ? 0.5f : -0.5f) * s, -0.25f * s};
    // The shadow shifts forward in a lunge, under where the body lands.
    c.Fill(Ellipse(g(pose == WOLF_LUNGE ? 0.2f : 0.0f, 0), s * 1.1f, s * 0.08f), Hex(0x000000, 0.3f));

    // legs: joints (shoulder or hip, elbow or knee, wrist or hock, paw)
    struct Leg {
        // Joints from the top down in the wolf's own units: top on the body, mid the elbow or
        // knee, low the wrist or hock, paw on the ground.
        V2 top, mid, low, paw;
    };
    Leg front, frontFar, hind, hindFar;
    if (pose == WOLF_LUNGE) {
        front = {{0.42f, -0.62f}, {0.64f, -0.42f}, {0.92f, -0.4f}, {1.0f, -0.3f}};
        frontFar = {{0.32f, -0.62f}, {0.5f, -0.36f}, {0.78f, -0.28f}, {0.85f, -0.18f}};
        hind = {{-0.6f, -0.6f}, {-0.42f, -0.34f}, {-0.66f, -0.16f}, {-0.6f, 0.02f}};
        hindFar = {{-0.5f, -0.6f}, {-0.72f, -0.4f}, {-1.0f, -0.3f}, {-1.1f, -0.24f}};
    } else {
        float bend = pose == WOLF_RISE ? 0.06f : 0.0f;
        front = {{0.45f, -0.6f}, {0.5f - bend, -0.35f}, {0.5f, -0.1f}, {0.57f, -0.02f}};
        frontFar = {{0.33f, -0.6f}, {0.28f, -0.36f}, {0.3f, -0.1f}, {0.37f, -0.02f}};
        hind = {{-0.6f, -0.62f}, {-0.46f, -0.38f}, {-0.66f, -0.2f}, {-0.62f, -0.02f}};
        hindFar = {{-0.48f, -0.62f}, {-0.32f, -0.38f}, {-0.52f, -0.2f}, {-0.48f, -0.02f}};
    }
    // upperFromBody picks whether the middle joint follows the body frame or the ground frame.
    auto drawLeg = [&](const Leg& l, bool upperFromBody, RGBA colour) {
        // the upper joint rides on the body, the rest plants on the ground (or reaches out in a leap)
        Frame& lower = pose == WOLF_LUNGE ? body : g;
        V2 top = body(l.top), mid = upperFromBody ? body(l.mid) : lower(l.mid), low = lower(l.low), paw = lower(l.paw);
        // In a lunge every joint follows the body, so the legs move with the airborne body and
        // none stays planted.
        if (pose == WOLF_LUNGE) mid = body(l.mid), low = body(l.low), paw = body(l.paw);
        Limb(c, {top, mid, low, paw}, {s * 0.11f, s * 0.065f, s * 0.045f, s * 0.04f}, colour, line, ow);
        // the paw points the way the wolf faces (or along the leg in a leap)
        V2 toe = paw + (pose == WOLF_LUNGE ? Normalized(paw - low) * (s * 0.05f) : V2{(mirror ? -1.0f : 1.0f) * s * 0.05f, 0});
        Path p;
        p.AddCapsule(paw, toe, s * 0.04f);
        Outlined(c, p, ow, line, Solid(colour));
        // claws at the toe
        V2 along = Normalized(toe - paw), across{-along.y, along.x};
        // Three claws across the toe, 0.025s apart, each a small triangle pointing along the toe
        // and a little down.
        for (float k : {-0.025f, 0.0f, 0.025f}) {
            V2 root = toe + along * (s * 0.03f) + across * (k * s);
            c.Fill(Poly({root + across * (s * 0.008f), root + along * (s * 0.035f) + V2{0, s * 0.012f}, root - across * (s * 0.008f)}), Hex(0xd8d0c0));
        }
    };
    // The far legs go first, in the darker far colour, so the body covers their tops.
    drawLeg(frontFar, false, furFar);
    drawLeg(hindFar, false, furFar);

    // tail, bushy, carried high and bristling as it rises, low when it snarls, straight out in the leap
    std::vector<V2> tailSpine = pose == WOLF_RISE   ? std::vector<V2>{{-0.80f, -0.78f}, {-1.07f, -0.92f}, {-1.30f, -0.9f}, {-1.47f, -0.78f}}
                                : pose == WOLF_SNARL ? std::vector<V2>{{-0.80f, -0.74f}, {-1.02f, -0.66f}, {-1.14f, -0.48f}, {-1.20f, -0.3f}}
                                                     : std::vector<V2>{{-0.80f, -0.76f}, {-1.07f, -0.82f}, {-1.32f, -0.8f}, {-1.54f, -0.74f}};
    // The tail's spine is set in the body frame, so it pitches and lifts with the body.
    for (V2& p : tailSpine) p = body(p);
    std::vector<V2> tail = Around(tailSpine, {s * 0.07f, s * 0.1f, s * 0.08f, s * 0.015f});
    // Every side of the tail outline gets tufts of weight 0.06s.
    std::vector<float> tailTufts(tail.size(), s * 0.06f);
    // back points away from the facing direction and slightly down, so tufts lie towards the
    // tail's end.
    V2 back{mirror ? 1.0f : -1.0f, 0.15f};
    // Seed 3 with 2 tufts per side keeps the tail's fur the same on every draw.
    Outlined(c, Smooth(Ragged(tail, tailTufts, back, 3, 2)), ow, line, Linear(tailSpine.front(), tailSpine.back(), fur, furDark));

    // body: deep chest, tucked belly, strong haunches
    std::vector<V2> torso = {{-0.88f, -0.62f}, {-0.8f, -0.84f}, {-0.4f, -0.88f}, {0.2f, -0.96f}, {0.58f, -1.06f}, {0.8f, -0.98f},
                             {0.76f, -0.72f}, {0.58f, -0.5f},  {0.3f, -0.46f},  {-0.2f, -0.52f}, {-0.5f, -0.46f}, {-0.8f, -0.44f}};
    for (V2& p : torso) p = body(p);
    Path torsoPath = Smooth(torso);
    // Lighter along the back (y -1.0), darkening to the belly line at -0.42.
    Outlined(c, torsoPath, ow, line, Linear(body(0, -1.0f), body(0, -0.42f), Shade(fur, 1.3f), furDark));
    // the haunch's curve over the near hind leg
    Path haunch;
    // A thin stroke over the hind quarters marks the haunch before the near hind leg goes on top.
    haunch.AddStroke({body(-0.8f, -0.68f), body(-0.66f, -0.76f), body(-0.5f, -0.68f), body(-0.46f, -0.54f)}, s * 0.012f);
    c.Fill(haunch, WithAlpha(line, 0.7f));
    // The near legs go after the torso, in full fur colour.
    drawLeg(hind, false, fur);
    drawLeg(front, false, fur);

    // mane: a ruff over the neck and shoulders, ragged all round, lying back along the body
    std::vector<V2> mane = {{0.72f, -1.22f}, {0.45f, -1.2f}, {0.15f, -1.08f}, {-0.22f, -0.95f}, {-0.05f, -0.82f},
                            {0.22f, -0.72f}, {0.45f, -0.56f}, {0.66f, -0.5f}, {0.78f, -0.72f}, {0.8f, -0.98f}};
    for (V2& p : mane) p = body(p);
    // The last two weights are zero, so the two sides round the throat end of the ruff stay smooth
    // while the rest bristles.
    std::vector<float> maneTufts = {s * 0.1f, s * 0.11f, s * 0.09f, s * 0.04f, s * 0.06f, s * 0.07f, s * 0.06f, s * 0.05f, s * 0.0f, s * 0.0f};
    // Seed 7 and 4 tufts per side give the mane denser fur than the tail.
    Outlined(c, Smooth(Ragged(mane, maneTufts, back, 7, 4)), ow, line, Linear(body(0.3f, -1.25f), body(0.3f, -0.55f), Shade(furDark, 1.25f), furDark));


    // head frame: where the head sits and how it tilts
    float tilt = pose == WOLF_RISE ? -0.12f : pose == WOLF_SNARL ? 0.22f : 0.02f;
    V2 headAt = pose == WOLF_RISE ? V2{0.86f, -1.12f} : pose == WOLF_SNARL ? V2{0.94f, -0.98f} : V2{0.9f, -1.04f};
    // The head frame hangs off the body frame, so it follows the pitch and the lunge offset, with
    // its own tilt added.
    Frame hf = body.Sub(headAt, tilt);
    // How far the jaw turns down, in radians: 0.12 rising, 0.42 snarling, 0.6 in any other pose.
    float open = pose == WOLF_RISE ? 0.12f : pose == WOLF_SNARL ? 0.42f : 0.6f;
    bool earsBack = pose != WOLF_RISE;

    // ears (the far one behind), horns (the far one behind)
    auto ear = [&](float dx, RGBA colour) {
        // Laid-back ears point rearwards and low; raised ears point up.
        V2 tip = earsBack ? V2{-0.34f + dx, -0.27f} : V2{-0.14f + dx, -0.42f};
        Outlined(c, Poly({hf(-0.12f + dx, -0.12f), hf(tip), hf(0.04f + dx, -0.17f)}), ow, line, Solid(colour));
        // The pink inner ear is a smaller triangle inside, its tip drawn 25% back towards the
        // base.
        c.Fill(Poly({hf(-0.08f + dx, -0.14f), hf(Lerp(tip, V2{-0.04f + dx, -0.15f}, 0.25f)), hf(0.0f + dx, -0.16f)}), Hex(0x6a3048, 0.8f));
    };
    auto hornAt = [&](float dx, RGBA tip, RGBA root) {
        // Four spine points sweep up from the crown and back, tapering from 0.045s to a point.
        std::vector<V2> spine = {hf(0.08f + dx, -0.16f), hf(0.1f + dx, -0.36f), hf(0.04f + dx, -0.54f), hf(-0.1f + dx, -0.66f)};
        Path p;
        p.AddStroke(spine, {s * 0.045f, s * 0.036f, s * 0.022f, s * 0.004f});
        Outlined(c, p, ow * 0.8f, line, Linear(spine.front(), spine.back(), root, tip));
        Path rings;
        for (float t : {0.2f, 0.38f, 0.56f}) {
            // Three ring marks on the horn's middle segment, at 0.14, 0.356 and 0.572 of the way
            // from spine[1] to spine[2], each stroked straight across the horn.
            V2 q = Lerp(spine[1], spine[2], t * 1.2f - 0.1f);
            V2 d = Normalized(spine[2] - spine[1]);
            rings.AddStroke({q + V2{-d.y, d.x} * (s * 0.03f), q - V2{-d.y, d.x} * (s * 0.03f)}, s * 0.005f);
        }
        c.Fill(rings, WithAlpha(hornDark, 0.9f));
    };
    // The far ear and horn go first, darker, so the head covers their roots.
    ear(0.1f, furFar);
    hornAt(0.1f, Shade(horn, 0.8f), Shade(hornDark, 0.8f));

    // lower jaw, turned down about its hinge by how far the mouth is open
    Frame jf = hf.Sub({0.06f, 0.06f}, open);
    std::vector<V2> jaw = {jf(0, -0.01f), jf(0.34f, -0.005f), jf(0.38f, 0.02f), jf(0.3f, 0.055f), jf(0.0f, 0.075f), jf(-0.08f, 0.04f)};
    // the mouth's dark inside, between the upper lip and the jaw
    Path inside = Poly({hf(0.04f, 0.05f), hf(0.46f, 0.03f), jf(0.36f, 0.0f), jf(0.0f, 0.0f)});
    c.Fill(inside, Hex(0x3a0812));
    // Ellipse rotation is in canvas space, so the frame angles it should follow are negated for a
    // mirrored wolf; the tongue is turned by tilt, pitch and 0.6 of the jaw's opening.
    c.Fill(Ellipse(Lerp(hf(0.2f, 0.05f), jf(0.2f, 0.0f), 0.6f), s * 0.11f, s * 0.025f, (mirror ? -1 : 1) * (tilt + open * 0.6f + pitch)), Hex(0xb03848));
    Outlined(c, Smooth(jaw), ow, line, Solid(Shade(fur, 0.9f)));
    // lower fangs
    for (float x : {0.3f, 0.16f}) {
        // The front lower fang (x 0.3) is 0.07 long, the back one 0.04; both point up in the jaw
        // frame.
        float l = x > 0.2f ? 0.07f : 0.04f;
        c.Fill(Poly({jf(x - 0.025f, 0.0f), jf(x, -l), jf(x + 0.02f, 0.0f)}), Hex(0xf4f0e4));
    }

    // skull and snout
    std::vector<V2> skull = {{-0.2f, -0.02f}, {-0.16f, -0.14f}, {0.0f, -0.19f}, {0.14f, -0.15f}, {0.22f, -0.1f}, {0.44f, -0.075f},
                             {0.52f, -0.045f}, {0.54f, 0.0f},  {0.48f, 0.035f}, {0.25f, 0.045f}, {0.08f, 0.06f}, {-0.06f, 0.13f},
                             {-0.18f, 0.1f}};
    for (V2& p : skull) p = hf(p);
    // The skull goes after the jaw and the mouth so its lower edge covers their join.
    Outlined(c, Smooth(skull), ow, line, Linear(hf(0, -0.2f), hf(0, 0.12f), Shade(fur, 1.4f), Shade(fur, 0.95f)));
    // upper fangs and teeth along the lip
    for (float x : {0.42f, 0.3f, 0.22f, 0.14f}) {
        // Only the front tooth (x 0.42) is a long fang at 0.09; the others are 0.04.
        float l = x > 0.4f ? 0.09f : 0.04f;
        c.Fill(Poly({hf(x - 0.025f, 0.035f), hf(x - 0.005f, 0.035f + l), hf(x + 0.02f, 0.035f)}), Hex(0xf4f0e4));
    }
    Path lip;
    lip.AddStroke({hf(0.06f, 0.06f), hf(0.25f, 0.045f), hf(0.48f, 0.035f)}, s * 0.01f);
    c.Fill(lip, line);
    // nose, eye and the angry brow; a snarl wrinkles the snout
    c.Fill(Ellipse(hf(0.51f, -0.02f), s * 0.038f, s * 0.028f), Hex(0x0a0610));
    c.Fill(Circle(hf(0.5f, -0.03f), s * 0.01f), Hex(0x8a80a0));
    V2 eye = hf(0.17f, -0.085f);
    // the red glow first covers the violet fur, so that added light stays red and does not turn pink
    c.Fill(Circle(eye, s * 0.09f), Radial(eye, s * 0.09f, Hex(0xc81808, 0.85f), Hex(0xc81808, 0)));
    Glow(c, eye, s * 0.18f, Hex(0xff2808), 0.8f);
    // The eye's angle is mirrored like the tongue's: a fixed 0.35 slant plus the head's tilt and
    // the body's pitch.
    float ang = (mirror ? 0.35f : -0.35f) + (mirror ? -1 : 1) * (tilt + pitch);
    c.Fill(Ellipse(eye, s * 0.045f, s * 0.022f, ang), Hex(0xff4a24));
    c.Fill(Ellipse(eye, s * 0.01f, s * 0.02f, ang), Hex(0x400808));
    Path brow;
    brow.AddStroke({hf(0.1f, -0.14f), hf(0.23f, -0.1f)}, s * 0.014f);
    // Only snarling (0.42) and lunging (0.6) open past 0.3, so only they wrinkle the snout.
    if (open > 0.3f) {
        brow.AddStroke({hf(0.3f, -0.1f), hf(0.33f, -0.065f)}, s * 0.007f);
        brow.AddStroke({hf(0.36f, -0.095f), hf(0.39f, -0.06f)}, s * 0.007f);
    }
    c.Fill(brow, line);
    // The near ear and horn go last, over the skull.
    ear(0.0f, fur);
    hornAt(-0.02f, horn, hornDark);

    if (pose == WOLF_RISE) {
        // it comes up out of the long grass: blades stand in front of its legs
        Rng rng(17);
        Path grass;
        for (int i = 0; i < 70; ++i) {
            float x = rng.Uniform(-1.2f, 1.0f), hgt = rng.Uniform(0.12f, 0.32f), lean2 = rng.Uniform(-0.08f, 0.08f);
            V2 root = g(x, 0.02f);
            grass.AddPolygon({root + V2{-s * 0.012f, 0}, root + V2{lean2 * s, -hgt * s}, root + V2{s * 0.012f, 0}});
        }
        c.Fill(grass, Linear(g(0, -0.3f), g(0, 0), Hex(0x7ab868), pal::LEAF_DARK));
    }
}

void Golem(Canvas& c, V2 b, float s, bool awake, float crumble, V2 gaze) {
    // Front view: hewn blocks held together at dark round joints; a crumbling golem's blocks drop and
    // tumble apart towards the ground, and the light that held them leaks out pale.
    RGBA rock = Hex(0x7a7084), rockDark = Hex(0x3e3848), line = Hex(0x1a1620), joint = Hex(0x2a2430);
    RGBA red = Hex(0xff4a3a);
    // The red glow shows only while the golem is awake and less than half crumbled.
    bool lit = awake && crumble < 0.5f;
    // One fixed-seed Rng is shared by fall and block in call order, so every piece's chipped shape
    // depends on how many numbers the calls before it drew; adding or moving a call changes every
    // later block.
    Rng rng(11);
    // Draws its random numbers even when crumble is 0, so each block keeps the same shape at every
    // crumble value.
    auto fall = [&](V2 centre, float h) {
        // where a piece lies once the golem has come apart: lower, pushed out, on or near the ground
        V2 rest{centre.x + (centre.x - b.x) * rng.Uniform(0.2f, 0.6f) + s * rng.Uniform(-0.15f, 0.15f),
                b.y - h * rng.Uniform(0.7f, 1.0f) - s * rng.Uniform(0.0f, 0.45f)};
        // crumble 0 leaves the piece in place; 1 puts it at its resting spot; values in between
        // slide it along the straight line.
        return Lerp(centre, rest, crumble);
    };
    // w and h are half-extents in units of s, and at is the centre relative to b; the returned
    // centre is where the block lands after falling, so faces and fists drawn on it follow.
    auto block = [&](V2 at, float w, float h, float rot) {
        V2 centre = fall(b + at * s, h * s);
        // The tumble turn grows with crumble, up to ±0.9 radians at 1.
        rot += crumble * rng.Uniform(-0.9f, 0.9f);
        w *= s, h *= s;
        std::vector<V2> pts;
        V2 corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        for (int i = 0; i < 4; ++i) {
            V2 k = corners[i];
            // Each corner is pulled in to 80–95% on each axis, chipping it.
            pts.push_back(centre + Rotate(V2{k.x * rng.Uniform(0.8f, 0.95f), k.y * rng.Uniform(0.8f, 0.95f)}, rot));
            // rough-hewn sides: chipped corners and a face that bulges or dents
            V2 next = corners[(i + 1) % 4];
            pts.push_back(centre + Rotate(Lerp(k, next, rng.Uniform(0.14f, 0.3f)), rot));
            // The middle side point moves in or out by up to 6%, so the face bulges or dents.
            pts.push_back(centre + Rotate(Lerp(k, next, rng.Uniform(0.4f, 0.6f)) * rng.Uniform(0.94f, 1.06f), rot));
            pts.push_back(centre + Rotate(Lerp(k, next, rng.Uniform(0.7f, 0.86f)) * rng.Uniform(0.93f, 1.02f), rot));
        }
        Path p = Poly(pts);
        Outlined(c, p, s * 0.014f, line, Linear(centre + V2{-w, -h}, centre + V2{w, h}, Shade(rock, 1.25f), rockDark));
        // a hewn top face catching the light, and a crack
        Path top = Poly({pts[0], pts[1], pts[2], pts[3], pts[4], centre + Rotate(V2{w * 0.7f, -h * 0.62f}, rot), centre + Rotate(V2{-w * 0.7f, -h * 0.62f}, rot)});
        c.Fill(top, Hex(0xffffff, 0.14f));
        Path crack;
        // The crack starts at a random place on the top edge and zigzags down 70% of the
        // half-height.
        V2 c0 = centre + Rotate(V2{w * rng.Uniform(-0.6f, 0.6f), -h * 0.5f}, rot);
        crack.AddStroke({c0, c0 + Rotate(V2{w * 0.15f, h * 0.35f}, rot), c0 + Rotate(V2{-w * 0.05f, h * 0.7f}, rot)}, s * 0.006f);
        c.Fill(crack, WithAlpha(line, 0.7f));
        return centre;
    };
    auto jointAt = [&](V2 at, float r) {
        V2 p = fall(b + at * s, r * s);
        // Joints are spheres lit from the upper left: the radial centre is offset up and left and
        // reaches 1.2 times the radius.
        Outlined(c, Circle(p, r * s), s * 0.01f, line, Radial(p + V2{-r * s * 0.3f, -r * s * 0.3f}, r * s * 1.2f, Shade(joint, 1.6f), joint));
        if (lit) Glow(c, p, r * s * 1.4f, red, 0.35f);
        // Past half crumble, each joint leaks a pale glow twice its radius.
        if (crumble > 0.5f) Glow(c, p, r * s * 2.0f, Hex(0xc8f0ff), 0.5f);  // the light that held it leaks out
    };
    // legs: thighs, knees, shins, feet
    for (float sd : {-1.0f, 1.0f}) {
        // Per leg, from the top: hip joint, foot, shin, knee joint, thigh; the hip is drawn first
        // so the pelvis and thigh blocks cover part of it.
        jointAt({sd * 0.34f, -0.86f}, 0.12f);
        block({sd * 0.36f, -0.1f}, 0.22f, 0.1f, 0);
        block({sd * 0.37f, -0.36f}, 0.15f, 0.18f, sd * -0.04f);
        jointAt({sd * 0.36f, -0.56f}, 0.1f);
        block({sd * 0.35f, -0.74f}, 0.17f, 0.15f, sd * 0.05f);
    }
    block({0, -0.88f}, 0.36f, 0.12f, 0);
    // arms hang wide, the fists heavy at knee height
    for (float sd : {-1.0f, 1.0f}) {
        // Per arm: shoulder joint, upper arm, elbow joint, forearm, and the fist, whose landing
        // centre carries the knuckles.
        jointAt({sd * 0.7f, -1.5f}, 0.13f);
        block({sd * 0.9f, -1.2f}, 0.14f, 0.2f, sd * -0.18f);
        jointAt({sd * 0.98f, -0.98f}, 0.1f);
        block({sd * 1.02f, -0.76f}, 0.15f, 0.2f, sd * 0.08f);
        V2 fist = block({sd * 1.04f, -0.44f}, 0.2f, 0.16f, sd * 0.1f);
        Path knuckles;
        for (int k = 0; k < 3; ++k) {
            float x = (k - 1) * 0.09f * s;
            // Three knuckle grooves 0.09s apart, running down the fist's face.
            knuckles.AddStroke({fist + V2{x, s * 0.02f}, fist + V2{x, s * 0.13f}}, s * 0.008f);
        }
        c.Fill(knuckles, WithAlpha(line, 0.8f));
    }
    block({0, -1.06f}, 0.4f, 0.16f, 0);
    // The torso block's landing centre places the core; the head's places the brow and eyes.
    V2 torso = block({0, -1.36f}, 0.58f, 0.3f, 0);
    for (float sd : {-1.0f, 1.0f}) block({sd * 0.72f, -1.56f}, 0.22f, 0.16f, sd * 0.2f);
    jointAt({0, -1.66f}, 0.1f);
    V2 head = block({0, -1.8f}, 0.22f, 0.16f, 0);
    // a jutting brow over the eyes
    Path brow = Poly({head + V2{-s * 0.24f, -s * 0.06f}, head + V2{s * 0.24f, -s * 0.06f}, head + V2{s * 0.2f, -s * 0.01f}, head + V2{-s * 0.2f, -s * 0.01f}});
    c.Fill(brow, rockDark);

    V2 core = torso + V2{0, -s * 0.02f};
    if (lit) {
        // an awake golem's eyes and its core, a stone set in the chest, glow red: the core is what a fighter aims at
        for (float sd : {-1.0f, 1.0f}) {
            V2 e = head + V2{sd * s * 0.1f, s * 0.03f};
            Glow(c, e, s * 0.22f, red, 1.0f);
            c.Fill(Ellipse(e, s * 0.055f, s * 0.022f, sd * 0.2f), Hex(0xffd0b0));
            // the eye's hot centre and a red pupil sit where it looks; looking down, the brow hoods the
            // slit and slants to its inner end in a glare
            V2 hot = e + V2{gaze.x * s * 0.03f, gaze.y * s * 0.009f};
            Glow(c, hot, s * 0.07f, Hex(0xff7050), 0.8f);
            // The red pupil shows only when the golem looks somewhere; a zero gaze leaves just the
            // glowing centre.
            if (gaze.x != 0 || gaze.y != 0) c.Fill(Ellipse(hot, s * 0.022f, s * 0.012f), Hex(0xe81a10));
            if (gaze.y > 0) {
                // The lid's lower edge drops further the more gaze.y looks down; its two ends are
                // offset by ±0.01s with the side, lowest at the inner end.
                float lid = e.y - s * 0.024f + gaze.y * s * 0.01f;
                c.Fill(Poly({e + V2{-s * 0.075f, -s * 0.05f}, e + V2{s * 0.075f, -s * 0.05f}, {e.x + s * 0.075f, lid - sd * s * 0.01f},
                             {e.x - s * 0.075f, lid + sd * s * 0.01f}}),
                       rockDark);
            }
        }
        Glow(c, core, s * 0.6f, red, 0.7f);
    }
    Path socket;
    // The dark socket is always drawn; what sits in it depends on the golem's state.
    socket.AddEllipse(core, s * 0.2f, s * 0.18f);
    c.Fill(socket, Hex(0x241c26));
    std::vector<V2> gem;
    for (int i = 0; i < 6; ++i) {
        // Starting at 30°, the six gem corners fall at 30°, 90°, ... with y down, so the gem has a
        // point at top and bottom and flat sides.
        float a = i * PI / 3 + PI / 6;
        gem.push_back(core + V2{std::cos(a) * s * 0.15f, std::sin(a) * s * 0.14f});
    }
    Path g = Poly(gem);
    // At crumble exactly 0.5 neither lit nor cracked applies, and the gem is dull.
    if (lit) {
        Outlined(c, g, s * 0.012f, Hex(0x4a0e12), Radial(core + V2{-s * 0.04f, -s * 0.04f}, s * 0.17f, Hex(0xff9a7a), Hex(0xa8101a)));
        Path facet = Poly({core + V2{-s * 0.1f, -s * 0.05f}, core + V2{-s * 0.05f, -s * 0.1f}, core + V2{-s * 0.01f, -s * 0.08f}, core + V2{-s * 0.07f, -s * 0.02f}});
        c.Fill(facet, Hex(0xffffff, 0.6f));
        Glow(c, core, s * 0.22f, Hex(0xff8060), 0.5f);
    } else if (crumble > 0.5f) {
        // the spent core, split, the last of its light escaping pale
        Outlined(c, g, s * 0.012f, line, Radial(core, s * 0.17f, Hex(0xd8d0d8), Hex(0x6a5a70)));
        Path cracks;
        cracks.AddStroke({core + V2{-s * 0.12f, -s * 0.1f}, core + V2{s * 0.02f, 0}, core + V2{-s * 0.03f, s * 0.13f}}, s * 0.012f);
        cracks.AddStroke({core + V2{s * 0.02f, 0}, core + V2{s * 0.14f, -s * 0.04f}}, s * 0.01f);
        c.Fill(cracks, Hex(0xf0f8ff), BLEND_ADD);
        Glow(c, core, s * 0.5f, Hex(0xc8f0ff), 0.8f);
    } else {
        c.Fill(g, Hex(0x4a4050));
        // A dormant golem, or one less than half crumbled, gets dark slits where the eyes would
        // glow.
        for (float sd : {-1.0f, 1.0f}) c.Fill(Ellipse(head + V2{sd * s * 0.1f, s * 0.03f}, s * 0.05f, s * 0.02f), Hex(0x201c28));
    }
}

void StoneDragon(Canvas& c, V2 b, float s, DragonMood mood) {
    // Sits facing us, wings spread; the long neck curls so that the head, seen from the side, looks down
    // to the left at whoever stands before it.
    bool stone = mood == DRAGON_STONE;
    RGBA body = stone ? Hex(0x8a8478) : Hex(0x6e6478), dark = stone ? Hex(0x4a463e) : Hex(0x2e2838), line = Hex(0x141018);
    // The dragon's frame has no turn and no mirror: x right, y down, in units of s from its base.
    Frame w{b, s, 0, false};
    float ow = s * 0.012f;
    // Every body part is outlined and shaded along the line from a (light) to z (dark).
    auto part = [&](const Path& p, V2 a, V2 z) { Outlined(c, p, ow, line, Linear(a, z, Shade(body, 1.3f), dark)); };
    // wings: an arm bone to the wrist, fingers fanning out, the membrane scalloped between them
    for (float sd : {-1.0f, 1.0f}) {
        V2 shoulder = w(sd * 0.45f, -1.3f), elbow = w(sd * 0.95f, -1.75f), wrist = w(sd * 1.25f, -2.3f);
        std::vector<V2> tips = {w(sd * 2.1f, -2.0f), w(sd * 1.95f, -1.4f), w(sd * 1.6f, -0.95f), w(sd * 1.1f, -0.8f)};
        // The membrane runs out along the arm to the first fingertip.
        std::vector<V2> membrane = {shoulder, elbow, wrist, tips[0]};
        for (size_t i = 0; i + 1 < tips.size(); ++i) {
            V2 mid = Lerp(tips[i], tips[i + 1], 0.5f);
            // Between fingertips the edge dips back towards the wrist by 22% of the way from the
            // two tips' midpoint, scalloping it.
            membrane.push_back(Lerp(mid, wrist, 0.22f));
            membrane.push_back(tips[i + 1]);
        }
        // The edge closes halfway between the last tip and the shoulder, 0.08s lower, and then
        // runs back to the shoulder.
        membrane.push_back(Lerp(tips.back(), shoulder, 0.5f) + V2{0, s * 0.08f});
        part(Poly(membrane), w(sd * 0.5f, -2.2f), w(sd * 1.6f, -0.9f));
        Path bones;
        bones.AddStroke({shoulder, elbow, wrist}, {s * 0.05f, s * 0.04f, s * 0.03f});
        // Each finger tapers from 0.022s at the wrist to 0.008s at its tip.
        for (V2 t : tips) bones.AddStroke({wrist, t}, {s * 0.022f, s * 0.008f});
        c.Fill(bones, dark);
        // A small claw standing up at each wrist, leaning outwards.
        c.Fill(Poly({wrist + V2{-s * 0.03f, 0}, wrist + V2{sd * s * 0.02f, -s * 0.16f}, wrist + V2{s * 0.03f, 0}}), Shade(body, 1.3f));
    }
    // tail curled round the front of its feet
    {
        // The tail sweeps across the front from right to left, tapering to a point at the left
        // end.
        std::vector<V2> tail = {w(0.75f, -0.2f), w(0.6f, 0.02f), w(0.0f, 0.06f), w(-0.6f, 0.02f), w(-0.9f, -0.1f)};
        Path t;
        t.AddStroke(tail, {s * 0.14f, s * 0.12f, s * 0.09f, s * 0.05f, s * 0.01f});
        part(t, w(0, -0.1f), w(0, 0.1f));
    }
    // haunches, body and a plated belly
    for (float sd : {-1.0f, 1.0f}) part(Ellipse(w(sd * 0.62f, -0.38f), s * 0.3f, s * 0.36f, sd * 0.3f), w(sd * 0.6f, -0.75f), w(sd * 0.6f, 0));
    part(Smooth({w(-0.62f, -0.05f), w(-0.7f, -0.8f), w(-0.4f, -1.45f), w(0.4f, -1.45f), w(0.7f, -0.8f), w(0.62f, -0.05f)}), w(0, -1.5f), w(0, 0));
    Path plates;
    for (int i = 0; i < 6; ++i) {
        // Six chevron plates down the belly, 0.19 apart, their widths varying slowly with
        // sin(0.5i).
        float y = -1.25f + i * 0.19f, half = 0.26f + 0.06f * std::sin(i * 0.5f);
        plates.AddStroke({w(-half, y), w(0, y + 0.04f), w(half, y)}, s * 0.008f);
    }
    c.Fill(plates, WithAlpha(dark, 0.8f));
    // forelegs from the shoulders down to clawed feet
    for (float sd : {-1.0f, 1.0f}) {
        std::vector<V2> leg = {w(sd * 0.42f, -1.15f), w(sd * 0.6f, -0.7f), w(sd * 0.48f, -0.2f), w(sd * 0.5f, -0.06f)};
        Path l;
        l.AddStroke(leg, {s * 0.15f, s * 0.12f, s * 0.09f, s * 0.09f});
        part(l, w(sd * 0.4f, -1.1f), w(sd * 0.5f, 0));
        V2 foot = w(sd * 0.5f, -0.04f);
        part(Ellipse(foot, s * 0.17f, s * 0.08f), foot + V2{0, -s * 0.08f}, foot + V2{0, s * 0.08f});
        // Three claws per foot, 0.1s apart, the outer ones splayed outwards.
        for (int k = -1; k <= 1; ++k) {
            V2 root = foot + V2{k * s * 0.1f, s * 0.04f};
            c.Fill(Poly({root + V2{-s * 0.035f, 0}, root + V2{k * s * 0.02f, s * 0.1f}, root + V2{s * 0.035f, 0}}), Linear(root, root + V2{0, s * 0.1f}, Hex(0xe0d8c8), Hex(0x8a8070)));
        }
    }
    // Any mood not listed here (stone among them) leaves the eyes shut and the core dull.
    bool lit = mood == DRAGON_AWAKE || mood == DRAGON_FIRE || mood == DRAGON_ROAR || mood == DRAGON_CRACKED;
    RGBA eyeCol = mood == DRAGON_CRACKED ? Hex(0x80e0ff) : Hex(0xff4030);
    // rune core on the chest
    V2 core = w(0, -0.85f);
    if (lit) {
        // A cracked dragon's core glows cyan at full strength; the other lit moods glow red at
        // 0.6.
        Glow(c, core, s * 0.45f, eyeCol, mood == DRAGON_CRACKED ? 1.0f : 0.6f);
        Path socket = Ellipse(core, s * 0.14f, s * 0.19f);
        c.Fill(socket, Hex(0x1c1420));
        std::vector<V2> gem = {core + V2{0, -0.15f * s}, core + V2{0.1f * s, 0}, core + V2{0, 0.15f * s}, core + V2{-0.1f * s, 0}};
        c.Fill(Poly(gem), mood == DRAGON_CRACKED ? Radial(core, s * 0.15f, Hex(0xffffff), Hex(0xa0e8ff)) : Radial(core + V2{-s * 0.03f, -s * 0.04f}, s * 0.16f, Hex(0xffb080), Hex(0xb01818)));
        // The white glint goes only on the red gem; the cracked gem is already white at its
        // centre.
        if (mood != DRAGON_CRACKED) c.Fill(Poly({core + V2{-0.06f * s, -0.02f * s}, core + V2{0, -0.11f * s}, core + V2{0.015f * s, -0.07f * s}}), Hex(0xffffff, 0.6f));
    } else {
        c.Fill(Poly({core + V2{0, -0.15f * s}, core + V2{0.1f * s, 0}, core + V2{0, 0.15f * s}, core + V2{-0.1f * s, 0}}), Shade(body, 0.8f));
    }

    // neck: up from the chest, curving over to the head, a row of spines along its back
    float open = mood == DRAGON_FIRE || mood == DRAGON_ROAR ? 0.55f : mood == DRAGON_AWAKE ? 0.12f : 0.0f;
    // A stone dragon's head bows further (0.85 against 0.38 radians), and its mouth point sits
    // lower and to the left.
    float tilt = stone ? 0.85f : 0.38f;
    V2 mouth = stone ? w(-0.15f, -1.5f) : w(0, -1.8f);
    float hs = s * 1.25f;  // the head is drawn large: it is what the picture looks at
    // Mirrored, so the head faces left, towards the viewer's left.
    Frame hf{mouth, hs, tilt, true};
    // The frame first has its origin at mouth and maps the snout tip to mouth + R; moving the
    // origin to mouth - R puts the snout tip exactly on mouth.
    hf.origin = mouth - (hf(0.56f, 0.02f) - mouth);  // place the head so its snout tip sits at the mouth point
    // The neck rises from the chest and bends through a point 30% of the way from w(0.28, -2.0)
    // towards the head's origin, ending just behind it, so it curves over into the head.
    std::vector<V2> neck = {w(0, -1.3f), w(0.14f, -1.7f), Lerp(w(0.28f, -2.0f), hf(0.0f, 0.0f), 0.3f), hf(-0.08f, -0.02f)};
    Path np;
    np.AddStroke(neck, {s * 0.28f, s * 0.23f, s * 0.2f, s * 0.2f});
    part(np, w(0, -2.1f), w(0, -1.3f));
    // a point part way up the neck, the way it runs, and the side facing back (away from the throat)
    auto alongNeck = [&](float t, V2& p, V2& d, V2& back) {
        // The neck is taken as two straight halves, neck[0] to neck[1] and neck[1] to neck[3],
        // skipping the bend point.
        p = t < 0.5f ? Lerp(neck[0], neck[1], t * 2.0f) : Lerp(neck[1], neck[3], (t - 0.5f) * 2.0f);
        d = Normalized(t < 0.5f ? neck[1] - neck[0] : neck[3] - neck[1]);
        // Of the two normals, back is the one whose x is never negative, pointing right, away from
        // the left-facing head; the throat lies on the opposite side.
        back = d.y < 0 ? V2{-d.y, d.x} : V2{d.y, -d.x};
    };
    Path throat, spines;
    V2 p, d, n;
    for (int i = 0; i < 6; ++i) {
        alongNeck((i + 0.5f) / 6.0f, p, d, n);
        // Each throat band runs across the neck from well into the throat side to a little past
        // the middle.
        throat.AddStroke({p - n * (s * 0.2f) - d * (s * 0.04f), p - n * (s * 0.05f), p + n * (s * 0.06f) + d * (s * 0.02f)}, s * 0.008f);
    }
    c.Fill(throat, WithAlpha(Shade(body, 1.5f), 0.6f));
    for (int i = 0; i < 5; ++i) {
        alongNeck((i + 0.5f) / 5.0f, p, d, n);
        // Spines stand 0.2s out on the back side, each a triangle leaning back along the neck.
        V2 root = p + n * (s * 0.2f);
        spines.AddPolygon({root + d * (s * 0.05f), root + n * (s * 0.12f) - d * (s * 0.04f), root - d * (s * 0.05f)});
    }
    c.Fill(spines, dark);

    // horns (far one first) sweeping back from the crown
    auto hornAt = [&](float dx, float dy, RGBA root, RGBA tip) {
        std::vector<V2> sp = {hf(-0.02f + dx, -0.18f + dy), hf(-0.22f + dx, -0.27f + dy), hf(-0.44f + dx, -0.27f + dy), hf(-0.62f + dx, -0.18f + dy)};
        Path p;
        p.AddStroke(sp, {hs * 0.06f, hs * 0.045f, hs * 0.028f, hs * 0.004f});
        Outlined(c, p, ow, line, Linear(sp.front(), sp.back(), root, tip));
    };
    // The far horn goes first, shifted up and back and darker, so the skull covers its root.
    hornAt(0.08f, -0.04f, Shade(dark, 0.9f), Shade(body, 0.9f));
    // lower jaw about its hinge
    Frame jf = hf.Sub({-0.02f, 0.07f}, open);
    std::vector<V2> jaw = {jf(0, -0.01f), jf(0.46f, 0.0f), jf(0.5f, 0.04f), jf(0.3f, 0.11f), jf(0.0f, 0.13f), jf(-0.1f, 0.07f)};
    if (open > 0) {
        // Roaring and fire-breathing dragons show a glowing inside; an awake one a dark one.
        c.Fill(Poly({hf(-0.02f, 0.06f), hf(0.55f, 0.03f), jf(0.48f, 0.0f), jf(0.0f, 0.0f)}), mood == DRAGON_ROAR || mood == DRAGON_FIRE ? Hex(0xff8a30) : Hex(0x2a0a10));
    }
    part(Smooth(jaw), jf(0, 0), jf(0, 0.1f));
    // Three lower teeth pointing up from the jaw's top edge.
    for (float x : {0.42f, 0.3f, 0.18f}) c.Fill(Poly({jf(x - 0.02f, 0.0f), jf(x, -0.05f), jf(x + 0.02f, 0.0f)}), Hex(0xe8e0d0));
    // skull and long snout
    std::vector<V2> skull = {{-0.24f, 0.02f}, {-0.2f, -0.18f}, {-0.02f, -0.25f}, {0.14f, -0.2f}, {0.22f, -0.12f}, {0.48f, -0.08f},
                             {0.57f, -0.04f}, {0.58f, 0.02f},  {0.5f, 0.045f}, {0.2f, 0.06f},  {-0.02f, 0.09f}, {-0.16f, 0.16f}};
    for (V2& p : skull) p = hf(p);
    part(Smooth(skull), hf(0, -0.2f), hf(0, 0.12f));
    // Three upper teeth; the front one (x 0.5) is longer, at 0.07 against 0.04.
    for (float x : {0.5f, 0.38f, 0.26f}) c.Fill(Poly({hf(x - 0.02f, 0.045f), hf(x, 0.045f + (x > 0.45f ? 0.07f : 0.04f)), hf(x + 0.02f, 0.045f)}), Hex(0xe8e0d0));
    // brow ridge, nostril, and a frill of spikes at the jaw
    Path ridge;
    ridge.AddStroke({hf(-0.04f, -0.15f), hf(0.13f, -0.12f), hf(0.24f, -0.085f)}, hs * 0.016f);
    ridge.AddStroke({hf(0.3f, -0.03f), hf(0.42f, -0.02f)}, hs * 0.006f);
    c.Fill(ridge, dark);
    c.Fill(Ellipse(hf(0.53f, -0.02f), hs * 0.025f, hs * 0.012f, -0.3f), Hex(0x100c14));
    // Two spikes behind the jaw, the lower one reaching further down.
    for (int k = 0; k < 2; ++k) part(Poly({hf(-0.14f, 0.04f + k * 0.05f), hf(-0.34f, 0.06f + k * 0.1f), hf(-0.12f, 0.1f + k * 0.05f)}), hf(-0.1f, 0), hf(-0.3f, 0.1f));
    hornAt(0.0f, 0.0f, Shade(body, 1.1f), Hex(0xd8d0c0));
    V2 eye = hf(0.14f, -0.07f);
    if (lit) {
        Glow(c, eye, hs * 0.22f, eyeCol, 0.95f);
        // The eye slit's angle is negated because the head is mirrored: the head's tilt plus a
        // fixed 0.3 slant, turned into canvas space.
        c.Fill(Ellipse(eye, hs * 0.05f, hs * 0.022f, -tilt - 0.3f), Hex(0xfff0c0));
        // the far eye peeks over the bridge of the snout
        V2 far = hf(0.2f, -0.15f);
        Glow(c, far, hs * 0.12f, eyeCol, 0.7f);
        c.Fill(Ellipse(far, hs * 0.025f, hs * 0.012f, -tilt - 0.3f), Hex(0xfff0c0, 0.9f));
    } else {
        Path shut;
        // Closed eyes are a short curved stroke.
        shut.AddStroke({eye + V2{-hs * 0.05f, -hs * 0.01f}, eye + V2{0, hs * 0.012f}, eye + V2{hs * 0.045f, 0}}, hs * 0.01f);
        c.Fill(shut, Hex(0x201c28));
    }
    if (mood == DRAGON_CRACKED) {
        Path cracks;
        // Three cracks spread from the core, added in near-white so they glow.
        cracks.AddStroke({core, core + V2{0.25f * s, -0.2f * s}, core + V2{0.4f * s, -0.15f * s}}, s * 0.012f);
        cracks.AddStroke({core, core + V2{-0.2f * s, 0.25f * s}, core + V2{-0.35f * s, 0.3f * s}}, s * 0.012f);
        cracks.AddStroke({core, core + V2{-0.15f * s, -0.3f * s}}, s * 0.012f);
        c.Fill(cracks, Hex(0xe0ffff), BLEND_ADD);
        // Nine shafts 0.5 radians apart fan from -2 to +2 radians about straight down, pouring
        // light out of the core almost all round.
        LightShafts(c, core, 0.5f, 9, Hex(0xc8f4ff), 77);
    }
    if (stone) {
        // turned to stone: weathered cracks and a dusting of grit
        Path cracks;
        cracks.AddStroke({w(-0.3f, -1.35f), w(-0.18f, -1.1f), w(-0.25f, -0.8f)}, s * 0.008f);
        cracks.AddStroke({w(0.35f, -0.6f), w(0.2f, -0.4f), w(0.28f, -0.2f)}, s * 0.008f);
        cracks.AddStroke({hf(0.1f, -0.12f), hf(0.2f, 0.0f)}, s * 0.007f);
        c.Fill(cracks, WithAlpha(dark, 0.9f));
    }
    if (mood == DRAGON_FIRE) {
        // The breath starts midway between the upper snout tip and the jaw's tip.
        V2 m = Lerp(hf(0.56f, 0.03f), jf(0.48f, 0.02f), 0.5f);
        // A flat four-sided jet running down and to the left, towards whatever the head looks at,
        // widening to 1.4s across at its far end.
        Path breath = Poly({m + V2{-0.06f * s, -0.04f * s}, m + V2{-1.2f * s, 2.0f * s}, m + V2{0.2f * s, 2.3f * s}, m + V2{0.08f * s, 0.02f * s}});
        c.Fill(breath, Linear(m, m + V2{-0.5f * s, 2.2f * s}, Hex(0xfff0a0, 0.95f), Hex(0xff5020, 0.75f)));
        Glow(c, m, s * 0.25f, Hex(0xffc060), 0.8f);
        // A burst of flame where the jet hits, 2s below and 0.55s left of the mouth.
        FireBurst(c, m + V2{-0.55f * s, 2.0f * s}, s * 0.5f, 5);
    }
}

void Bats(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(x0, x1), rng.Uniform(y0, y1)};
        float s = rng.Uniform(13, 28);
        // flap raises or lowers the wings; turn rotates the whole bat.
        float flap = rng.Uniform(-0.5f, 0.5f), turn = rng.Uniform(-0.3f, 0.3f);
        // Maps a point in the bat's own units to the canvas, rotated by turn and scaled by s.
        auto at = [&](float x, float y) { return p + Rotate(V2{x * s, y * s}, turn); };
        Path bat;
        // each wing: a bone out to the wrist, three fingers, the membrane scalloped between them
        for (float sd : {-1.0f, 1.0f}) {
            // With flap from -0.5 to 0.5 the wrist rises from 0.05 to 1.35 sizes above the body.
            float up = -0.7f - flap * 1.3f;
            V2 wrist = at(sd * 0.7f, up);
            // From the shoulder out to the wrist and the wingtip, then back along a scalloped
            // trailing edge to the body.
            bat.AddPolygon({at(sd * 0.15f, -0.1f), wrist, at(sd * 1.35f, up * 0.4f), at(sd * 1.05f, 0.05f), at(sd * 0.95f, 0.28f),
                            at(sd * 0.7f, 0.08f), at(sd * 0.5f, 0.35f), at(sd * 0.3f, 0.1f), at(sd * 0.15f, 0.25f)});
        }
        bat.AddEllipse(at(0, 0.05f), s * 0.2f, s * 0.3f, turn);
        bat.AddCircle(at(0, -0.28f), s * 0.16f);
        for (float sd : {-1.0f, 1.0f}) bat.AddPolygon({at(sd * 0.04f, -0.36f), at(sd * 0.14f, -0.58f), at(sd * 0.16f, -0.32f)});
        // The left and right wings are mirror images and so wind opposite ways; normalizing their
        // orientation makes the union of all contours fill solid under the non-zero rule.
        bat.NormalizeOrientation();
        c.Fill(bat, Hex(0x1a1422));
        // Red eyes and two white fangs go on after the silhouette.
        for (float sd : {-1.0f, 1.0f}) c.Fill(Circle(at(sd * 0.07f, -0.3f), s * 0.04f), Hex(0xff5050));
        c.Fill(Poly({at(-0.05f, -0.2f), at(-0.03f, -0.12f), at(-0.01f, -0.2f)}), Hex(0xffffff, 0.9f));
        c.Fill(Poly({at(0.01f, -0.2f), at(0.03f, -0.12f), at(0.05f, -0.2f)}), Hex(0xffffff, 0.9f));
    }
}

// DAY keeps its colours as they are; every other time of day scales the channels and lifts the
// shadows towards its own tint.
void GradeFor(Canvas& c, TimeOfDay t) {
    switch (t) {
        case MORNING:
            c.Grade({1.02f, 0.98f, 0.95f, 1}, {0.03f, 0.02f, 0.0f, 0});
            break;
        case DAY:
            break;
        case SUNSET:
            c.Grade({1.05f, 0.82f, 0.7f, 1}, {0.06f, 0.01f, 0.02f, 0});
            break;
        case DUSK:
            c.Grade({0.72f, 0.66f, 0.86f, 1}, {0.02f, 0.01f, 0.05f, 0});
            break;
        case NIGHT:
            c.Grade({0.48f, 0.55f, 0.8f, 1}, {0.0f, 0.01f, 0.04f, 0});
            break;
    }
    // Each time of day, DAY included, ends with the same dark blue vignette.
    c.Vignette(0.35f, Hex(0x0e1020));
}

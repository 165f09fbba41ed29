#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace {
Path Smooth(const std::vector<V2>& pts) {
    std::vector<V2> out;
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        V2 p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        for (int k = 0; k < 6; ++k) {
            float t = k / 6.0f, t2 = t * t, t3 = t2 * t;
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
Path Line(const std::vector<V2>& pts, float r) {
    Path path;
    path.AddStroke(pts, r);
    return path;
}
}  // namespace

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
    c.FillAll(p);
}

void Glow(Canvas& c, V2 p, float r, RGBA colour, float strength) {
    c.Fill(Circle(p, r), AddStop(Radial(p, r, WithAlpha(colour, strength), WithAlpha(colour, 0)), 0.35f,
                                 WithAlpha(colour, strength * 0.3f)),
           BLEND_ADD);
}

void Sun(Canvas& c, V2 p, float r, RGBA core, RGBA halo) {
    Glow(c, p, r * 6, halo, 0.6f);
    c.Fill(Circle(p, r), Radial(p, r, Hex(0xffffff), core));
}

void Moon(Canvas& c, V2 p, float r) {
    Glow(c, p, r * 5, Hex(0xa8b8ff), 0.35f);
    c.Fill(Circle(p, r), Radial(p - V2{r * 0.3f, r * 0.3f}, r * 1.4f, Hex(0xfffbe8), Hex(0xd8d2b8)));
    c.Fill(Circle(p + V2{r * 0.3f, r * 0.15f}, r * 0.18f), Hex(0xc8c0a0, 0.5f));
    c.Fill(Circle(p + V2{-r * 0.25f, r * 0.35f}, r * 0.12f), Hex(0xc8c0a0, 0.4f));
}

void Stars(Canvas& c, uint32_t seed, int count, float maxY, float brightness) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(0, static_cast<float>(c.w)), rng.Uniform(0, maxY)};
        float fade = 1.0f - p.y / maxY;
        float s = rng.Uniform(0.4f, 1.3f);
        float a = brightness * fade * rng.Uniform(0.4f, 1.0f);
        c.Fill(Circle(p, s), Hex(0xffffff, a), BLEND_ADD);
        if (s > 1.15f) Sparkle(c, p, s * 4, Hex(0xdde6ff, a * 0.8f));
    }
}

void Clouds(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA light, RGBA shade, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 base{rng.Uniform(-50, c.w + 50.0f), rng.Uniform(y0, y1)};
        float w = rng.Uniform(80, 180) * size;
        Path cloud;
        int puffs = 5 + static_cast<int>(rng.Uniform(0, 4));
        for (int k = 0; k < puffs; ++k) {
            float t = (k + 0.5f) / puffs;
            float r = w * 0.22f * (1.0f - std::fabs(t - 0.5f)) * rng.Uniform(0.8f, 1.2f);
            cloud.AddCircle(base + V2{(t - 0.5f) * w, -r * 0.5f}, r);
        }
        cloud.AddRoundRect(base.x - w * 0.5f, base.y - w * 0.08f, w, w * 0.12f, w * 0.06f);
        c.Fill(cloud, Linear(base + V2{0, -w * 0.25f}, base + V2{0, w * 0.05f}, light, shade));
    }
}

void MountainRange(Canvas& c, uint32_t seed, float baseY, float height, RGBA top, RGBA bottom, float roughness, bool snow) {
    Rng rng(seed);
    std::vector<V2> pts;
    pts.push_back({-10, baseY + 200});
    float x = -10;
    std::vector<V2> peaks;
    while (x < c.w + 60) {
        float peakH = height * rng.Uniform(0.55f, 1.0f);
        float w = rng.Uniform(90, 200);
        pts.push_back({x, baseY - peakH * 0.3f});
        float px = x + w * rng.Uniform(0.4f, 0.6f);
        // a few shoulders on the way up
        for (int k = 1; k < 3; ++k) {
            float t = k / 3.0f;
            pts.push_back({x + (px - x) * t, baseY - peakH * (0.3f + 0.7f * t) + rng.Uniform(-8, 8) * roughness});
        }
        pts.push_back({px, baseY - peakH});
        peaks.push_back({px, baseY - peakH});
        x += w;
    }
    pts.push_back({c.w + 60.0f, baseY + 200});
    c.Fill(Poly(pts), Linear({0, baseY - height}, {0, baseY + 20}, top, bottom));
    if (snow) {
        for (V2 p : peaks) {
            float s = height * 0.16f;
            c.Fill(Poly({p, p + V2{s * 0.7f, s}, p + V2{s * 0.25f, s * 0.8f}, p + V2{0, s * 1.05f}, p + V2{-s * 0.3f, s * 0.8f},
                         p + V2{-s * 0.7f, s}}),
                   Hex(0xf4f6ff, 0.85f));
        }
    }
}

void Hill(Canvas& c, float baseY, float amp, float phase, RGBA top, RGBA bottom, float bottomY) {
    std::vector<V2> pts;
    for (int i = 0; i <= 40; ++i) {
        float x = -20 + (c.w + 40) * i / 40.0f;
        float y = baseY - amp * (0.6f * std::sin(x * 0.006f + phase) + 0.4f * std::sin(x * 0.013f + phase * 2.1f));
        pts.push_back({x, y});
    }
    pts.push_back({c.w + 20.0f, bottomY});
    pts.push_back({-20, bottomY});
    c.Fill(Poly(pts), Linear({0, baseY - amp}, {0, bottomY}, top, bottom));
}

void Tree(Canvas& c, V2 base, float h, RGBA leaf, uint32_t seed) {
    Rng rng(seed);
    RGBA bark = Hex(0x5a3e2e);
    c.Fill(Poly({base + V2{-h * 0.05f, 0}, base + V2{-h * 0.03f, -h * 0.55f}, base + V2{h * 0.03f, -h * 0.55f},
                 base + V2{h * 0.05f, 0}}),
           Linear(base + V2{-h * 0.05f, 0}, base + V2{h * 0.05f, 0}, Shade(bark, 1.2f), Shade(bark, 0.7f)));
    V2 crown = base + V2{0, -h * 0.68f};
    Path blobs;
    for (int i = 0; i < 9; ++i) {
        float a = rng.Uniform(0, 2 * PI), d = rng.Uniform(0, h * 0.2f);
        blobs.AddCircle(crown + V2{std::cos(a) * d * 1.3f, std::sin(a) * d * 0.8f}, h * rng.Uniform(0.14f, 0.22f));
    }
    c.Fill(blobs, Linear(crown + V2{-h * 0.2f, -h * 0.3f}, crown + V2{h * 0.2f, h * 0.25f}, Shade(leaf, 1.25f), Shade(leaf, 0.65f)));
    for (int i = 0; i < 5; ++i) {
        V2 p = crown + V2{rng.Uniform(-h * 0.2f, h * 0.1f), rng.Uniform(-h * 0.25f, 0)};
        c.Fill(Circle(p, h * 0.07f), WithAlpha(Shade(leaf, 1.4f), 0.35f));
    }
}

void PineTree(Canvas& c, V2 base, float h, RGBA leaf) {
    c.Fill(Poly({base + V2{-h * 0.03f, 0}, base + V2{-h * 0.03f, -h * 0.2f}, base + V2{h * 0.03f, -h * 0.2f},
                 base + V2{h * 0.03f, 0}}),
           Hex(0x4a3428));
    for (int k = 0; k < 4; ++k) {
        float y = -h * (0.15f + 0.2f * k), w = h * (0.3f - 0.06f * k);
        c.Fill(Poly({base + V2{-w, y}, base + V2{0, y - h * 0.38f}, base + V2{w, y}}),
               Linear(base + V2{-w, y}, base + V2{w, y}, Shade(leaf, 1.15f), Shade(leaf, 0.7f)));
    }
}

void GrassTufts(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(-10, c.w + 10.0f), rng.Uniform(y0, y1)};
        float s = size * (0.5f + (p.y - y0) / std::max(1.0f, y1 - y0)) * rng.Uniform(6, 12);
        Path tuft;
        for (int k = -2; k <= 2; ++k) {
            V2 tip = p + V2{k * s * 0.35f + rng.Uniform(-2, 2), -s * rng.Uniform(0.8f, 1.4f)};
            tuft.AddPolygon({p + V2{k * s * 0.12f - s * 0.08f, 0}, tip, p + V2{k * s * 0.12f + s * 0.08f, 0}});
        }
        c.Fill(tuft, Linear(p + V2{0, -s}, p, Shade(colour, 1.3f), Shade(colour, 0.75f)));
    }
}

void Flowers(Canvas& c, uint32_t seed, int count, float y0, float y1, RGBA colour, float size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(0, static_cast<float>(c.w)), rng.Uniform(y0, y1)};
        float s = size * (0.6f + (p.y - y0) / std::max(1.0f, y1 - y0)) * 2.5f;
        Path petals;
        for (int k = 0; k < 5; ++k) {
            float a = k * 2 * PI / 5;
            petals.AddCircle(p + V2{std::cos(a) * s, std::sin(a) * s}, s * 0.8f);
        }
        c.Fill(petals, colour);
        c.Fill(Circle(p, s * 0.6f), Hex(0xffe48a));
    }
}

void House(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit) {
    c.Fill(Poly({{x, baseY}, {x, baseY - h}, {x + w, baseY - h}, {x + w, baseY}}),
           Linear({x, 0}, {x + w, 0}, Shade(wall, 1.1f), Shade(wall, 0.8f)));
    // timber frame
    RGBA timber = Hex(0x5a3e2e);
    Path frame;
    frame.AddRect(x, baseY - h, w, h * 0.06f);
    frame.AddRect(x, baseY - h * 0.5f, w, h * 0.05f);
    frame.AddRect(x, baseY - h, w * 0.05f, h);
    frame.AddRect(x + w * 0.95f, baseY - h, w * 0.05f, h);
    c.Fill(frame, timber);
    float rh = h * 0.7f;
    c.Fill(Poly({{x - w * 0.08f, baseY - h + 2}, {x + w * 0.5f, baseY - h - rh}, {x + w * 1.08f, baseY - h + 2}}),
           Linear({x, baseY - h - rh}, {x + w, baseY - h}, Shade(roof, 1.15f), Shade(roof, 0.75f)));
    for (int k = 0; k < 2; ++k) {
        float wx = x + w * (0.2f + 0.45f * k), wy = baseY - h * 0.38f;
        Path win;
        win.AddRect(wx, wy, w * 0.16f, h * 0.2f);
        c.Fill(win, lit ? Radial({wx + w * 0.08f, wy + h * 0.1f}, w * 0.2f, Hex(0xfff0b0), Hex(0xf0a040)) : Solid(Hex(0x3a4a6a)));
        if (lit) Glow(c, {wx + w * 0.08f, wy + h * 0.1f}, w * 0.35f, Hex(0xffb050), 0.35f);
    }
    Path door;
    door.AddRoundRect(x + w * 0.42f, baseY - h * 0.32f, w * 0.16f, h * 0.32f, w * 0.05f);
    c.Fill(door, Hex(0x6b4a2e));
}

void Tower(Canvas& c, float x, float baseY, float w, float h, RGBA wall, RGBA roof, bool lit) {
    c.Fill(Poly({{x, baseY}, {x, baseY - h}, {x + w, baseY - h}, {x + w, baseY}}),
           Linear({x, 0}, {x + w, 0}, Shade(wall, 1.1f), Shade(wall, 0.75f)));
    c.Fill(Poly({{x - w * 0.12f, baseY - h}, {x + w * 0.5f, baseY - h - w * 1.2f}, {x + w * 1.12f, baseY - h}}),
           Linear({x, baseY - h - w}, {x + w, baseY - h}, Shade(roof, 1.2f), Shade(roof, 0.7f)));
    c.Fill(Line({{x + w * 0.5f, baseY - h - w * 1.2f}, {x + w * 0.5f, baseY - h - w * 1.6f}}, 1.2f), Hex(0x3a3040));
    c.Fill(Poly({{x + w * 0.5f, baseY - h - w * 1.6f}, {x + w * 0.9f, baseY - h - w * 1.5f}, {x + w * 0.5f, baseY - h - w * 1.4f}}),
           pal::ROSE);
    for (int k = 0; k < 3; ++k) {
        Path win;
        win.AddRoundRect(x + w * 0.4f, baseY - h * (0.3f + 0.25f * k), w * 0.2f, h * 0.1f, w * 0.1f);
        c.Fill(win, lit ? Hex(0xffd27a) : Hex(0x2a3050));
        if (lit) Glow(c, {x + w * 0.5f, baseY - h * (0.25f + 0.25f * k)}, w * 0.6f, Hex(0xffb050), 0.3f);
    }
}

void StoneWall(Canvas& c, float y0, float y1, RGBA colour, uint32_t seed) {
    Rng rng(seed);
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y1}, {-5, y1}}), Linear({0, y0}, {0, y1}, Shade(colour, 1.1f), Shade(colour, 0.8f)));
    float rowH = (y1 - y0) / 4;
    for (int r = 0; r < 4; ++r) {
        float x = -rng.Uniform(0, 40);
        while (x < c.w) {
            float bw = rng.Uniform(45, 80);
            Path stone;
            stone.AddRoundRect(x + 1.5f, y0 + r * rowH + 1.5f, bw - 3, rowH - 3, 4);
            c.Fill(stone, Shade(colour, rng.Uniform(0.9f, 1.12f)));
            x += bw;
        }
    }
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y0 + 6}, {-5, y0 + 6}}), Shade(colour, 1.25f));
}

void Fence(Canvas& c, float y, float x0, float x1, RGBA wood) {
    Path rails;
    rails.AddRect(x0, y - 38, x1 - x0, 6);
    rails.AddRect(x0, y - 20, x1 - x0, 6);
    c.Fill(rails, Shade(wood, 0.9f));
    for (float x = x0; x < x1; x += 34) {
        Path post;
        post.AddPolygon({{x, y}, {x, y - 46}, {x + 4, y - 52}, {x + 8, y - 46}, {x + 8, y}});
        c.Fill(post, Linear({x, 0}, {x + 8, 0}, Shade(wood, 1.15f), Shade(wood, 0.75f)));
    }
}

void Dummy(Canvas& c, V2 b, float h) {
    c.Fill(Line({b, b + V2{0, -h}}, h * 0.03f), Hex(0x6b4a2e));
    c.Fill(Line({b + V2{-h * 0.28f, -h * 0.68f}, b + V2{h * 0.28f, -h * 0.68f}}, h * 0.025f), Hex(0x6b4a2e));
    Path body = Ellipse(b + V2{0, -h * 0.55f}, h * 0.16f, h * 0.26f);
    c.Fill(body, Linear(b + V2{-h * 0.16f, 0}, b + V2{h * 0.16f, 0}, Hex(0xe8cf8a), Hex(0xb09050)));
    c.Fill(Circle(b + V2{0, -h * 0.9f}, h * 0.1f), Linear(b + V2{-h * 0.1f, 0}, b + V2{h * 0.1f, 0}, Hex(0xe8cf8a), Hex(0xb09050)));
    Path ropes;
    ropes.AddRect(b.x - h * 0.16f, b.y - h * 0.62f, h * 0.32f, h * 0.02f);
    ropes.AddRect(b.x - h * 0.15f, b.y - h * 0.45f, h * 0.3f, h * 0.02f);
    c.Fill(ropes, Hex(0x8a5a3a));
}

void Campfire(Canvas& c, V2 b, float s) {
    Glow(c, b + V2{0, -s * 0.5f}, s * 6, Hex(0xff9a40), 0.55f);
    Path logs;
    logs.AddCapsule(b + V2{-s * 0.9f, s * 0.1f}, b + V2{s * 0.8f, -s * 0.15f}, s * 0.14f);
    logs.AddCapsule(b + V2{-s * 0.8f, -s * 0.15f}, b + V2{s * 0.9f, s * 0.1f}, s * 0.14f);
    c.Fill(logs, Hex(0x4a2e1e));
    for (int k = 0; k < 3; ++k) {
        float sc = 1.0f - k * 0.3f;
        Path flame = Smooth({b + V2{-s * 0.6f * sc, 0}, b + V2{-s * 0.3f * sc, -s * 1.1f * sc}, b + V2{0, -s * 1.9f * sc},
                             b + V2{s * 0.25f * sc, -s * 1.0f * sc}, b + V2{s * 0.6f * sc, 0}});
        RGBA col = k == 0 ? Hex(0xe8502a) : (k == 1 ? Hex(0xffa03a) : Hex(0xfff0a0));
        c.Fill(flame, col);
    }
    Rng rng(static_cast<uint32_t>(b.x * 7 + b.y));
    for (int i = 0; i < 14; ++i) {
        V2 p = b + V2{rng.Uniform(-s, s), -rng.Uniform(s * 1.5f, s * 5)};
        c.Fill(Circle(p, rng.Uniform(0.8f, 2.0f)), Hex(0xffc060, rng.Uniform(0.5f, 1.0f)), BLEND_ADD);
    }
}

void LanternString(Canvas& c, V2 a, V2 b, float sag, int count, bool lit) {
    std::vector<V2> pts;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        pts.push_back(Lerp(a, b, t) + V2{0, sag * 4 * t * (1 - t)});
    }
    c.Fill(Line(pts, 0.8f), Hex(0x2a2030));
    for (int i = 1; i <= count; ++i) {
        float t = static_cast<float>(i) / (count + 1);
        V2 p = Lerp(a, b, t) + V2{0, sag * 4 * t * (1 - t) + 8};
        RGBA col = (i % 3 == 0) ? pal::ROSE : (i % 3 == 1 ? pal::GOLD : Hex(0xf08a4a));
        if (lit) Glow(c, p, 26, col, 0.45f);
        c.Fill(Ellipse(p, 6, 8), lit ? Radial(p, 8, Hex(0xfff4c0), col) : Solid(col));
    }
}

void Fog(Canvas& c, float y0, float y1, RGBA colour, float strength) {
    c.Fill(Poly({{-5, y0}, {c.w + 5.0f, y0}, {c.w + 5.0f, y1}, {-5, y1}}),
           Linear3({0, y0}, {0, y1}, WithAlpha(colour, 0), WithAlpha(colour, strength), WithAlpha(colour, 0)));
}

void LightShafts(Canvas& c, V2 from, float spread, int count, RGBA colour, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float a = (i - (count - 1) * 0.5f) * spread + rng.Uniform(-0.05f, 0.05f);
        V2 dir = Rotate({0, 1}, a);
        V2 nrm{-dir.y, dir.x};
        float w0 = rng.Uniform(4, 12), w1 = rng.Uniform(40, 90), len = 900;
        c.Fill(Poly({from + nrm * w0, from + dir * len + nrm * w1, from + dir * len - nrm * w1, from - nrm * w0}),
               Linear(from, from + dir * 600, WithAlpha(colour, rng.Uniform(0.12f, 0.25f)), WithAlpha(colour, 0)), BLEND_ADD);
    }
}

void SlashArc(Canvas& c, V2 centre, float r, float a0, float a1, RGBA colour) {
    std::vector<V2> outer, inner;
    int n = 40;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        float a = a0 + (a1 - a0) * t;
        float thick = r * 0.16f * std::sin(t * PI);
        outer.push_back(centre + V2{std::cos(a), std::sin(a)} * (r + thick * 0.3f));
        inner.push_back(centre + V2{std::cos(a), std::sin(a)} * (r - thick));
    }
    std::vector<V2> pts = outer;
    pts.insert(pts.end(), inner.rbegin(), inner.rend());
    Path arc = Poly(pts);
    Path wide;
    wide.AddOutlineOf(arc, r * 0.04f);
    c.Fill(wide, WithAlpha(colour, 0.35f), BLEND_ADD);
    c.Fill(arc, Hex(0xffffff, 0.92f));
}

void Impact(Canvas& c, V2 p, float r, RGBA colour) {
    Glow(c, p, r * 2.2f, colour, 0.8f);
    std::vector<V2> star;
    for (int i = 0; i < 24; ++i) {
        float a = i * PI / 12;
        float rr = (i % 2 == 0) ? r * (0.9f + 0.3f * std::sin(i * 1.7f)) : r * 0.35f;
        star.push_back(p + V2{std::cos(a), std::sin(a)} * rr);
    }
    c.Fill(Poly(star), Radial(p, r, Hex(0xffffff), WithAlpha(colour, 0.7f)));
}

void Sparkle(Canvas& c, V2 p, float s, RGBA colour) {
    c.Fill(Poly({p + V2{0, -s}, p + V2{s * 0.18f, -s * 0.18f}, p + V2{s, 0}, p + V2{s * 0.18f, s * 0.18f}, p + V2{0, s},
                 p + V2{-s * 0.18f, s * 0.18f}, p + V2{-s, 0}, p + V2{-s * 0.18f, -s * 0.18f}}),
           colour, BLEND_ADD);
}

void Sparkles(Canvas& c, uint32_t seed, int count, V2 centre, float spread, float size, RGBA colour) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        float a = rng.Uniform(0, 2 * PI), d = spread * std::sqrt(rng.Uniform(0, 1));
        V2 p = centre + V2{std::cos(a) * d, std::sin(a) * d * 0.8f};
        float s = size * rng.Uniform(0.4f, 1.2f);
        Glow(c, p, s * 2.5f, colour, 0.5f);
        Sparkle(c, p, s, Hex(0xffffff, 0.9f));
    }
}

void MagicCircle(Canvas& c, V2 p, float rx, float ry, RGBA colour) {
    Glow(c, p, rx * 1.5f, colour, 0.5f);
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
    ring(1.0f, 1.6f);
    ring(0.86f, 1.0f);
    ring(0.45f, 1.0f);
    Path star;
    std::vector<V2> corners;
    for (int i = 0; i < 6; ++i) {
        float a = i * PI / 3 - PI / 2;
        corners.push_back(p + V2{std::cos(a) * rx * 0.86f, std::sin(a) * ry * 0.86f});
    }
    for (int i = 0; i < 6; ++i) star.AddStroke({corners[i], corners[(i + 2) % 6]}, 1.0f);
    c.Fill(star, WithAlpha(Shade(colour, 1.4f), 0.8f), BLEND_ADD);
    for (int i = 0; i < 24; ++i) {
        float a = i * 2 * PI / 24;
        V2 q = p + V2{std::cos(a) * rx * 0.93f, std::sin(a) * ry * 0.93f};
        c.Fill(Circle(q, rx * 0.018f + 0.5f), WithAlpha(Shade(colour, 1.5f), 0.9f), BLEND_ADD);
    }
}

void Lightning(Canvas& c, V2 a, V2 b, uint32_t seed, RGBA colour) {
    Rng rng(seed);
    std::vector<V2> pts;
    int n = 9;
    V2 d = b - a, nrm = Normalized({-d.y, d.x});
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        float off = (i == 0 || i == n) ? 0 : rng.Uniform(-1, 1) * Length(d) * 0.07f;
        pts.push_back(a + d * t + nrm * off);
    }
    c.Fill(Line(pts, 9), WithAlpha(colour, 0.35f), BLEND_ADD);
    c.Fill(Line(pts, 4), WithAlpha(colour, 0.7f), BLEND_ADD);
    c.Fill(Line(pts, 1.6f), Hex(0xffffff));
    Glow(c, b, 90, colour, 0.8f);
}

void FireBurst(Canvas& c, V2 p, float s, uint32_t seed) {
    Rng rng(seed);
    Glow(c, p, s * 2.5f, Hex(0xff7a30), 0.8f);
    for (int k = 0; k < 3; ++k) {
        std::vector<V2> pts;
        float sc = s * (1.0f - k * 0.28f);
        for (int i = 0; i < 16; ++i) {
            float a = i * 2 * PI / 16;
            float r = sc * ((i % 2) ? 0.55f : rng.Uniform(0.85f, 1.2f));
            pts.push_back(p + V2{std::cos(a) * r, std::sin(a) * r * 0.85f});
        }
        RGBA col = k == 0 ? Hex(0xe0402a) : (k == 1 ? Hex(0xff9a30) : Hex(0xfff0a0));
        c.Fill(Poly(pts), col);
    }
}

void Barrier(Canvas& c, V2 base, float rx, float ry, RGBA colour) {
    std::vector<V2> pts;
    for (int i = 0; i <= 48; ++i) {
        float a = PI + PI * i / 48;
        pts.push_back(base + V2{std::cos(a) * rx, std::sin(a) * ry});
    }
    Path dome = Poly(pts);
    c.Fill(dome, RadialE(base + V2{0, -ry * 0.3f}, rx, ry, WithAlpha(colour, 0.08f), WithAlpha(colour, 0.45f)), BLEND_ADD);
    Path rim;
    rim.AddStroke(pts, 2.0f);
    c.Fill(rim, WithAlpha(Shade(colour, 1.5f), 0.9f), BLEND_ADD);
    // hexagon sheen
    for (int i = 0; i < 6; ++i) {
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
        V2 p = centre + V2{rng.Uniform(-spread, spread), rng.Uniform(-spread * 0.4f, spread * 0.2f)};
        float r = size * rng.Uniform(0.5f, 1.3f);
        c.Fill(Circle(p, r), Radial(p, r, WithAlpha(colour, 0.55f), WithAlpha(colour, 0)));
    }
}

void Fireflies(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(x0, x1), rng.Uniform(y0, y1)};
        Glow(c, p, rng.Uniform(8, 16), Hex(0xd8ff80), 0.7f);
        c.Fill(Circle(p, 1.5f), Hex(0xffffe0), BLEND_ADD);
    }
}

void DizzyStars(Canvas& c, V2 top, float r) {
    for (int i = 0; i < 4; ++i) {
        float a = i * PI / 2 + 0.4f;
        V2 p = top + V2{std::cos(a) * r, std::sin(a) * r * 0.35f};
        std::vector<V2> star;
        for (int k = 0; k < 10; ++k) {
            float b = k * PI / 5 - PI / 2;
            float rr = (k % 2) ? r * 0.12f : r * 0.28f;
            star.push_back(p + V2{std::cos(b) * rr, std::sin(b) * rr});
        }
        Path s = Poly(star);
        Path o;
        o.AddOutlineOf(s, 1.0f);
        c.Fill(o, Hex(0x6b4a1e));
        c.Fill(s, Hex(0xffe060));
    }
}

void Aura(Canvas& c, V2 centre, float w, float h, RGBA colour) {
    Paint p = AddStop(RadialE(centre, w, h, WithAlpha(colour, 0.05f), WithAlpha(colour, 0.45f)), 1.0f, WithAlpha(colour, 0.0f));
    p.stopPos[1] = 0.8f;
    c.Fill(Ellipse(centre, w, h), p, BLEND_ADD);
    Rng rng(static_cast<uint32_t>(centre.x * 3 + w));
    for (int i = 0; i < 14; ++i) {
        float a = rng.Uniform(PI, 2 * PI);
        V2 base = centre + V2{std::cos(a) * w * 0.85f, std::sin(a) * h * 0.85f};
        V2 tip = base + V2{0, -rng.Uniform(20, 50)};
        c.Fill(Poly({base + V2{-5, 0}, tip, base + V2{5, 0}}), WithAlpha(colour, 0.35f), BLEND_ADD);
    }
}

void SpeedLines(Canvas& c, V2 focus, uint32_t seed, RGBA colour, float inner) {
    Rng rng(seed);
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

void Slime(Canvas& c, V2 b, float s, bool angry, float squash, bool split) {
    float w = s * (1.0f + squash * 0.4f), h = s * (1.0f - squash * 0.4f);
    c.Fill(Ellipse(b, w * 0.9f, h * 0.12f), Hex(0x000000, 0.25f));
    auto blob = [&](V2 o, float ww, float hh) {
        return Smooth({o + V2{-ww, 0}, o + V2{-ww * 0.85f, -hh * 0.55f}, o + V2{-ww * 0.3f, -hh * 0.95f}, o + V2{0, -hh * 1.12f},
                       o + V2{ww * 0.3f, -hh * 0.95f}, o + V2{ww * 0.85f, -hh * 0.55f}, o + V2{ww, 0}});
    };
    RGBA body = Hex(0x5fd0a8), dark = Hex(0x2a8a78);
    if (split) {
        for (float sd : {-1.0f, 1.0f}) {
            V2 o = b + V2{sd * w * 0.55f, sd * -h * 0.1f};
            Path p = blob(o, w * 0.5f, h * 0.7f);
            c.Fill(p, Linear(o + V2{0, -h}, o, WithAlpha(Shade(body, 1.3f), 0.92f), WithAlpha(dark, 0.95f)));
            c.Fill(Ellipse(o + V2{-w * 0.18f, -h * 0.5f}, w * 0.1f, h * 0.08f), Hex(0xffffff, 0.7f));
        }
        return;
    }
    Path p = blob(b, w, h);
    Path o;
    o.AddOutlineOf(p, std::max(0.6f, s * 0.025f));
    c.Fill(o, Hex(0x1f5a50));
    c.Fill(p, Linear(b + V2{0, -h}, b, WithAlpha(Shade(body, 1.35f), 0.95f), WithAlpha(dark, 0.97f)));
    c.Fill(Ellipse(b + V2{-w * 0.4f, -h * 0.72f}, w * 0.16f, h * 0.1f, -0.5f), Hex(0xffffff, 0.75f));
    for (float sd : {-1.0f, 1.0f}) {
        V2 e = b + V2{sd * w * 0.28f, -h * 0.48f};
        c.Fill(Ellipse(e, s * 0.09f, s * 0.13f), Hex(0x1a2a2a));
        c.Fill(Circle(e + V2{-s * 0.03f, -s * 0.05f}, s * 0.035f), Hex(0xffffff));
        if (angry) c.Fill(Line({e + V2{-sd * s * 0.14f, -s * 0.24f}, e + V2{sd * s * 0.08f, -s * 0.14f}}, s * 0.025f), Hex(0x1a2a2a));
    }
    c.Fill(Line({b + V2{-s * 0.1f, -h * 0.28f}, b + V2{0, -h * 0.24f}, b + V2{s * 0.1f, -h * 0.28f}}, s * 0.02f), Hex(0x1a2a2a));
}

void HornedWolf(Canvas& c, V2 b, float s, bool mirror, bool lunging) {
    // a large beast seen from the front-side: body, head with horns, glowing eyes
    auto P = [&](float x, float y) { return b + V2{(mirror ? -x : x) * s, y * s}; };
    RGBA fur = Hex(0x4a3a5e), furDark = Hex(0x261c34);
    c.Fill(Ellipse(b, s * 1.1f, s * 0.1f), Hex(0x000000, 0.3f));
    float lift = lunging ? -0.25f : 0.0f;
    Path body = Smooth({P(-1.0f, -0.4f + lift), P(-0.8f, -1.0f + lift), P(-0.1f, -1.15f + lift), P(0.5f, -1.0f + lift),
                        P(0.7f, -0.5f), P(0.55f, 0), P(0.35f, -0.35f), P(-0.5f, -0.35f), P(-0.7f, 0), P(-0.9f, -0.1f)});
    Path legs;
    legs.AddCapsule(P(-0.75f, -0.4f + lift), P(-0.85f, lunging ? -0.2f : 0), s * 0.09f);
    legs.AddCapsule(P(0.5f, -0.4f), P(0.55f, 0), s * 0.09f);
    c.Fill(legs, furDark);
    Path tail = Smooth({P(-0.95f, -0.7f + lift), P(-1.5f, -1.1f + lift), P(-1.35f, -0.75f + lift)});
    c.Fill(tail, furDark);
    Path o;
    o.AddOutlineOf(body, s * 0.02f);
    c.Fill(o, Hex(0x120c1a));
    c.Fill(body, Linear(P(0, -1.2f), P(0, 0), Shade(fur, 1.3f), furDark));
    // mane spikes
    std::vector<V2> mane;
    for (int i = 0; i < 9; ++i) {
        float t = i / 8.0f;
        V2 base = Lerp(P(-0.6f, -1.05f + lift), P(0.45f, -1.05f + lift), t);
        mane.push_back(base);
        if (i < 8) mane.push_back(Lerp(P(-0.6f, -1.05f + lift), P(0.45f, -1.05f + lift), t + 1.0f / 16) + V2{0, -s * 0.22f});
    }
    mane.push_back(P(0.45f, -0.9f + lift));
    mane.push_back(P(-0.6f, -0.9f + lift));
    c.Fill(Poly(mane), furDark);
    // head
    V2 h = P(0.75f, -1.05f + lift * 1.2f);
    Path head = Smooth({h + V2{(mirror ? 0.3f : -0.3f) * s, -0.2f * s}, h + V2{0, -0.32f * s},
                        h + V2{(mirror ? -0.3f : 0.3f) * s, -0.12f * s}, h + V2{(mirror ? -0.55f : 0.55f) * s, 0.08f * s},
                        h + V2{(mirror ? -0.3f : 0.3f) * s, 0.2f * s}, h + V2{0, 0.22f * s}});
    Path ho;
    ho.AddOutlineOf(head, s * 0.02f);
    c.Fill(ho, Hex(0x120c1a));
    c.Fill(head, Linear(h + V2{0, -0.3f * s}, h + V2{0, 0.2f * s}, Shade(fur, 1.35f), fur));
    for (float k : {-0.12f, 0.1f}) {
        V2 hb = h + V2{k * s, -0.26f * s};
        c.Fill(Poly({hb + V2{-0.05f * s, 0}, hb + V2{(mirror ? 0.15f : -0.15f) * s + k * s, -0.45f * s}, hb + V2{0.05f * s, 0}}),
               Linear(hb, hb + V2{0, -0.45f * s}, Hex(0xe8dcc0), Hex(0x9a8a6a)));
    }
    V2 eye = h + V2{(mirror ? -0.2f : 0.2f) * s, -0.08f * s};
    Glow(c, eye, s * 0.3f, Hex(0xff4040), 0.9f);
    c.Fill(Ellipse(eye, s * 0.06f, s * 0.03f, mirror ? 0.3f : -0.3f), Hex(0xffe0a0));
    if (lunging) {
        V2 m = h + V2{(mirror ? -0.4f : 0.4f) * s, 0.12f * s};
        c.Fill(Poly({m + V2{-0.12f * s, -0.02f * s}, m + V2{0.12f * s, -0.02f * s}, m + V2{0, 0.12f * s}}), Hex(0x801a2a));
        c.Fill(Poly({m + V2{-0.08f * s, -0.02f * s}, m + V2{-0.05f * s, 0.06f * s}, m + V2{-0.02f * s, -0.02f * s}}), Hex(0xffffff));
        c.Fill(Poly({m + V2{0.02f * s, -0.02f * s}, m + V2{0.05f * s, 0.06f * s}, m + V2{0.08f * s, -0.02f * s}}), Hex(0xffffff));
    }
}

void Golem(Canvas& c, V2 b, float s, bool awake, float crumble) {
    RGBA rock = Hex(0x7a7084), rockDark = Hex(0x3e3848);
    Rng rng(11);
    auto block = [&](V2 centre, float w, float h, float rot) {
        V2 off{rng.Uniform(-1, 1) * crumble * s * 0.6f, crumble * s * rng.Uniform(0.2f, 0.9f)};
        std::vector<V2> pts;
        for (int i = 0; i < 6; ++i) {
            float a = i * PI / 3 + 0.3f;
            pts.push_back(centre + off + Rotate({std::cos(a) * w * rng.Uniform(0.8f, 1.1f), std::sin(a) * h * rng.Uniform(0.8f, 1.1f)},
                                                rot + crumble * rng.Uniform(-0.6f, 0.6f)));
        }
        Path p = Poly(pts);
        Path o;
        o.AddOutlineOf(p, s * 0.015f);
        c.Fill(o, Hex(0x1a1620));
        c.Fill(p, Linear(centre + off + V2{-w, -h}, centre + off + V2{w, h}, Shade(rock, 1.25f), rockDark));
        return centre + off;
    };
    block(b + V2{-s * 0.35f, -s * 0.35f}, s * 0.2f, s * 0.35f, 0.1f);
    block(b + V2{s * 0.35f, -s * 0.35f}, s * 0.2f, s * 0.35f, -0.1f);
    V2 torso = block(b + V2{0, -s * 1.1f}, s * 0.6f, s * 0.5f, 0);
    block(b + V2{-s * 0.8f, -s * 1.0f}, s * 0.22f, s * 0.45f, 0.3f);
    block(b + V2{s * 0.8f, -s * 1.0f}, s * 0.22f, s * 0.45f, -0.3f);
    block(b + V2{-s * 0.85f, -s * 0.45f}, s * 0.2f, s * 0.2f, 0);
    block(b + V2{s * 0.85f, -s * 0.45f}, s * 0.2f, s * 0.2f, 0);
    V2 head = block(b + V2{0, -s * 1.8f}, s * 0.28f, s * 0.22f, 0);
    // an awake golem's eyes and its core, a stone set in the chest, glow red: the core is what a fighter aims at
    RGBA glowCol = Hex(0xff4a3a);
    if (awake && crumble < 0.5f) {
        for (float sd : {-1.0f, 1.0f}) {
            V2 e = head + V2{sd * s * 0.1f, 0};
            Glow(c, e, s * 0.22f, glowCol, 1.0f);
            c.Fill(Ellipse(e, s * 0.05f, s * 0.025f), Hex(0xffd0b0));
            Glow(c, e, s * 0.07f, Hex(0xff7050), 0.8f);
        }
        V2 core = torso + V2{0, -s * 0.02f};
        Glow(c, core, s * 0.6f, glowCol, 0.7f);
        Path socket;
        socket.AddEllipse(core, s * 0.2f, s * 0.18f);
        c.Fill(socket, Hex(0x241c26));
        std::vector<V2> gem;
        for (int i = 0; i < 6; ++i) {
            float a = i * PI / 3 + PI / 6;
            gem.push_back(core + V2{std::cos(a) * s * 0.15f, std::sin(a) * s * 0.14f});
        }
        Path g = Poly(gem);
        Path go;
        go.AddOutlineOf(g, s * 0.012f);
        c.Fill(go, Hex(0x4a0e12));
        c.Fill(g, Radial(core + V2{-s * 0.04f, -s * 0.04f}, s * 0.17f, Hex(0xff9a7a), Hex(0xa8101a)));
        Path facet;
        facet.AddPolygon({core + V2{-s * 0.1f, -s * 0.05f}, core + V2{-s * 0.05f, -s * 0.1f}, core + V2{-s * 0.01f, -s * 0.08f},
                          core + V2{-s * 0.07f, -s * 0.02f}});
        c.Fill(facet, Hex(0xffffff, 0.6f));
        Glow(c, core, s * 0.22f, Hex(0xff8060), 0.5f);
    } else if (!awake) {
        for (float sd : {-1.0f, 1.0f}) c.Fill(Ellipse(head + V2{sd * s * 0.1f, 0}, s * 0.05f, s * 0.02f), Hex(0x201c28));
    }
}

void StoneDragon(Canvas& c, V2 b, float s, int mood) {
    RGBA stone = mood == 4 ? Hex(0x8a8478) : Hex(0x6e6478), dark = mood == 4 ? Hex(0x4a463e) : Hex(0x2e2838);
    auto P = [&](float x, float y) { return b + V2{x * s, y * s}; };
    auto part = [&](const Path& p, V2 a, V2 z) {
        Path o;
        o.AddOutlineOf(p, s * 0.012f);
        c.Fill(o, Hex(0x141018));
        c.Fill(p, Linear(a, z, Shade(stone, 1.3f), dark));
    };
    // wings
    for (float sd : {-1.0f, 1.0f}) {
        std::vector<V2> wing = {P(sd * 0.4f, -1.4f), P(sd * 1.2f, -2.3f), P(sd * 2.1f, -2.0f), P(sd * 1.8f, -1.5f),
                                P(sd * 1.6f, -1.1f), P(sd * 1.3f, -1.3f), P(sd * 1.1f, -0.9f), P(sd * 0.8f, -1.1f),
                                P(sd * 0.5f, -0.8f)};
        part(Poly(wing), P(sd * 0.5f, -2.2f), P(sd * 1.6f, -0.9f));
        Path ribs;
        for (V2 tip : {P(sd * 1.8f, -1.5f), P(sd * 1.3f, -1.3f), P(sd * 0.8f, -1.1f)}) ribs.AddStroke({P(sd * 1.2f, -2.3f), tip}, s * 0.012f);
        c.Fill(ribs, dark);
    }
    part(Smooth({P(-0.7f, 0), P(-0.75f, -0.8f), P(-0.4f, -1.45f), P(0.4f, -1.45f), P(0.75f, -0.8f), P(0.7f, 0)}), P(0, -1.5f), P(0, 0));
    // neck and head
    part(Smooth({P(-0.25f, -1.3f), P(-0.18f, -1.9f), P(0.18f, -1.9f), P(0.25f, -1.3f)}), P(0, -1.9f), P(0, -1.3f));
    float headDrop = mood == 4 ? 0.35f : 0.0f;
    V2 h = P(0, -2.1f + headDrop);
    part(Smooth({h + V2{-0.3f * s, 0}, h + V2{-0.22f * s, -0.22f * s}, h + V2{0.22f * s, -0.22f * s}, h + V2{0.3f * s, 0},
                 h + V2{0.16f * s, 0.32f * s}, h + V2{-0.16f * s, 0.32f * s}}),
         h + V2{0, -0.3f * s}, h + V2{0, 0.3f * s});
    for (float sd : {-1.0f, 1.0f})
        part(Poly({h + V2{sd * 0.15f * s, -0.18f * s}, h + V2{sd * 0.45f * s, -0.55f * s}, h + V2{sd * 0.25f * s, -0.12f * s}}),
             h, h + V2{sd * 0.4f * s, -0.5f * s});
    // claws
    for (float sd : {-1.0f, 1.0f}) part(Ellipse(P(sd * 0.55f, -0.05f), s * 0.22f, s * 0.1f), P(0, -0.15f), P(0, 0));
    RGBA eyeCol = mood == 3 ? Hex(0x80e0ff) : Hex(0xff4030);
    if (mood >= 1 && mood <= 3) {
        for (float sd : {-1.0f, 1.0f}) {
            V2 e = h + V2{sd * 0.12f * s, -0.05f * s};
            Glow(c, e, s * 0.2f, eyeCol, 0.9f);
            c.Fill(Ellipse(e, s * 0.05f, s * 0.022f, sd * 0.3f), Hex(0xfff0c0));
        }
        // rune core on the chest
        V2 core = P(0, -0.85f);
        Glow(c, core, s * 0.45f, eyeCol, mood == 3 ? 1.0f : 0.6f);
        std::vector<V2> gem = {core + V2{0, -0.15f * s}, core + V2{0.1f * s, 0}, core + V2{0, 0.15f * s}, core + V2{-0.1f * s, 0}};
        c.Fill(Poly(gem), mood == 3 ? Hex(0xe0ffff) : Hex(0xffb080));
        if (mood == 3) {
            Path cracks;
            cracks.AddStroke({core, core + V2{0.25f * s, -0.2f * s}, core + V2{0.4f * s, -0.15f * s}}, s * 0.012f);
            cracks.AddStroke({core, core + V2{-0.2f * s, 0.25f * s}, core + V2{-0.35f * s, 0.3f * s}}, s * 0.012f);
            cracks.AddStroke({core, core + V2{-0.15f * s, -0.3f * s}}, s * 0.012f);
            c.Fill(cracks, Hex(0xe0ffff), BLEND_ADD);
            LightShafts(c, core, 0.5f, 9, Hex(0xc8f4ff), 77);
        }
    } else {
        for (float sd : {-1.0f, 1.0f}) c.Fill(Ellipse(h + V2{sd * 0.12f * s, -0.05f * s}, s * 0.05f, s * 0.015f), Hex(0x201c28));
    }
    if (mood == 2) {
        V2 m = h + V2{0, 0.3f * s};
        Path breath = Poly({m + V2{-0.1f * s, 0}, m + V2{-1.2f * s, 2.0f * s}, m + V2{0.2f * s, 2.3f * s}, m + V2{0.1f * s, 0}});
        c.Fill(breath, Linear(m, m + V2{-0.5f * s, 2.2f * s}, Hex(0xfff0a0, 0.95f), Hex(0xff5020, 0.75f)));
        FireBurst(c, m + V2{-0.55f * s, 2.0f * s}, s * 0.5f, 5);
    }
}

void Bats(Canvas& c, uint32_t seed, int count, float x0, float y0, float x1, float y1) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        V2 p{rng.Uniform(x0, x1), rng.Uniform(y0, y1)};
        float s = rng.Uniform(8, 18);
        float flap = rng.Uniform(-0.4f, 0.4f);
        Path bat;
        bat.AddEllipse(p, s * 0.22f, s * 0.3f);
        for (float sd : {-1.0f, 1.0f})
            bat.AddPolygon({p, p + V2{sd * s * 0.6f, -s * (0.5f + flap)}, p + V2{sd * s * 1.2f, -s * (0.2f + flap)},
                            p + V2{sd * s * 0.95f, s * 0.05f}, p + V2{sd * s * 0.7f, -s * 0.05f}, p + V2{sd * s * 0.45f, s * 0.12f}});
        c.Fill(bat, Hex(0x1a1422));
        c.Fill(Circle(p + V2{-s * 0.07f, -s * 0.05f}, s * 0.04f), Hex(0xff5050));
        c.Fill(Circle(p + V2{s * 0.07f, -s * 0.05f}, s * 0.04f), Hex(0xff5050));
    }
}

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
    c.Vignette(0.35f, Hex(0x0e1020));
}

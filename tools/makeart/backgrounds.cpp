// Title background, hub backgrounds and the character layer of the reader.
#include "art.h"
#include "figure.h"
#include "scenery.h"

namespace {
Path Poly(const std::vector<V2>& pts) {
    Path p;
    p.AddPolygon(pts);
    return p;
}

// The town and the knights' school seen from the hill, as the hub shows it.
void TownView(Canvas& c, TimeOfDay t) {
    // The width comes from the canvas, so the same view spreads across both the 800- and the
    // 870-wide hub canvases.
    float W = static_cast<float>(c.w);
    SkyGradient(c, t, 330);
    if (t == NIGHT) {
        // Night adds stars and the moon. A sun shows only at sunset and in the morning, and clouds
        // appear at every time except night.
        Stars(c, 201, 220, 300);
        Moon(c, {150, 80}, 22);
    }
    if (t == SUNSET) Sun(c, {260, 300}, 34, Hex(0xffc070), Hex(0xff9050));
    if (t == MORNING) Sun(c, {120, 250}, 26, Hex(0xfff0c0), Hex(0xffd0a0));
    if (t != NIGHT) Clouds(c, 202, 6, 30, 190, t == SUNSET ? Hex(0xffc8a8) : Hex(0xffffff, 0.95f), t == SUNSET ? Hex(0xc07080) : Hex(0xd8e0f0));
    MountainRange(c, 203, 300, 130, Hex(0x8a9ac8), Hex(0xa8b8d8), 1.0f, true);
    Hill(c, 330, 12, 0.4f, Hex(0x8ab870), Hex(0x5a8a58), 420);
    // Tower and house windows are lit only at sunset and at night.
    bool lit = t == SUNSET || t == NIGHT;
    Tower(c, 120, 330, 50, 150, Hex(0xe0d4c4), Hex(0x3a4a8a), lit);
    Tower(c, 330, 330, 36, 110, Hex(0xe0d4c4), Hex(0x3a4a8a), lit);
    RGBA walls[4] = {Hex(0xf2e6d0), Hex(0xe8d8c0), Hex(0xf4e0d0), Hex(0xe0e4d8)};
    RGBA roofs[4] = {Hex(0xb8504a), Hex(0x3a5a8a), Hex(0xc0703a), Hex(0x6a4a7a)};
    // A fixed seed makes the random house jitter and heights the same on every render.
    Rng rng(204);
    for (int i = 0; i < 11; ++i) {
        // Eleven houses are spaced evenly over the width minus a 20-pixel margin, shifted by up to
        // 6 pixels and 45..70 high. Every other house sits 8 pixels lower.
        float x = 10 + i * (W - 20) / 11, h = rng.Uniform(45, 70);
        House(c, x + rng.Uniform(-6, 6), 345 + (i % 2) * 8.0f, 62, h, walls[i % 4], roofs[(i * 3) % 4], lit);
    }
    Hill(c, 380, 18, 2.1f, Hex(0x7ab868), Hex(0x4a7a48), 700);
    for (int i = 0; i < 6; ++i) Tree(c, {40.0f + i * 170, 420.0f + (i % 2) * 20}, 120, pal::LEAF, 210 + i);
    GrassTufts(c, 205, 60, 400, static_cast<float>(c.h), pal::LEAF_DARK, 1.2f);
    if (t == NIGHT) {
        // The first pass of lanterns goes under GradeFor; the second pass, with true, is drawn
        // after the grade, so the grade does not tint it.
        LanternString(c, {0, 250}, {W * 0.5f, 270}, 40, 8, false);
        LanternString(c, {W * 0.5f, 270}, {W, 240}, 40, 8, false);
    }
    GradeFor(c, t);
    if (t == NIGHT) {
        LanternString(c, {0, 250}, {W * 0.5f, 270}, 40, 8, true);
        LanternString(c, {W * 0.5f, 270}, {W, 240}, 40, 8, true);
        // festival fireworks
        for (int k = 0; k < 2; ++k) {
            // The two bursts sit at 0.3W, y 110 and 0.75W, y 140.
            V2 p{W * (0.3f + 0.45f * k), 110.0f + k * 30};
            RGBA col = k ? pal::ROSE : pal::GOLD;
            Glow(c, p, 90, col, 0.35f);
            for (int i = 0; i < 16; ++i) {
                // 16 rays at steps of PI/8 make a full turn. Each ray runs from 18 to 60 pixels
                // out from the burst's centre.
                V2 d = Rotate({0, -1}, i * PI / 8);
                Path ray;
                ray.AddStroke({p + d * 18, p + d * 60}, {0.6f, 1.6f});
                // Additive blending makes the rays brighten the sky under them instead of covering
                // it.
                c.Fill(ray, WithAlpha(Shade(col, 1.3f), 0.85f), BLEND_ADD);
            }
        }
    }
}
}  // namespace

Canvas RenderTitleBackground() {
    Canvas c(800, 600);
    // The colour gradient spans the top 380 pixels and gets an extra stop at its far end.
    c.FillAll(AddStop(Linear3({0, 0}, {0, 380}, Hex(0x161a3a), Hex(0x4a3f78), Hex(0xd07a8a), 0.55f), 1.0f, Hex(0xf6c08a)));
    Stars(c, 301, 160, 260, 1.0f);
    Moon(c, {700, 220}, 16);
    Clouds(c, 302, 4, 230, 330, Hex(0xe8a0a8, 0.8f), Hex(0x8a5a88, 0.8f), 1.3f);
    MountainRange(c, 303, 380, 120, Hex(0x5a4a80), Hex(0x7a5a8a), 1.0f, true);
    // the castle town far away where the road leads
    Tower(c, 470, 385, 22, 70, Hex(0xc8b8c8), Hex(0x3a3a6a), true);
    Tower(c, 505, 385, 28, 95, Hex(0xc8b8c8), Hex(0x3a3a6a), true);
    Tower(c, 545, 385, 20, 60, Hex(0xc8b8c8), Hex(0x3a3a6a), true);
    Hill(c, 410, 16, 0.8f, Hex(0x4a5a70), Hex(0x2a3048), 700);
    // the road winding from the viewer into the distance
    c.Fill(Poly({{505, 402}, {520, 402}, {430, 470}, {560, 600}, {300, 600}, {390, 470}}), Linear({0, 400}, {0, 600}, Hex(0xd8a888), Hex(0x6a5060)));
    Hill(c, 500, 30, 2.6f, Hex(0x3a4a60), Hex(0x161a2a), 700);
    GrassTufts(c, 304, 60, 480, 600, Hex(0x2a3a48), 1.4f);
    Pose n = PoseIdle();
    n.cloak = true;
    n.right.hand = {0.5f, -3.3f};
    n.right.item = ITEM_SWORD;
    n.right.itemAngle = 195;
    n.look = 0.4f;
    // The figure drawn later covers the earlier one where they overlap.
    DrawFigure(c, MEG, {330, 640}, 470, PoseHold(ITEM_STAFF), EXPR_SMILE);
    DrawFigure(c, NERISA, {170, 660}, 560, n, EXPR_SMILE);
    // The grade comes after the figures, so they share the scene's tone; the glow and fireflies
    // drawn after it keep their own colours.
    c.Grade({0.86f, 0.8f, 0.92f, 1}, {0.02f, 0.0f, 0.04f, 0});
    // rim light from the setting sun behind the hills
    Glow(c, {520, 400}, 260, Hex(0xffb070), 0.35f);
    Fireflies(c, 305, 24, 0, 300, 800, 600);
    // the menu side darkens so the items read clearly
    c.FillAll(Linear({520, 0}, {800, 0}, Hex(0x0e1020, 0.0f), Hex(0x0e1020, 0.45f)));
    c.FillAll(Linear({0, 250}, {0, 600}, Hex(0x0e1020, 0.0f), Hex(0x0e1020, 0.35f)));
    c.Vignette(0.4f, Hex(0x080a18));
    return c;
}

Canvas RenderHubBackground(int index) {
    // Index 0 gives an 800 x 600 morning view with an extra grade on top of the one TownView
    // applies.
    if (index == 0) {
        // level 0: the town at first light, full screen
        Canvas c(800, 600);
        TownView(c, MORNING);
        c.Grade({0.72f, 0.74f, 0.9f, 1}, {0.02f, 0.02f, 0.06f, 0});
        return c;
    }
    Canvas c(870, 580);
    // TIMES is indexed by the hub index: 1 is morning, 2 day, 3 sunset and 4 night. Entry 0 is
    // never read, because index 0 returns above.
    static const TimeOfDay TIMES[5] = {MORNING, MORNING, DAY, SUNSET, NIGHT};
    TownView(c, TIMES[index]);
    return c;
}

Canvas RenderCharacter(int character, int variant) {
    Canvas c(600, 600);
    // Figures are 800 high on a 600-pixel square, with their feet at y 843 below the bottom edge,
    // so only their upper part shows.
    const float H = 800;
    V2 feet{300, 843};
    // Characters 1 and 2 choose between variant 0 and every other variant. Any other character
    // value draws the instructor and ignores the variant.
    if (character == 1) {
        if (variant == 0) {
            // still in her travel cloak: she has only just arrived in the town
            Pose p = PoseHold(ITEM_NONE);
            p.cloak = true;
            DrawFigure(c, NERISA, feet, H, p, EXPR_SMILE);
        } else {
            Pose p = PoseIdle();
            p.cloak = true;
            p.right.hand = {0.45f, -3.4f};
            p.right.item = ITEM_SWORD;
            p.right.itemAngle = 195;
            DrawFigure(c, NERISA, feet, H, p, EXPR_DETERMINED);
        }
    } else if (character == 2) {
        if (variant == 0) {
            Pose p = PoseWave(true);
            p.left.item = ITEM_STAFF;
            p.left.hand = {-0.55f, -3.6f};
            p.left.itemAngle = -8;
            DrawFigure(c, MEG, feet, H * 0.96f, p, EXPR_LAUGH);
        } else {
            Pose p = PoseIdle();
            p.left.hand = {-0.55f, -5.0f};
            p.right.hand = {0.55f, -5.0f};
            p.sweat = true;
            DrawFigure(c, MEG, feet, H * 0.96f, p, EXPR_SURPRISED);
        }
    } else {
        // The instructor is scaled to 1.08 times H (864) and set 40 pixels lower.
        DrawFigure(c, INSTRUCTOR, feet + V2{0, 40}, H * 1.08f, PoseArmsCrossed(), EXPR_STERN);
    }
    return c;
}

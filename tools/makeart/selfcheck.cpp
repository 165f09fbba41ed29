// makeart --check: the drawing code's own checks, drawn on small flat canvases (ctest runs them).
#include <cmath>
#include <cstdio>
#include <functional>

#include "art.h"
#include "scenery.h"

namespace {

int failures = 0;

void Expect(bool ok, const char* what, float got) {
    if (ok) return;
    std::fprintf(stderr, "makeart --check: %s (got %g)\n", what, got);
    ++failures;
}

float Luma(const float* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }
float Saturation(const float* p) {
    float hi = std::fmax(p[0], std::fmax(p[1], p[2])), lo = std::fmin(p[0], std::fmin(p[1], p[2]));
    return hi > 0 ? 1 - lo / hi : 0;
}

// A soft glow on a flat ground, followed outwards along rays: it never brightens going out, adds
// under a level near its radius and nothing past it, so no ring shows where it ends. A plain radial
// need not fade flat, but adds nothing past its radius either.
void SoftGlowsEndWithoutARing() {
    const RGBA GROUND = Hex(0x343a4c);
    struct Case {
        const char* name;
        float r;
        bool fadesFlat;
        std::function<void(Canvas&, V2, float)> draw;
    };
    const Case cases[] = {
        {"a lantern's glow", 100, true, [](Canvas& c, V2 p, float r) { Glow(c, p, r, Hex(0xffb050), 0.6f); }},
        {"a strong small glow", 24, true, [](Canvas& c, V2 p, float r) { Glow(c, p, r, Hex(0xfff0c8), 1.0f); }},
        {"a glow paint fading between two colours", 60, true,
         [](Canvas& c, V2 p, float r) {
             Path disc;
             disc.AddCircle(p, r);
             c.Fill(disc, GlowPaint(p, r, Hex(0xffd27a, 0.55f), Hex(0xffa040)), BLEND_ADD);
         }},
        {"a radial with a stop added after its end", 60, false,
         [](Canvas& c, V2 p, float r) {
             Path disc;
             disc.AddCircle(p, r);
             Paint paint = AddStop(Radial(p, r, Hex(0xffc060, 0.8f), Hex(0xffc060, 0)), 0.35f, Hex(0xffc060, 0.25f));
             c.Fill(disc, paint, BLEND_ADD);
         }},
    };
    for (const Case& k : cases) {
        Canvas c(240, 240);
        c.Clear(GROUND);
        V2 centre{120.3f, 119.6f};
        k.draw(c, centre, k.r);
        float worstRise = 0, worstRim = 0, worstOutside = 0;
        for (int ray = 0; ray < 16; ++ray) {
            float a = 2 * PI * (ray + 0.37f) / 16;
            float last = 1e9f;
            for (float s = k.r * 0.5f; s < k.r + 4; s += 0.5f) {
                int x = static_cast<int>(centre.x + std::cos(a) * s), y = static_cast<int>(centre.y + std::sin(a) * s);
                const float* p = c.At(x, y);
                float added = std::fmax(p[0] - GROUND.r, std::fmax(p[1] - GROUND.g, p[2] - GROUND.b)) * 255;
                float d = Length(V2{x + 0.5f, y + 0.5f} - centre);
                worstRise = std::fmax(worstRise, added - last);
                last = added;
                if (d > k.r + 0.75f) worstOutside = std::fmax(worstOutside, added);
                else if (d > k.r - 0.75f) worstRim = std::fmax(worstRim, added);  // the edge pixels
            }
        }
        std::fprintf(stderr, "  %-42s rise %.3f, rim %.3f, outside %.3f levels\n", k.name, worstRise, worstRim, worstOutside);
        Expect(worstRise <= 0.01f, k.name, worstRise);
        Expect(worstRim < 1.0f || !k.fadesFlat, k.name, worstRim);
        Expect(worstOutside == 0, k.name, worstOutside);
    }
}

// Coloured light on a figure: as bright as on the scenery round it, but its garment keeps most of its
// own colour; scenery painted over the figure afterwards takes the scene's light.
void LitGarmentsKeepTheirColour() {
    const RGBA CREAM = Hex(0xf6ecd6), SKIN = Hex(0xf8dcc8), RED_MUL = {1.05f, 0.7f, 0.7f, 1}, RED_LIFT = {0.04f, 0, 0, 0};
    Canvas c(4, 1);
    c.Clear(CREAM);  // x 0: cream scenery
    Path figure;
    figure.AddRect(1, 0, 3, 1);
    c.BeginFigure();
    c.Fill(figure, CREAM);
    Path face;
    face.AddRect(2, 0, 1, 1);
    c.Fill(face, SKIN);
    c.EndFigure();
    Path over;
    over.AddRect(3, 0, 1, 1);
    c.Fill(over, CREAM);  // x 3: scenery in front of the figure
    c.Grade(RED_MUL, RED_LIFT);
    const float *scenery = c.At(0, 0), *garment = c.At(1, 0), *skin = c.At(2, 0), *front = c.At(3, 0);
    Expect(std::fabs(Luma(garment) - Luma(scenery)) < 0.01f, "a lit garment is as bright as the scenery", Luma(garment));
    Expect(Saturation(garment) < 0.75f * Saturation(scenery), "a lit cream garment stays pale", Saturation(garment));
    Expect(Saturation(skin) - Saturation(garment) > 0.04f, "lit skin stays warmer than a lit cream garment",
           Saturation(skin) - Saturation(garment));
    Expect(std::fabs(front[1] - scenery[1]) < 1e-4f, "scenery over a figure takes the scene's light", front[1]);
}

}  // namespace

int RunSelfChecks() {
    SoftGlowsEndWithoutARing();
    LitGarmentsKeepTheirColour();
    std::fprintf(stderr, "makeart --check: %s\n", failures ? "FAILED" : "all passed");
    return failures ? 1 : 0;
}

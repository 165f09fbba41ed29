// Interface pictures: boot screen, title lettering and items, buttons and the hub's parts.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "font.h"
#include "scenery.h"

// Pixel widths of the seven title menu items. RenderTitleItem uses the item number as an index
// here and into its own seven labels, so items run from 0 to 6.
const int TITLE_ITEM_WIDTHS[7] = {126, 161, 143, 107, 106, 105, 126};

namespace {
// Colours local to the interface pictures. NAVY and GOLD have the same hex values as pal::NIGHT
// and pal::GOLD.
const RGBA NAVY = Hex(0x1d2240), NAVY_LIGHT = Hex(0x3a4480), GOLD = Hex(0xe8b04a), GOLD_LIGHT = Hex(0xfff0b8);
const RGBA CREAM = Hex(0xf6ecd6);

// Returns the rounded rectangle as a Path, so callers can pass it straight to Fill or AddOutlineOf
// without a named local.
Path RoundRect(float x, float y, float w, float h, float r) {
    Path p;
    p.AddRoundRect(x, y, w, h, r);
    return p;
}

// Lettering with an outline (drawn first) and a fill; returns the path of the letters.
Path Letters(Canvas& c, FontFace face, const char* text, float size, V2 origin, float tracking, const Paint& fill, RGBA outline,
             float outlineRadius) {
    // The outline is filled before the letters, so the letters cover its inner part and only a
    // band outside the glyphs stays visible. An outlineRadius of 0 skips the outline entirely, and
    // its colour is then ignored; several callers pass black with 0 for that reason.
    Path t;
    TextPath(t, face, text, size, origin, tracking);
    if (outlineRadius > 0) {
        Path o;
        o.AddOutlineOf(t, outlineRadius);
        c.Fill(o, outline);
    }
    c.Fill(t, fill);
    return t;
}

// Text centred horizontally on cx, with its ink centred vertically on cy.
V2 CentredOrigin(FontFace face, const char* text, float size, float tracking, float cx, float cy) {
    float box[4];
    // TextInk fills box with the ink bounds as x0, y0, x1, y1, measured from the origin. The
    // origin is shifted so the midpoint of those bounds lands on (cx, cy). For example, ink
    // spanning x 2..50 with cx 100 gives an origin x of 74, so the ink covers 76..124. Pass the
    // same size and tracking as the later Letters call, or the centring will not match.
    TextInk(face, text, size, tracking, box);
    return {cx - (box[0] + box[2]) * 0.5f, cy - (box[1] + box[3]) * 0.5f};
}

// A framed plate: gold rim, navy body with a soft top light.
void Plate(Canvas& c, float x, float y, float w, float h, float r, RGBA top, RGBA bottom) {
    // Three layers, back to front. The gold rim gradient fills the whole shape. The body is inset
    // 2 px. A white highlight is inset 3 px and covers the top 45% of the inner height, fading out
    // by mid-height. Each inset radius is clamped at 0 so a small r never becomes negative.
    c.Fill(RoundRect(x, y, w, h, r), Linear({0, y}, {0, y + h}, GOLD_LIGHT, Hex(0x9a6a24)));
    c.Fill(RoundRect(x + 2, y + 2, w - 4, h - 4, std::max(0.0f, r - 2)), Linear({0, y}, {0, y + h}, top, bottom));
    c.Fill(RoundRect(x + 3, y + 3, w - 6, (h - 6) * 0.45f, std::max(0.0f, r - 3)), Linear({0, y}, {0, y + h * 0.5f}, Hex(0xffffff, 0.22f), Hex(0xffffff, 0.02f)));
}
}  // namespace

Canvas RenderEffect() {
    // A plain 16x16 white canvas with nothing drawn on it.
    Canvas c(16, 16);
    c.Clear(Hex(0xffffff));
    return c;
}

Canvas RenderWarning() {
    Canvas c(600, 240);
    // Three lines, each centred on x 300 (half the 600 width). Their ink centres sit at y 80, 122
    // and 164.
    const char* lines[] = {"この物語はフィクションです。", "登場する人物・団体・地名などは、", "実在のものとは一切関係ありません。"};
    Path rule;
    // Two 1.5 px rules spanning x 150..450, one above the text and one below it.
    rule.AddRect(150, 30, 300, 1.5f);
    rule.AddRect(150, 206, 300, 1.5f);
    c.Fill(rule, Linear({150, 0}, {450, 0}, Hex(0xe8b04a, 0.0f), Hex(0xe8b04a, 0.0f)));
    // The gradient is transparent at both ends and 0.9 opaque at its midpoint, so each rule fades
    // out towards its ends.
    c.Fill(rule, AddStop(Linear3({150, 0}, {450, 0}, Hex(0xe8b04a, 0), Hex(0xe8b04a, 0.9f), Hex(0xe8b04a, 0), 0.5f), 1.0f, Hex(0xe8b04a, 0)));
    for (int i = 0; i < 3; ++i) {
        float size = 24;
        V2 o = CentredOrigin(FACE_GOTHIC, lines[i], size, 0, 300, 80.0f + i * 42);
        Letters(c, FACE_GOTHIC, lines[i], size, o, 0, Solid(CREAM), Hex(0x000000), 0);
    }
    return c;
}

Canvas RenderLogo() {
    Canvas c(260, 160);
    V2 centre{130, 58};
    // The glow is drawn first so that the ring, the lantern and the lettering all paint over it.
    Glow(c, centre, 60, Hex(0xffb050), 0.6f);
    // a lantern in a ring
    Path ring;
    std::vector<V2> pts;
    // 64 points spaced PI/32 apart form a full circle of radius 40. The true argument closes the
    // stroke, so no gap shows where it starts.
    for (int i = 0; i < 64; ++i) pts.push_back(centre + V2{std::cos(i * PI / 32), std::sin(i * PI / 32)} * 40.0f);
    ring.AddStroke(pts, 2.2f, true);
    c.Fill(ring, GOLD);
    Path body = RoundRect(centre.x - 14, centre.y - 20, 28, 40, 7);
    c.Fill(body, Linear({0, centre.y - 20}, {0, centre.y + 20}, Hex(0x5a3e28), Hex(0x2a1a10)));
    Path flame;
    flame.AddEllipse(centre + V2{0, 2}, 8, 13);
    // The radial centre sits 2 px below the flame ellipse's centre, which puts the brightest part
    // low in the flame.
    c.Fill(flame, Radial(centre + V2{0, 4}, 13, Hex(0xfffff0), Hex(0xffa030)));
    Path cap;
    // The cap's base lies on the body's top edge (centre.y - 20) and its apex 12 px above that.
    cap.AddPolygon({centre + V2{-18, -20}, centre + V2{0, -32}, centre + V2{18, -20}});
    c.Fill(cap, GOLD);
    V2 o = CentredOrigin(FACE_MINCHO, "灯火工房", 26, 6, 130, 124);
    Letters(c, FACE_MINCHO, "灯火工房", 26, o, 6, Linear({0, 110}, {0, 138}, GOLD_LIGHT, GOLD), Hex(0x000000), 0);
    o = CentredOrigin(FACE_GOTHIC, "TOMOSHIBI WORKS", 11, 3, 130, 150);
    Letters(c, FACE_GOTHIC, "TOMOSHIBI WORKS", 11, o, 3, Solid(Hex(0xc8c0d8)), Hex(0x000000), 0);
    return c;
}

Canvas RenderTitleLogo() {
    Canvas c(370, 150);
    // The glow goes on its own canvas so Blur softens only the glow. It is then composited at 0.8
    // opacity, underneath the navy outline and the letters.
    Canvas glow(370, 150);
    Path small, big;
    TextPath(small, FACE_MINCHO, "ネリサの", 44, {40, 58}, 4);
    TextPath(big, FACE_MINCHO, "旅路", 92, {150, 138}, 8);
    // Both text runs are merged into one path, so each outline of them forms a single shape.
    Path all = small;
    all.Append(big);
    Path thick;
    thick.AddOutlineOf(all, 7);
    glow.Fill(thick, Hex(0xffc070, 0.8f));
    glow.Blur(8);
    c.Composite(glow, BLEND_NORMAL, 0.8f);
    Path o;
    o.AddOutlineOf(all, 3.2f);
    c.Fill(o, NAVY);
    c.Fill(all, Linear({0, 10}, {0, 140}, Hex(0xfffbea), Hex(0xf0b860)));
    // a thin gold flourish under the lettering
    Path line;
    // The stroke takes one width per point, so the flourish is thin at both ends and thickest in
    // the middle.
    line.AddStroke({{30, 70}, {140, 72}, {210, 66}}, {0.4f, 1.6f, 0.4f});
    c.Fill(line, GOLD);
    Sparkle(c, {336, 52}, 12, Hex(0xfff4c0));
    Sparkle(c, {30, 18}, 8, Hex(0xfff4c0));
    return c;
}

Canvas RenderTitleItem(int item) {
    static const char* const LABELS[7] = {"新しく始める", "ハブから始める", "続きから始める", "コンフィグ", "ギャラリー", "回想モード", "ゲームを終了"};
    const int W = TITLE_ITEM_WIDTHS[item], H = 28;
    Canvas c(W, H);
    const char* text = LABELS[item];
    // the size that fits the width, at most 21; leftover width spreads between the letters
    float size = 21.0f;
    float natural = TextWidth(FACE_GOTHIC, text, size);
    if (natural > W - 2) {
        size *= (W - 2) / natural;
        natural = TextWidth(FACE_GOTHIC, text, size);
    }
    // Counts UTF-8 code points by skipping continuation bytes (those of the form 10xxxxxx). Each
    // three-byte Japanese character therefore counts once.
    int glyphs = 0;
    for (const char* s = text; *s; ++s)
        if ((*s & 0xC0) != 0x80) ++glyphs;
    // Spreads the leftover width over the gaps between glyphs. For example, 6 glyphs measuring 110
    // in a 126-wide item give (124 - 110) / 5 = 2.8 per gap. A single glyph gets no tracking,
    // which also avoids dividing by zero.
    float tracking = glyphs > 1 ? (W - 2 - natural) / (glyphs - 1) : 0;
    float box[4];
    TextInk(FACE_GOTHIC, text, size, tracking, box);
    // Puts the left edge of the ink at x 1 and the vertical middle of the ink at y 14, which is
    // half of H.
    V2 origin{1 - box[0], 14 - (box[1] + box[3]) * 0.5f};
    // The shadow is the same text shifted by (1, 1.5), outlined by 2 and blurred on its own
    // canvas. It is composited before the letters so it sits beneath them.
    Canvas shadow(W, H);
    Path t;
    TextPath(t, FACE_GOTHIC, text, size, origin + V2{1, 1.5f}, tracking);
    Path so;
    so.AddOutlineOf(t, 2.0f);
    shadow.Fill(so, Hex(0x05061a, 0.9f));
    shadow.Blur(1.6f);
    c.Composite(shadow);
    Letters(c, FACE_GOTHIC, text, size, origin, tracking, Linear({0, 3}, {0, 25}, Hex(0xffffff), Hex(0xe8dcc0)), Hex(0x1d2240), 1.3f);
    return c;
}

Canvas RenderBarButton(int button) {
    static const char* const LABELS[6] = {"セーブ", "ロード", "スキップ", "オート", "メニュー", "コンフィグ"};
    Canvas c(80, 10);
    // FillAll paints the whole canvas with the gradient, with no path needed.
    c.FillAll(Linear({0, 0}, {0, 10}, Hex(0xfdfbff), Hex(0xd8d8ec)));
    Path edge;
    edge.AddRect(0, 9, 80, 1);
    c.Fill(edge, Hex(0x9a9ac8));
    int w = SmallTextWidth(FACE_GOTHIC, LABELS[button], 10);
    // (80 - w) / 2 is integer division, so an odd leftover width puts the extra pixel on the
    // right. The text goes at y 9, the same row as the edge line.
    DrawSmallText(c, FACE_GOTHIC, LABELS[button], 10, (80 - w) / 2, 9, NAVY);
    return c;
}

Canvas RenderCloseButton(bool glowPicture) {
    Canvas c(18, 17);
    // The glow variant is only a soft white rounded shape. It returns before the red button and
    // its cross are drawn.
    if (glowPicture) {
        c.Fill(RoundRect(0, 0, 18, 17, 5), RadialE({9, 8.5f}, 10, 10, Hex(0xffffff, 0.95f), Hex(0xffffff, 0.2f)));
        return c;
    }
    c.Fill(RoundRect(0.5f, 0.5f, 17, 16, 4), Linear({0, 0}, {0, 17}, Hex(0xd9707a), Hex(0x8a3a4a)));
    Path x;
    // Two capsules from corner to corner, (5, 4.5)–(13, 12.5) and the mirrored pair, cross at the
    // button's centre to form the X.
    x.AddCapsule({5, 4.5f}, {13, 12.5f}, 1.3f);
    x.AddCapsule({13, 4.5f}, {5, 12.5f}, 1.3f);
    c.Fill(x, CREAM);
    return c;
}

Canvas RenderBackButton() {
    Canvas c(200, 50);
    Plate(c, 1, 1, 198, 48, 12, NAVY_LIGHT, NAVY);
    Path arrow;
    // A triangle with its tip at the left, pointing back, placed at the left end of the plate.
    arrow.AddPolygon({{30, 25}, {46, 14}, {46, 36}});
    c.Fill(arrow, GOLD);
    V2 o = CentredOrigin(FACE_GOTHIC, "戻る", 24, 10, 112, 25);
    Letters(c, FACE_GOTHIC, "戻る", 24, o, 10, Linear({0, 12}, {0, 38}, Hex(0xffffff), CREAM), NAVY, 1.2f);
    return c;
}

// ---------------------------------------------------------------- hub

namespace {
void Pictogram(Canvas& c, int command, V2 p, float s) {
    RGBA ink = GOLD_LIGHT, dark = Hex(0x7a5a1e);
    // Fills a dark band first and then the shape over it, the same outline-first order that
    // Letters uses.
    auto outlined = [&](const Path& path, const Paint& paint) {
        Path o;
        o.AddOutlineOf(path, 1.2f);
        c.Fill(o, Hex(0x141830));
        c.Fill(path, paint);
    };
    // A shared gold gradient running from s above p to s below it, used by the sword guards and
    // the medal.
    Paint gold = Linear(p - V2{0, s}, p + V2{0, s}, ink, GOLD);
    switch (command) {
        case 1: {  // crossed swords
            Path sw;
            for (float sd : {-1.0f, 1.0f}) {
                // sd of -1 and +1 gives two blades on opposite diagonals that cross at p.
                V2 a = p + V2{-sd * s * 0.8f, s * 0.8f}, b = p + V2{sd * s * 0.8f, -s * 0.8f};
                sw.AddCapsule(a, b, s * 0.1f);
            }
            outlined(sw, Solid(Hex(0xe8eef8)));
            Path guards;
            for (float sd : {-1.0f, 1.0f}) {
                V2 g = p + V2{-sd * s * 0.45f, s * 0.45f};
                V2 d = Normalized({sd, sd});
                guards.AddCapsule(g - d * (s * 0.25f), g + d * (s * 0.25f), s * 0.08f);
            }
            outlined(guards, gold);
            break;
        }
        case 2: {  // star and sparkles
            std::vector<V2> star;
            for (int i = 0; i < 10; ++i) {
                // Ten vertices alternate between an outer radius of 0.95s and an inner radius of
                // 0.4s, every 36° starting straight up. The result is a five-pointed star.
                float a = i * PI / 5 - PI / 2, r = (i % 2) ? s * 0.4f : s * 0.95f;
                star.push_back(p + V2{std::cos(a) * r, std::sin(a) * r});
            }
            Path st;
            st.AddPolygon(star);
            outlined(st, Linear(p - V2{0, s}, p + V2{0, s}, Hex(0xffe0ff), Hex(0xc070d0)));
            Sparkle(c, p + V2{s * 0.9f, -s * 0.7f}, s * 0.35f, Hex(0xffffff));
            break;
        }
        case 3: {  // tree
            Path trunk;
            trunk.AddRect(p.x - s * 0.1f, p.y + s * 0.2f, s * 0.2f, s * 0.7f);
            outlined(trunk, Solid(Hex(0x8a5a34)));
            Path crown;
            crown.AddCircle(p + V2{0, -s * 0.2f}, s * 0.55f);
            crown.AddCircle(p + V2{-s * 0.45f, s * 0.1f}, s * 0.38f);
            crown.AddCircle(p + V2{s * 0.45f, s * 0.1f}, s * 0.38f);
            outlined(crown, Linear(p - V2{0, s}, p + V2{0, s * 0.5f}, Hex(0x9ae07a), Hex(0x3a8a4a)));
            break;
        }
        case 4: {  // slime
            Path b;
            b.AddEllipse(p + V2{0, s * 0.2f}, s * 0.85f, s * 0.65f);
            b.AddEllipse(p + V2{0, -s * 0.3f}, s * 0.4f, s * 0.5f);
            outlined(b, Linear(p - V2{0, s}, p + V2{0, s}, Hex(0xa0f0d0), Hex(0x2a9a78)));
            for (float sd : {-1.0f, 1.0f}) {
                Path e;
                e.AddEllipse(p + V2{sd * s * 0.28f, s * 0.05f}, s * 0.09f, s * 0.14f);
                c.Fill(e, Hex(0x1a2a2a));
            }
            break;
        }
        case 5: {  // two hearts
            for (int k = 0; k < 2; ++k) {
                // The first heart is larger and sits up and to the left. The second is smaller and
                // sits down and to the right. Because it is drawn later, it overlaps the first.
                V2 q = p + V2{(k ? 0.35f : -0.3f) * s, (k ? 0.15f : -0.15f) * s};
                float r = s * (k ? 0.38f : 0.45f);
                Path h;
                // Each heart is two circles for the lobes plus a triangle pointing down below
                // them.
                h.AddCircle(q + V2{-r * 0.5f, -r * 0.2f}, r * 0.55f);
                h.AddCircle(q + V2{r * 0.5f, -r * 0.2f}, r * 0.55f);
                h.AddPolygon({q + V2{-r * 1.02f, -r * 0.05f}, q + V2{r * 1.02f, -r * 0.05f}, q + V2{0, r * 1.1f}});
                outlined(h, Linear(q - V2{0, r}, q + V2{0, r}, k ? Hex(0xffe0a0) : Hex(0xffb0c0), k ? GOLD : Hex(0xd84a6a)));
            }
            break;
        }
        case 6: {  // mountain with a flag
            Path m;
            m.AddPolygon({p + V2{-s, s * 0.8f}, p + V2{-s * 0.1f, -s * 0.6f}, p + V2{s * 0.3f, 0}, p + V2{s * 0.55f, -s * 0.3f},
                          p + V2{s, s * 0.8f}});
            outlined(m, Linear(p - V2{0, s}, p + V2{0, s}, Hex(0xc8d8f8), Hex(0x5a6a9a)));
            Path snow;
            snow.AddPolygon({p + V2{-s * 0.1f, -s * 0.6f}, p + V2{s * 0.12f, -s * 0.28f}, p + V2{-s * 0.32f, -s * 0.28f}});
            c.Fill(snow, Hex(0xffffff));
            Path pole;
            pole.AddCapsule(p + V2{-s * 0.1f, -s * 0.6f}, p + V2{-s * 0.1f, -s * 1.05f}, s * 0.04f);
            pole.AddPolygon({p + V2{-s * 0.1f, -s * 1.05f}, p + V2{s * 0.35f, -s * 0.92f}, p + V2{-s * 0.1f, -s * 0.78f}});
            outlined(pole, Solid(Hex(0xe05a6a)));
            break;
        }
        case 7: {  // ruined arch
            Path a;
            a.AddRect(p.x - s * 0.85f, p.y - s * 0.4f, s * 0.4f, s * 1.2f);
            a.AddRect(p.x + s * 0.45f, p.y - s * 0.4f, s * 0.4f, s * 1.2f);
            a.AddRect(p.x - s, p.y - s * 0.75f, s * 2, s * 0.35f);
            outlined(a, Linear(p - V2{s, 0}, p + V2{s, 0}, Hex(0xe8dcc8), Hex(0x8a7e6a)));
            Path rune;
            rune.AddStroke({p + V2{-s * 0.2f, -s * 0.65f}, p + V2{0, -s * 0.5f}, p + V2{s * 0.2f, -s * 0.65f}}, s * 0.05f);
            c.Fill(rune, Hex(0x60e0ff));
            break;
        }
        case 8: {  // boat on waves
            Path w;
            w.AddStroke({p + V2{-s, s * 0.6f}, p + V2{-s * 0.5f, s * 0.45f}, p + V2{0, s * 0.6f}, p + V2{s * 0.5f, s * 0.45f}, p + V2{s, s * 0.6f}},
                        s * 0.09f);
            outlined(w, Solid(Hex(0x8ad0f0)));
            Path boat;
            boat.AddPolygon({p + V2{-s * 0.8f, s * 0.05f}, p + V2{s * 0.8f, s * 0.05f}, p + V2{s * 0.5f, s * 0.4f}, p + V2{-s * 0.5f, s * 0.4f}});
            outlined(boat, Solid(Hex(0xc8864a)));
            Path sail;
            sail.AddPolygon({p + V2{0, -s * 0.9f}, p + V2{s * 0.55f, -s * 0.05f}, p + V2{0, -s * 0.05f}});
            outlined(sail, Solid(CREAM));
            break;
        }
        case 9: {  // medal
            Path rib;
            // Two mirrored quadrilaterals run from the top edge down to the top of the medal disc,
            // forming the ribbon.
            rib.AddPolygon({p + V2{-s * 0.5f, -s}, p + V2{-s * 0.1f, -s}, p + V2{s * 0.05f, -s * 0.2f}, p + V2{-s * 0.3f, -s * 0.2f}});
            rib.AddPolygon({p + V2{s * 0.5f, -s}, p + V2{s * 0.1f, -s}, p + V2{-s * 0.05f, -s * 0.2f}, p + V2{s * 0.3f, -s * 0.2f}});
            outlined(rib, Solid(Hex(0xd84a5a)));
            Path m;
            m.AddCircle(p + V2{0, s * 0.3f}, s * 0.6f);
            outlined(m, gold);
            std::vector<V2> star;
            for (int i = 0; i < 10; ++i) {
                float a = i * PI / 5 - PI / 2, r = (i % 2) ? s * 0.15f : s * 0.35f;
                star.push_back(p + V2{0, s * 0.3f} + V2{std::cos(a) * r, std::sin(a) * r});
            }
            Path st;
            st.AddPolygon(star);
            c.Fill(st, dark);
            break;
        }
        case 10: {  // crescent moon
            Path moon;
            moon.AddCircle(p, s * 0.8f);
            outlined(moon, Linear(p - V2{0, s}, p + V2{0, s}, GOLD_LIGHT, GOLD));
            Path bite;
            bite.AddCircle(p + V2{s * 0.38f, -s * 0.3f}, s * 0.62f);
            // Erasing with a circle offset up and to the right cuts away part of the disc and its
            // outline, leaving a crescent. Whatever else lies under the bite on the same canvas is
            // erased too.
            c.Fill(bite, Hex(0x000000), BLEND_ERASE);
            break;
        }
    }
}
}  // namespace

Canvas RenderCommandIcon(int command) {
    // Index 0 is empty, so commands run from 1 to 10. Command 10 gets a wide plate with its label
    // beside the icon. Every other command gets a 54x54 icon with its label underneath.
    static const char* const LABELS[11] = {"", "剣術", "魔法", "探索", "討伐", "交流", "遠征", "遺跡", "湖畔", "試験", "休息する"};
    if (command == 10) {
        Canvas c(197, 45);
        Plate(c, 0.5f, 0.5f, 196, 44, 10, Hex(0x2f8f8a), Hex(0x1d4f5a));
        // The icon is drawn on a separate canvas because the moon pictogram erases its bite. Drawn
        // directly onto c, that erase would also punch a hole through the plate.
        Canvas icon(197, 45);
        Pictogram(icon, 10, {30, 22.5f}, 14);
        c.Composite(icon);
        V2 o = CentredOrigin(FACE_GOTHIC, LABELS[10], 22, 4, 115, 22.5f);
        Letters(c, FACE_GOTHIC, LABELS[10], 22, o, 4, Linear({0, 10}, {0, 34}, Hex(0xffffff), CREAM), NAVY, 1.3f);
        return c;
    }
    Canvas c(54, 54);
    Pictogram(c, command, {27, 19}, 14);
    V2 o = CentredOrigin(FACE_GOTHIC, LABELS[command], 14, 1, 27, 45);
    Letters(c, FACE_GOTHIC, LABELS[command], 14, o, 1, Solid(Hex(0xffffff)), NAVY, 1.4f);
    return c;
}

Canvas RenderCommandGlow10() {
    // A blurred white shape the same size as command 10's plate, with a corner radius close to the
    // plate's.
    Canvas c(197, 45);
    c.Fill(RoundRect(2, 2, 193, 41, 12), Hex(0xffffff, 0.9f));
    c.Blur(3);
    return c;
}

Canvas RenderLevelMark(int level) {
    Canvas c(32, 18);
    c.Fill(RoundRect(0.5f, 0.5f, 31, 17, 8), Linear({0, 0}, {0, 18}, GOLD_LIGHT, Hex(0xb07a24)));
    c.Fill(RoundRect(2, 2, 28, 14, 7), Linear({0, 0}, {0, 18}, Hex(0x3a4480), NAVY));
    // Replaces the character at index 3 ('1') with the level. Only levels 0..9 produce a digit.
    char text[8] = "Lv.1";
    text[3] = static_cast<char>('0' + level);
    V2 o = CentredOrigin(FACE_GOTHIC, text, 11, 0, 16, 9);
    Letters(c, FACE_GOTHIC, text, 11, o, 0, Solid(GOLD_LIGHT), NAVY, 0);
    return c;
}

Canvas RenderDigit(int digit) {
    Canvas c(40, 40);
    // A one-character string, so digit must be 0..9 to render as a numeral.
    char text[2] = {static_cast<char>('0' + digit), 0};
    V2 o = CentredOrigin(FACE_MINCHO, text, 40, 0, 20, 20);
    // The same glow layering as the title logo: a thickened outline on its own canvas, blurred,
    // then composited under the letters.
    Canvas glow(40, 40);
    Path t;
    TextPath(t, FACE_MINCHO, text, 40, o, 0);
    Path thick;
    thick.AddOutlineOf(t, 3.5f);
    glow.Fill(thick, Hex(0xffb050, 0.7f));
    glow.Blur(3);
    c.Composite(glow);
    Letters(c, FACE_MINCHO, text, 40, o, 0, Linear({0, 4}, {0, 36}, Hex(0xfffbea), GOLD), NAVY, 1.8f);
    return c;
}

Canvas RenderPanel(bool open) {
    Canvas c(72, 72);
    // An open panel is just an empty plate. A closed one gets a grey frame with a padlock.
    if (open) {
        Plate(c, 0.5f, 0.5f, 71, 71, 10, Hex(0x34407a), Hex(0x1a2046));
        return c;
    }
    c.Fill(RoundRect(0.5f, 0.5f, 71, 71, 10), Linear({0, 0}, {0, 72}, Hex(0x8a8696), Hex(0x4a4656)));
    c.Fill(RoundRect(2.5f, 2.5f, 67, 67, 8), Linear({0, 0}, {0, 72}, Hex(0x3e3c4a), Hex(0x24222e)));
    // padlock
    Path shackle;
    std::vector<V2> arc;
    // Seventeen points at angles from PI to 2PI trace the upper half-circle of radius 9 around
    // (36, 32), since y points down. The ends reach y 32, just below the lock body's top edge at
    // 31.
    for (int i = 0; i <= 16; ++i) arc.push_back(V2{36, 32} + V2{std::cos(PI + PI * i / 16), std::sin(PI + PI * i / 16)} * 9.0f);
    shackle.AddStroke(arc, 2.6f);
    c.Fill(shackle, Hex(0xb0aabc));
    c.Fill(RoundRect(24, 31, 24, 20, 4), Linear({0, 31}, {0, 51}, Hex(0xc8c2d4), Hex(0x7a748a)));
    Path hole;
    hole.AddCircle({36, 39}, 2.6f);
    // A circle with a slot below it forms the keyhole.
    hole.AddRect(35, 40, 2, 6);
    c.Fill(hole, Hex(0x2a2834));
    return c;
}

Canvas RenderGaugeBar() {
    // 323x41 matches the hole that RenderGaugeFrame erases and the trough in RenderHudFrame.
    Canvas c(323, 41);
    Path bar = RoundRect(0, 0, 323, 41, 8);
    c.Fill(bar, AddStop(Linear3({0, 0}, {323, 0}, Hex(0x2f8f8a), Hex(0x8ac86a), Hex(0xe8b04a), 0.5f), 1.0f, Hex(0xe86a7a)));
    c.Fill(RoundRect(3, 3, 317, 14, 6), Linear({0, 3}, {0, 17}, Hex(0xffffff, 0.55f), Hex(0xffffff, 0.08f)));
    c.Fill(RoundRect(0, 28, 323, 13, 6), Hex(0x000000, 0.15f));
    // marks at the level thresholds
    for (int t : {125, 253, 380, 440}) {
        // Maps thresholds on a 0..500 scale to the 323 px bar. For example, 125 gives 125 × 323 /
        // 500 = 80.75 px.
        float x = t * 323.0f / 500.0f;
        Path m;
        m.AddRect(x - 0.8f, 4, 1.6f, 33);
        c.Fill(m, Hex(0xffffff, 0.55f));
    }
    return c;
}

Canvas RenderGaugeFrame() {
    Canvas c(335, 51);
    c.Fill(RoundRect(0.5f, 0.5f, 334, 50, 12), Linear({0, 0}, {0, 51}, GOLD_LIGHT, Hex(0x8a5a1a)));
    c.Fill(RoundRect(3, 3, 329, 45, 10), Linear({0, 0}, {0, 51}, Hex(0x3a4480), NAVY));
    // Erases a 323x41 window at (6, 5), through which the gauge bar shows when layered beneath
    // this frame.
    c.Fill(RoundRect(6, 5, 323, 41, 8), Hex(0x000000), BLEND_ERASE);
    Sparkle(c, {6, 6}, 6, Hex(0xfff4c0));
    return c;
}

Canvas RenderHudFrame() {
    // A full 800x600 overlay. Everything outside the drawn parts stays empty.
    Canvas c(800, 600);
    // top band covering the strip the backgrounds leave
    Path top;
    top.AddRect(0, 0, 800, 22);
    c.Fill(top, Linear({0, 0}, {0, 22}, Hex(0x2a3060), NAVY));
    Path rule;
    rule.AddRect(0, 21, 800, 2);
    c.Fill(rule, GOLD);
    // glass column behind the gauge and the panels
    c.Fill(RoundRect(440, 24, 352, 440, 14), Linear({440, 0}, {792, 0}, Hex(0x141830, 0.55f), Hex(0x141830, 0.72f)));
    Path border;
    // A 1 px outline of the same rounded rectangle as the glass column, in translucent gold.
    border.AddOutlineOf(RoundRect(440, 24, 352, 440, 14), 1.0f);
    c.Fill(border, Hex(0xe8b04a, 0.7f));
    // trough under the gauge bar
    c.Fill(RoundRect(456, 35, 323, 41, 8), Linear({0, 35}, {0, 76}, Hex(0x0a0c1a), Hex(0x262a48)));
    // days plate
    Plate(c, 178, 16, 196, 66, 14, Hex(0x3a4480, 0.95f), Hex(0x1d2240, 0.95f));
    // These two pieces of text sit at fixed origins rather than being centred. The span of the
    // plate between them has nothing drawn in it.
    Letters(c, FACE_GOTHIC, "あと", 20, {194, 58}, 2, Solid(CREAM), NAVY, 1.2f);
    Letters(c, FACE_GOTHIC, "日", 22, {342, 60}, 0, Solid(CREAM), NAVY, 1.2f);
    // gauge label
    Plate(c, 376, 36, 60, 38, 10, Hex(0x2f8f8a), Hex(0x1d4f5a));
    V2 o = CentredOrigin(FACE_GOTHIC, "成長", 17, 2, 406, 55);
    Letters(c, FACE_GOTHIC, "成長", 17, o, 2, Solid(Hex(0xffffff)), NAVY, 1.1f);
    // corner ornaments
    for (float sx : {0.0f, 1.0f}) {
        Path orn;
        // sx 0 draws the left corner at x 6, with its arm running 12 px right. sx 1 draws the
        // right corner at x 794, with its arm running 12 px left. Each piece rises from y 40 to y
        // 28 before turning.
        float x = sx == 0 ? 6 : 794;
        orn.AddStroke({{x, 40}, {x, 28}, {x + (sx == 0 ? 12 : -12), 28}}, 1.4f);
        c.Fill(orn, GOLD);
    }
    return c;
}

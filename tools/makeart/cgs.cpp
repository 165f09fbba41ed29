// The event pictures: one scene per CG, its variants changing poses, light and effects.
#include <cmath>

#include "art.h"
#include "figure.h"
#include "scenery.h"

namespace {

const int VARIANT_COUNTS[13] = {0, 12, 0, 3, 3, 12, 4, 15, 4, 15, 1, 1, 6};

Path Rect(float x, float y, float w, float h) {
    Path p;
    p.AddRect(x, y, w, h);
    return p;
}
Path Poly(const std::vector<V2>& pts) {
    Path p;
    p.AddPolygon(pts);
    return p;
}
Path Ellipse(V2 c, float rx, float ry) {
    Path p;
    p.AddEllipse(c, rx, ry);
    return p;
}

void Ground(Canvas& c, float y, RGBA top, RGBA bottom) { c.Fill(Rect(-5, y, 810, 700 - y), Linear({0, y}, {0, 600}, top, bottom)); }

Pose With(Pose p, bool sweat = false, bool blush = false, bool tears = false) {
    p.sweat = sweat;
    p.blush = blush;
    p.tears = tears;
    return p;
}

// ---------------------------------------------------------------- CG 1: training yard
// Seats for figures sitting seen from the front: the seat's top reaches from behind the hips to
// under the knees, so the lap rests on it and the shins hang before its front.
// A flat rock between x0 and x1, its top edge at `top`; its front face drops to the ground.
void SeatRock(Canvas& c, float x0, float x1, float top, RGBA light, RGBA dark, bool cracks = true) {
    float mid = (x0 + x1) * 0.5f, w = x1 - x0;
    c.Fill(Poly({{x0 + 0.03f * w, top + 40}, {mid, top + 46}, {x1 - 0.03f * w, top + 40}, {x1, top + 80}, {x1 - 0.05f * w, top + 118},
                 {mid, top + 126}, {x0 + 0.03f * w, top + 118}, {x0 - 0.03f * w, top + 80}}),
           Linear({0, top + 40}, {0, top + 126}, Shade(dark, 1.25f), Shade(dark, 0.85f)));
    c.Fill(Poly({{x0 + 0.03f * w, top + 40}, {x0 + 0.08f * w, top + 10}, {x0 + 0.2f * w, top - 2}, {mid, top - 8}, {x1 - 0.2f * w, top - 2},
                 {x1 - 0.08f * w, top + 10}, {x1 - 0.03f * w, top + 40}, {mid, top + 46}}),
           Linear({0, top - 8}, {0, top + 46}, light, Shade(light, 0.82f)));
    if (!cracks) return;
    Path crack;
    crack.AddStroke({{x1 - 0.18f * w, top + 52}, {x1 - 0.15f * w, top + 75}, {x1 - 0.17f * w, top + 100}}, 1.5f);
    crack.AddStroke({{x0 + 0.13f * w, top + 50}, {x0 + 0.11f * w, top + 80}}, 1.5f);
    c.Fill(crack, Hex(0x3a3444, 0.6f));
}

// A thick log lying across behind a seated figure standing its feet at `feet`: its top under the
// seat, its underside on the ground behind the feet.
void SeatLog(Canvas& c, V2 feet, float height, float halfWidth) {
    float top = feet.y - 1.65f * height / 6.25f, r = (feet.y - top) * 0.48f;
    Path log;
    log.AddRoundRect(feet.x - halfWidth, top, halfWidth * 2, r * 2, r * 0.5f);
    c.Fill(log, Linear({0, top}, {0, top + r * 2}, Hex(0x7a5638), Hex(0x2e1e14)));
    for (float k : {0.35f, 0.8f, 1.3f}) {
        Path bark;
        bark.AddStroke({{feet.x - halfWidth + 8, top + r * k}, {feet.x + halfWidth - r, top + r * k + 3}}, 1.2f);
        c.Fill(bark, Hex(0x1e140c, 0.5f));
    }
    c.Fill(Ellipse({feet.x + halfWidth - r * 0.5f, top + r}, r * 0.5f, r * 0.98f), Hex(0xa88058));
    c.Fill(Ellipse({feet.x + halfWidth - r * 0.5f, top + r}, r * 0.25f, r * 0.5f), Hex(0x7a5a3a));
}

// CG 1-9: the fist that tips the flask up to her lips (head units) and the flask's angle, its
// cork at her lips.
const float DRINK_HAND_X = 0.6f, DRINK_HAND_Y = -5.22f, DRINK_ANGLE = -105;

// Where the feet go for a figure of `height` sitting on a seat whose top is at `seat`.
float SeatedFeet(float seat, float height) { return seat + 1.6f * height / 6.25f; }

// The face of an upright figure on `feet` standing, sitting or kneeling: where another figure looks at it.
V2 FaceOf(V2 feet, float height, Legs legs = LEGS_STAND) {
    return {feet.x, feet.y - (5.4f - BodyDrop(legs)) * height / 6.25f};
}

// Where the lantern strings of the dusk yard hang: above the heads of the figures in front.
void YardLanterns(Canvas& c) {
    LanternString(c, {0, 118}, {420, 136}, 30, 6, true);
    LanternString(c, {420, 136}, {800, 110}, 30, 6, true);
}

// `lateSun`: the afternoon sun, low over the wall but still behind the trees.
// CG 1-8: where her thrust lands on his forearm.
const V2 STRIKE_AT{506, 318};

void Yard(Canvas& c, TimeOfDay t, bool lateSun) {
    SkyGradient(c, t, 300);
    if (t == SUNSET) Sun(c, {640, 230}, 28, Hex(0xffc070), Hex(0xff9050));
    if (t == MORNING) Sun(c, {120, 200}, 24, Hex(0xfff0c0), Hex(0xffd0a0));
    if (lateSun) Sun(c, {420, 150}, 26, Hex(0xfff0c8), Hex(0xffd090));
    Clouds(c, 3, 5, 40, 160, Hex(0xffffff, 0.9f), Hex(0xd8dcf0, 0.9f));
    MountainRange(c, 5, 250, 90, Hex(0x8a9ac8), Hex(0xa8b8d8), 1, true);
    Tower(c, 90, 250, 46, 120, Hex(0xd8d0c8), Hex(0x3a4a8a), t == DUSK);
    Tower(c, 660, 250, 54, 150, Hex(0xd8d0c8), Hex(0x3a4a8a), t == DUSK);
    for (int i = 0; i < 7; ++i) Tree(c, {60.0f + i * 120, 262}, 110, pal::LEAF, 20 + i);
    StoneWall(c, 228, 300, Hex(0xb8aca0), 9);
    Ground(c, 300, Hex(0xd8c09a), Hex(0xb89870));
    // worn circle of the practice ground
    c.Fill(Ellipse({400, 470}, 360, 90), Hex(0xc8aa80, 0.6f));
    Dummy(c, {70, 360}, 110);
    Dummy(c, {740, 350}, 100);
    Fence(c, 330, 0, 140, Hex(0x9a6a44));
    Fence(c, 330, 680, 800, Hex(0x9a6a44));
    GrassTufts(c, 4, 30, 300, 330, pal::LEAF, 0.8f);
    if (t == DUSK) YardLanterns(c);
}

// A wooden practice sword that no hand holds (lying in the sand, leaning on the bench): grip, guard
// and a blade with a rounded tip, so that it reads as a sword and not a stick.
void LooseWoodSword(Canvas& c, V2 pommel, V2 tip) {
    V2 d = Normalized(tip - pommel), n{-d.y, d.x};
    V2 guard = pommel + d * 20;
    RGBA line = Hex(0x4a3220);
    Path grip, cross, blade;
    grip.AddCapsule(pommel, guard, 3.5f);
    cross.AddCapsule(guard - n * 11, guard + n * 11, 3.5f);
    blade.AddCapsule(guard + d * 3, tip, 5.5f);
    for (const Path* p : {&blade, &grip, &cross}) {
        Path rim;
        rim.AddOutlineOf(*p, 1.2f);
        c.Fill(rim, line);
    }
    c.Fill(blade, Linear(guard + n * 5, guard - n * 5, Hex(0xe3c08a), Hex(0xb68a55)));
    c.Fill(grip, Hex(0x6b4a2e));
    c.Fill(cross, Hex(0x8a6238));
}

Canvas Cg1(int v) {
    Canvas c(800, 600);
    TimeOfDay t = v == 1 ? MORNING : (v == 9 || v == 10) ? SUNSET : v == 11 ? DUSK : DAY;
    Yard(c, t, v == 6);  // late afternoon, before the sunset of variant 10: the sun still above the wall
    V2 ner{250, 585}, ins{565, 585};
    float nh = 400, ih = 450;
    switch (v) {
        case 0:
            DrawFigure(c, INSTRUCTOR, ins, ih, PoseArmsCrossed(), EXPR_STERN);
            DrawFigure(c, NERISA, ner, nh, PoseSwordReady(), EXPR_DETERMINED);
            break;
        case 1: {
            // the instructor waits beside a straw dummy, a hand on its shoulder
            Dummy(c, {724, 470}, 210);
            Pose wait;
            wait.right.hand = {1.48f, -3.32f};  // laid on the dummy's shoulder
            wait.right.grip = GRIP_RELAXED;
            DrawFigure(c, INSTRUCTOR, {630, 470}, 330, wait, EXPR_NEUTRAL);
            // a big morning stretch: bending to the side, one arm reaching up over her head, the
            // hand loosely closed (an open hand up there reads as a wave), the other fist on her hip
            Pose stretch;
            stretch.lean = -14;
            stretch.right.hand = {0.3f, -6.6f};
            stretch.right.grip = GRIP_FIST;
            stretch.left.hand = {-0.47f, -3.5f};
            stretch.left.grip = GRIP_FIST;
            DrawFigure(c, NERISA, {300, 590}, nh, stretch, EXPR_SMILE);
            break;
        }
        case 2: {
            // his blade slants towards her, across the path of her swing
            Pose block = PoseSwordReady(ITEM_SWORD);
            block.right.itemAngle = 22;
            DrawFigure(c, INSTRUCTOR, ins, ih, block, EXPR_STERN, true);
            // close enough that her blade meets his, clear of his sleeve
            DrawFigure(c, NERISA, {346, 585}, nh, PoseSwordSwing(), EXPR_DETERMINED);
            SlashArc(c, {408, 300}, 128, -2.0f, -0.12f, Hex(0xbfe8ff));  // ending where the blades meet
            break;
        }
        case 3:
            DrawFigure(c, INSTRUCTOR, ins, ih, PoseIdle(), EXPR_NEUTRAL);
            {
                Pose p = With(PoseIdle(), true);
                p.right.item = ITEM_WOODSWORD;
                p.right.itemAngle = 160;
                DrawFigure(c, NERISA, ner, nh, p, EXPR_TIRED);
            }
            break;
        case 4: {
            // propped on her hands planted in the sand beside her, knees up; she sits far enough
            // back that the sand under her hands stays above the message window
            const V2 seat{280, 515};
            // he stands over her with his arms crossed, his sword in its scabbard, looking down at her
            Pose over = PoseArmsCrossed();
            LookAt(over, ins, ih, false, FaceOf(seat, nh, LEGS_SIT_FLOOR));  // her face, sitting on the sand
            DrawFigure(c, INSTRUCTOR, ins, ih, over, EXPR_STERN);
            Pose fall = With(PoseIdle(), false, false, true);
            fall.legs = LEGS_SIT_FLOOR;
            fall.left.hand = {-0.85f, -2.98f};
            fall.right.hand = {0.85f, -2.98f};
            fall.left.grip = fall.right.grip = GRIP_PLANT;
            // shadows where she sits and where her hands press into the sand
            RGBA shade = Hex(0x8a6a48, 0.45f);
            c.Fill(Ellipse({seat.x, 470}, 78, 9), shade);
            for (float side : {-1.0f, 1.0f}) c.Fill(Ellipse({seat.x + side * 0.85f * nh / 6.25f, 469}, 13, 4), shade);
            // the wooden sword lies in the sand beside her, where it fell from her hand
            LooseWoodSword(c, {190, 462}, {66, 448});
            DrawFigure(c, NERISA, seat, nh, fall, EXPR_OUCH);
            DizzyStars(c, {280, 232}, 60);
            break;
        }
        case 5:
            DrawFigure(c, INSTRUCTOR, ins, ih, PoseSwordReady(ITEM_SWORD), EXPR_NEUTRAL, true);
            {
                // a blue wash under the bright aura, so that it reads blue over the pale sand
                const V2 at{250, 400};
                const RGBA blue = Hex(0x2f7cff);
                Paint wash = AddStop(RadialE(at, 170, 230, WithAlpha(blue, 0.3f), WithAlpha(blue, 0.26f)), 1.0f, WithAlpha(blue, 0));
                wash.stopPos[1] = 0.8f;
                c.Fill(Ellipse(at, 170, 230), wash);
                Aura(c, at, 170, 230, Hex(0x60b8ff));
            }
            DrawFigure(c, NERISA, ner, nh, PoseSwordReady(), EXPR_DETERMINED);
            break;
        case 6: {
            // he looks down at her, she looks up into his face
            Pose arms = PoseArmsCrossed();
            LookAt(arms, ins, ih, false, {ner.x, ner.y - 5.4f * nh / 6.25f});
            DrawFigure(c, INSTRUCTOR, ins, ih, arms, EXPR_SMILE);
            // the wooden sword that has just brushed his sleeve, held up before her in both hands
            Pose p = PoseHold(ITEM_WOODSWORD);
            p.right.itemAngle = 30;
            p.blush = true;
            LookAt(p, ner, nh, false, {ins.x, ins.y - 5.4f * ih / 6.25f});
            DrawFigure(c, NERISA, ner, nh, p, EXPR_AMAZED);
            break;
        }
        case 7: {
            Pose cheer = PoseCheer();
            DrawFigure(c, MEG, {120, 420}, 260, cheer, EXPR_LAUGH);
            // his sword stays in its scabbard: he still answers her with his arms crossed
            DrawFigure(c, INSTRUCTOR, ins, ih, PoseArmsCrossed(), EXPR_STERN);
            DrawFigure(c, NERISA, ner, nh, PoseSwordReady(), EXPR_SMILE);
            break;
        }
        case 8: {
            // メグ still at the fence, jumping for joy as the strike lands: a small hop, so that her
            // boots still show under the long skirt just over her shadow, and a puff of sand where she sprang
            Pose jump = PoseCheer();
            jump.lift = 0.3f;
            const V2 megFeet{120, 420};
            DrawFigure(c, MEG, megFeet, 260, jump, EXPR_LAUGH);
            Dust(c, 31, 6, megFeet + V2{0, -2}, 26, 7, Hex(0xf0dcb8));
            for (float side : {-1.0f, 1.0f}) {
                Path bounce;  // short strokes springing up from where she left the sand
                bounce.AddStroke({megFeet + V2{side * 24, -3}, megFeet + V2{side * 34, -13}}, 1.4f);
                bounce.AddStroke({megFeet + V2{side * 30, 1}, megFeet + V2{side * 44, -5}}, 1.4f);
                c.Fill(bounce, Hex(0xfff8e8, 0.9f));
            }
            // his eyes go to his drawn sword and the bracer she struck, still wide open
            Pose block = PoseSwordReady(ITEM_SWORD);
            block.right.itemAngle = -40;
            LookAt(block, ins, ih, true, STRIKE_AT);
            block.bow = 0.35f;
            block.lookUp = 0.3f;
            DrawFigure(c, INSTRUCTOR, ins, ih, block, EXPR_SURPRISED, true);
            // she has stepped in under his blade: her tip lands on the bracer of his forearm
            Pose thrust = PoseSwordSwing();
            thrust.right.itemAngle = 96;
            LookAt(thrust, {318, 585}, nh, false, STRIKE_AT);
            DrawFigure(c, NERISA, {318, 585}, nh, thrust, EXPR_DETERMINED);
            Impact(c, STRIKE_AT, 56, Hex(0xfff0a0));
            SpeedLines(c, STRIKE_AT, 8, Hex(0xffffff), 160);
            break;
        }
        case 9: {
            // bench by the wall, its seat at her knee height and clear of the message window
            // the seat is seen from a little above: its top runs from behind her hips to under her knees
            const float seat = 388;
            const V2 feet{330, SeatedFeet(seat, nh)};
            Path legs = Rect(196, seat + 40, 12, feet.y - seat - 40);  // standing on the sand where her boots do
            legs.AddRect(512, seat + 40, 12, feet.y - seat - 40);
            c.Fill(legs, Hex(0x6a4428));
            c.Fill(Poly({{186, seat - 6}, {534, seat - 6}, {548, seat + 28}, {172, seat + 28}}), Linear({0, seat - 6}, {0, seat + 28}, Hex(0xb07a4a), Hex(0x946238)));
            c.Fill(Rect(172, seat + 28, 376, 14), Hex(0x6e4628));
            // the wooden sword leans on the front of the seat, its tip in the sand
            LooseWoodSword(c, {506, 374}, {474, 500});
            Pose sit = PoseIdle();
            sit.legs = LEGS_SIT;
            sit.right.hand = {DRINK_HAND_X, DRINK_HAND_Y};
            sit.right.item = ITEM_FLASK;
            sit.right.itemAngle = DRINK_ANGLE;
            sit.left.hand = {-0.45f, -2.9f};  // resting on her lap
            sit.kneeTurn = 0.16f;
            sit.sweat = true;
            DrawFigure(c, NERISA, feet, nh, sit, EXPR_CONTENT);
            break;
        }
        case 10: {
            DrawFigure(c, INSTRUCTOR, ins, ih, PoseArmsCrossed(), EXPR_SMILE);
            // the arm with the wooden sword thrust up into the sunset sky
            Pose p = PoseSwordRaised(ITEM_WOODSWORD);
            p.right.hand = {0.76f, -5.9f};
            p.right.itemAngle = 12;
            p.left.hand = {-0.62f, -3.3f};
            DrawFigure(c, NERISA, ner, nh, p, EXPR_LAUGH);
            break;
        }
        case 11: {
            Pose walk = PoseIdle();
            walk.legs = LEGS_WALK;
            DrawFigure(c, MEG, {480, 590}, 380, walk, EXPR_LAUGH);
            Pose walkN = walk;
            walkN.right.item = ITEM_WOODSWORD;
            walkN.right.itemAngle = 200;
            // talking as she walks: the free hand open at her side, well away from her face
            walkN.left.hand = {-0.98f, -3.6f};
            walkN.left.grip = GRIP_OPEN;
            DrawFigure(c, NERISA, {300, 595}, nh, walkN, EXPR_LAUGH);
            break;
        }
    }
    if (v == 6) c.Grade({1.04f, 0.93f, 0.8f, 1}, {0.05f, 0.025f, 0.0f, 0});  // the golden light of late afternoon
    GradeFor(c, t);
    if (t == DUSK) YardLanterns(c);
    return c;
}

// ---------------------------------------------------------------- CG 3: library tower at night
// What the arched window looks out on: roofs below, and on the far hill a lone cedar with a small
// light over its top (a star, or the light she sends there). `burst`: that light has just burst.
void LibraryWindowView(Canvas& sky, bool burst) {
    const V2 cedar{446, 243};
    sky.Fill(Rect(300, 252, 200, 40), Hex(0x2e3a62));
    sky.Fill(Ellipse(cedar + V2{-10, 16}, 84, 18), Linear(cedar, cedar + V2{0, 30}, Hex(0x56669a), Hex(0x2e3a62)));
    PineTree(sky, cedar, 34, Hex(0x16202e));
    for (int i = 0; i < 5; ++i) {
        float x = 318 + i * 34, base = 274;
        sky.Fill(Poly({{x - 4, base}, {x - 4, base - 10}, {x + 13, base - 20 - (i % 2) * 5}, {x + 30, base - 10}, {x + 30, base}}), Hex(0x1a1628));
        if (i % 2 == 0) sky.Fill(Rect(x + 9, base - 13, 5, 5), Hex(0xffd080, 0.9f));
    }
    V2 light = cedar - V2{0, 38};
    if (burst) {
        Sparkles(sky, 41, 16, light + V2{0, 10}, 34, 4, Hex(0xffe0a0));
        Sparkles(sky, 42, 8, light + V2{0, 22}, 26, 3, Hex(0xa0e8ff));
    } else {
        Glow(sky, light, 12, Hex(0xcfe8ff), 0.7f);
        Sparkle(sky, light, 5, Hex(0xf0f8ff));
    }
}

// Lays `layer` over `c` only where every one of `shapes` covers.
void CompositeInside(Canvas& c, Canvas layer, const std::vector<Path>& shapes) {
    for (const Path& shape : shapes) {
        Canvas m(c.w, c.h);
        m.Fill(shape, Hex(0xffffff));
        for (size_t i = 0; i < layer.px.size(); i += 4) {
            float a = m.px[i + 3];
            for (int k = 0; k < 4; ++k) layer.px[i + k] *= a;
        }
    }
    c.Composite(layer);
}

// The ring pattern on the spell book's left page and the orb drawn on its right page.
const V2 SPELL_BOOK_RING{370, 412}, SPELL_BOOK_PICTURE{424, 404};

// The spell book open on a reading stand between the two, its pages above the desk: a ring pattern
// on the left page; on the right a light orb on a fine thread drawn to a fingertip.
void SpellBookOnStand(Canvas& c) {
    RGBA ink = Hex(0x5a4632, 0.8f);
    c.Fill(Poly({{368, 458}, {446, 458}, {432, 440}, {382, 440}}), Hex(0x5a3a26));
    c.Fill(Poly({{334, 382}, {404, 392}, {474, 382}, {480, 446}, {404, 452}, {328, 446}}), Hex(0x6a2e2a));  // the cover
    c.Fill(Poly({{338, 378}, {404, 388}, {404, 446}, {334, 440}}), Linear({338, 0}, {404, 0}, Hex(0xf6ecd2), Hex(0xd8c8a4)));
    c.Fill(Poly({{404, 388}, {470, 378}, {474, 440}, {404, 446}}), Linear({404, 0}, {470, 0}, Hex(0xd8c8a4), Hex(0xf6ecd2)));
    const V2 ring = SPELL_BOOK_RING;
    for (float r : {22.0f, 16.0f, 8.0f}) {
        Path p;
        p.AddEllipse(ring, r, r * 0.92f);
        Path o;
        o.AddOutlineOf(p, r > 20 ? 1.4f : 1.0f);
        c.Fill(o, ink);
    }
    for (int i = 0; i < 6; ++i) {
        float a = i * PI / 3;
        Path tick;
        tick.AddStroke({ring + V2{std::cos(a) * 16, std::sin(a) * 15}, ring + V2{std::cos(a) * 22, std::sin(a) * 20}}, 1.0f);
        c.Fill(tick, ink);
    }
    // the orb, its thread and the fingertip that leads it
    c.Fill(Ellipse(SPELL_BOOK_PICTURE, 6, 6), Hex(0xe8b04a, 0.85f));
    Path thread;
    thread.AddStroke({{430, 406}, {440, 416}, {448, 414}, {456, 424}}, 0.8f);
    c.Fill(thread, ink);
    Path finger;
    finger.AddCapsule({458, 428}, {466, 438}, 2.5f);
    c.Fill(finger, ink);
    for (int i = 0; i < 3; ++i) c.Fill(Rect(414, 426 + i * 5, 28, 1.5f), Hex(0x7a6a5a, 0.6f));
    c.Fill(Rect(402, 388, 3, 60), Hex(0xb8a07a));
}

Canvas Cg3(int v) {
    Canvas c(800, 600);
    c.FillAll(Linear({0, 0}, {0, 600}, Hex(0x6a4a3e), Hex(0x3a2620)));
    // arched window with the night sky and moon
    Path win;
    win.AddRect(320, 120, 160, 160);
    win.AddEllipse({400, 120}, 80, 70);
    Canvas sky(800, 600);
    SkyGradient(sky, NIGHT, 300);
    Stars(sky, 31, 80, 280);
    Moon(sky, {440, 110}, 26);
    LibraryWindowView(sky, v == 2);
    c.Fill(win, Hex(0x1a1030));
    CompositeInside(c, sky, {win});
    Path frame;
    frame.AddOutlineOf(win, 7);
    frame.AddRect(396, 50, 8, 230);
    frame.AddRect(320, 180, 160, 7);
    c.Fill(frame, Hex(0x4a3228));
    // shelves on both sides
    Rng rng(3);
    for (int side = 0; side < 2; ++side) {
        float x0 = side == 0 ? 0 : 540, x1 = side == 0 ? 260 : 800;
        c.Fill(Rect(x0, 20, x1 - x0, 420), Hex(0x4a2e22));
        for (int shelf = 0; shelf < 5; ++shelf) {
            float y = 40 + shelf * 80;
            c.Fill(Rect(x0, y + 62, x1 - x0, 10), Hex(0x6b4430));
            float x = x0 + 8;
            while (x < x1 - 14) {
                float bw = rng.Uniform(9, 18), bh = rng.Uniform(40, 60);
                RGBA cols[5] = {pal::ROSE, pal::TEAL, pal::GOLD, pal::PLUM, Hex(0x3a4a8a)};
                RGBA col = Shade(cols[rng.Next() % 5], rng.Uniform(0.7f, 1.0f));
                c.Fill(Rect(x, y + 62 - bh, bw - 2, bh), Linear({x, 0}, {x + bw, 0}, Shade(col, 1.2f), Shade(col, 0.7f)));
                c.Fill(Rect(x + 1, y + 62 - bh + 8, bw - 4, 3), Hex(0xe8c070, 0.7f));
                x += bw;
            }
        }
    }
    const float nh = 430, mh = nh * 0.96f;
    const V2 nFeet{300, 640}, mFeet{520, 640};
    // the palm raised above her head, so the circle and the light float clear of her face
    const V2 palm{nFeet.x + 0.72f * nh / 6.25f, nFeet.y - 5.92f * nh / 6.25f - 12}, orb = palm - V2{0, 42};
    Pose nPose = PoseIdle(), mPose = PoseIdle();
    Expr nExpr = EXPR_PUZZLED, mExpr = EXPR_SMILE;
    if (v == 0) {
        nPose.sweat = true;
        nPose.right.hand = {0.6f, -5.4f};  // scratching the side of her head, clear of her eye and of the sweat drop
        LookAt(nPose, nFeet, nh, false, SPELL_BOOK_PICTURE);
        // メグ reaches over the top of the tilted book and points at the ring pattern, looking to
        // ネリサ as she explains; ネリサ frowns at the book
        PointAt(mPose, false, mFeet, mh, false, SPELL_BOOK_RING);
        LookAt(mPose, mFeet, mh, false, {nFeet.x, nFeet.y - 5.4f * nh / 6.25f});
    } else if (v == 1) {
        nPose.right.hand = {0.72f, -5.92f};
        nPose.right.grip = GRIP_OPEN;
        nExpr = EXPR_AMAZED;
        mExpr = EXPR_AMAZED;
        mPose = PoseHold(ITEM_NONE);  // hands clasped at her chest
        // both watch the light over her hand
        LookAt(nPose, nFeet, nh, false, orb);
        LookAt(mPose, mFeet, mh, false, orb);
    } else {
        nPose = PoseCheer();
        nExpr = EXPR_LAUGH;
        mExpr = EXPR_LAUGH;
        // arms flung wide, open hands at the ends of her sleeves
        mPose.left.hand = {-1.5f, -5.25f};
        mPose.right.hand = {1.5f, -5.25f};
    }
    DrawFigure(c, NERISA, nFeet, nh, nPose, nExpr);
    DrawFigure(c, MEG, mFeet, mh, mPose, mExpr);
    // desk in front
    c.Fill(Poly({{60, 455}, {740, 455}, {800, 600}, {0, 600}}), Linear({0, 455}, {0, 600}, Hex(0x8a5a3a), Hex(0x4a2e1e)));
    c.Fill(Rect(40, 445, 720, 14), Hex(0xa8744a));
    SpellBookOnStand(c);
    if (v == 0) {
        // her pointing hand and forearm lie in front of the page: メグ drawn again over the book,
        // kept only there
        Canvas over = c;
        DrawFigure(over, MEG, mFeet, mh, mPose, mExpr);
        V2 hand = mFeet + mPose.left.hand * (mh / 6.25f);
        V2 along = Normalized(SPELL_BOOK_RING - hand);
        Path arm;
        arm.AddCapsule(hand - along * 120, hand + along * 30, 22);
        CompositeInside(c, over, {arm, Poly({{334, 376}, {404, 386}, {474, 376}, {480, 446}, {328, 446}})});
    }
    c.Fill(Rect(600, 420, 16, 40), Hex(0xf0e8d0));
    c.Fill(Ellipse({608, 460}, 22, 6), Hex(0xc89a4a));
    c.Grade({0.75f, 0.66f, 0.62f, 1}, {0.0f, 0.0f, 0.02f, 0});
    Glow(c, {608, 405}, 260, Hex(0xffa850), 0.4f);
    Path flame;
    flame.AddEllipse({608, 408}, 5, 11);
    c.Fill(flame, Radial({608, 410}, 11, Hex(0xffffff), Hex(0xffb040)));
    if (v == 1) {
        MagicCircle(c, palm - V2{0, 6}, 60, 18, Hex(0x70c8ff));
        Glow(c, orb, 100, Hex(0xa0e0ff), 0.9f);
        c.Fill(Ellipse(orb, 16, 16), Radial(orb, 16, Hex(0xffffff), Hex(0xa0e8ff)));
        Sparkles(c, 5, 8, orb, 55, 8, Hex(0xa0e0ff));
    }
    if (v == 2) {
        Glow(c, {400, 250}, 420, Hex(0x90d8ff), 0.5f);
        Sparkles(c, 9, 45, {400, 260}, 380, 9, Hex(0xa0e8ff));
        Sparkles(c, 10, 20, {400, 200}, 300, 6, Hex(0xffd890));
    }
    c.Vignette(0.4f, Hex(0x100808));
    return c;
}

// ---------------------------------------------------------------- CG 4: forest
// The old tree that fell across the way the old map draws: it lies in the wood to the right of the
// path, its root plate torn up towards the path, moss along its top.
void FallenTree(Canvas& c) {
    const V2 root{598, 386}, crown{812, 356};
    const float r = 21;
    V2 d = Normalized(crown - root), n{-d.y, d.x};
    c.Fill(Ellipse(Lerp(root, crown, 0.5f) + V2{0, r + 4}, 130, 7), Hex(0x1e3020, 0.35f));
    c.Fill(Poly({root + n * r, crown + n * (r * 0.8f), crown - n * (r * 0.8f), root - n * r}),
           Linear(root - n * r, root + n * r, Hex(0x8a7258), Hex(0x3e3026)));
    // moss along the top, and a broken branch stub
    c.Fill(Poly({root - n * r + d * 14, crown - n * (r * 0.8f), crown - n * (r * 0.45f), root - n * (r * 0.6f) + d * 14}),
           Hex(0x6a9a4e, 0.85f));
    Path stub;
    stub.AddStroke({Lerp(root, crown, 0.55f) - n * (r * 0.7f), Lerp(root, crown, 0.6f) - n * (r * 2.2f) + d * 10}, {6, 3});
    c.Fill(stub, Hex(0x5a4636));
    // the root plate torn up out of the ground at the near end: a ragged clod of earth with
    // crooked roots hanging from it
    Rng rng(45);
    std::vector<V2> clod;
    for (int i = 0; i < 14; ++i) {
        float a = i * 0.4488f, k = rng.Uniform(0.8f, 1.15f);
        clod.push_back(root + V2{std::cos(a) * r * 1.15f * k, std::sin(a) * r * 1.6f * k});
    }
    Path roots;
    for (int i = 0; i < 12; ++i) {
        float a = 0.3f + i * 0.52f, l = rng.Uniform(1.2f, 1.55f), bend = rng.Uniform(-0.3f, 0.3f);
        V2 from = root + V2{std::cos(a) * 1.0f, std::sin(a) * 1.4f} * r;
        V2 mid = root + V2{std::cos(a + bend) * 1.0f, std::sin(a + bend) * 1.4f} * (r * (l + 1) * 0.5f);
        V2 end = root + V2{std::cos(a + bend * 2) * 1.0f, std::sin(a + bend * 2) * 1.4f} * (r * l);
        roots.AddStroke({from, mid, end}, {1.8f, 1.1f, 0.4f});
    }
    c.Fill(roots, Hex(0x4a3828));
    c.Fill(Poly(clod), Linear(root - V2{0, r * 1.6f}, root + V2{0, r * 1.6f}, Hex(0x5e4a36), Hex(0x2a2018)));
}

void Forest(Canvas& c, TimeOfDay t, bool glade) {
    bool dusk = t == DUSK;
    c.FillAll(Linear({0, 0}, {0, 600}, dusk ? Hex(0x3a4a6a) : Hex(0xcfe8c0), dusk ? Hex(0x1a2a2a) : Hex(0x5a8a5a)));
    Rng rng(44);
    for (int layer = 0; layer < 3; ++layer) {
        float shade = 0.55f + layer * 0.2f;
        RGBA trunk = Shade(Hex(0x5a4a3e), 1.4f - layer * 0.25f);
        for (int i = 0; i < 9 - layer * 2; ++i) {
            float x = rng.Uniform(-20, 820), w = 14 + layer * 14;
            c.Fill(Poly({{x - w, 600}, {x - w * 0.6f, -10}, {x + w * 0.6f, -10}, {x + w, 600}}),
                   Linear({x - w, 0}, {x + w, 0}, Shade(trunk, 1.1f), Shade(trunk, 0.7f)), BLEND_NORMAL, 0.6f + layer * 0.2f);
        }
        Path canopy;
        for (int i = 0; i < 14; ++i) canopy.AddCircle({rng.Uniform(-40, 840), rng.Uniform(-60, 60.0f + layer * 30)}, rng.Uniform(60, 120));
        c.Fill(canopy, Linear({0, -60}, {0, 180}, Shade(pal::LEAF, shade + 0.3f), Shade(pal::LEAF_DARK, shade)));
    }
    // path winding into the distance
    c.Fill(Poly({{340, 330}, {460, 330}, {700, 600}, {120, 600}}), Linear({0, 330}, {0, 600}, Hex(0xd8c8a0), Hex(0xa88a64)));
    Hill(c, 360, 8, 1.0f, Shade(pal::LEAF, 0.95f), pal::LEAF_DARK, 600);
    c.Fill(Poly({{360, 360}, {440, 360}, {660, 600}, {150, 600}}), Linear({0, 360}, {0, 600}, Hex(0xd8c8a0), Hex(0xa88a64)));
    GrassTufts(c, 7, 60, 360, 600, pal::LEAF_DARK, 1.3f);
    if (glade) {
        Flowers(c, 12, 60, 380, 600, Hex(0x7ad8ff), 1.2f);
    } else {
        Flowers(c, 13, 25, 380, 600, Hex(0xfff0f0), 0.9f);
        FallenTree(c);
    }
}

Canvas Cg4(int v) {
    Canvas c(800, 600);
    TimeOfDay t = v == 2 ? DUSK : DAY;
    Forest(c, t, v == 1);
    if (v == 0) LightShafts(c, {520, -40}, 0.12f, 6, Hex(0xfff4c0), 3);
    Pose walk = PoseIdle();
    walk.legs = LEGS_WALK;
    if (v == 0) {
        Pose n = walk;
        n.right.item = ITEM_MAP;
        n.right.hand = {0.15f, -4.0f};
        n.left.hand = {-0.15f, -4.0f};
        // walking side by side they turn to each other, talking
        const V2 nFeet{300, 590}, mFeet{500, 595};
        LookAt(n, nFeet, 390, false, FaceOf(mFeet, 370));
        n.headTilt = 4;
        DrawFigure(c, NERISA, nFeet, 390, n, EXPR_SMILE);
        {
            // the old map's mark: an X where its red route ends
            float u = 390 / 6.25f;
            V2 mark = V2{300, 590} + V2{0.15f + 0.32f, -4.0f - 0.2f} * u;
            Path x;
            x.AddStroke({mark + V2{-0.06f, -0.06f} * u, mark + V2{0.06f, 0.06f} * u}, 1.1f);
            x.AddStroke({mark + V2{-0.06f, 0.06f} * u, mark + V2{0.06f, -0.06f} * u}, 1.1f);
            c.Fill(x, Hex(0xa02828));
        }
        Pose m = walk;
        m.right.item = ITEM_STAFF;
        LookAt(m, mFeet, 370, false, FaceOf(nFeet, 390));
        m.headTilt = -4;
        DrawFigure(c, MEG, mFeet, 370, m, EXPR_SMILE);
    } else if (v == 1) {
        Pose n = PoseHold(ITEM_NONE);
        DrawFigure(c, NERISA, {270, 600}, 390, n, EXPR_AMAZED);
        // her arm stretched out towards the flowers, the open hand showing them
        Pose m = PoseIdle();
        m.right.hand = {1.7f, -4.55f};
        m.right.grip = GRIP_OPEN;
        m.left.item = ITEM_STAFF;  // by day in the forest she carries it
        DrawFigure(c, MEG, {520, 600}, 370, m, EXPR_AMAZED);
    } else {
        // the lantern hangs from her hand at her hip, the arm lowered, not winged out
        Pose n = PoseIdle();
        n.right.hand = {0.78f, -3.4f};
        n.right.item = ITEM_LANTERN;
        DrawFigure(c, NERISA, {330, 595}, 390, n, EXPR_SMILE);
        DrawFigure(c, MEG, {520, 595}, 370, PoseIdle(), EXPR_CONTENT);
    }
    GradeFor(c, t);
    if (v == 1) {
        Glow(c, {400, 520}, 360, Hex(0x60c8ff), 0.45f);
        Sparkles(c, 14, 25, {400, 480}, 360, 6, Hex(0x90e0ff));
    }
    if (v == 2) {
        V2 lantern{330 + 0.78f * 390 / 6.25f, 595 - 3.4f * 390 / 6.25f + 20};
        Glow(c, lantern, 240, Hex(0xffb050), 0.55f);
        Fireflies(c, 4, 30, 0, 150, 800, 560);
    }
    return c;
}

// ---------------------------------------------------------------- CG 5: plains
void Plains(Canvas& c, TimeOfDay t) {
    SkyGradient(c, t, 330);
    if (t == SUNSET) Sun(c, {600, 300}, 34, Hex(0xffc070), Hex(0xff9050));
    Clouds(c, 8, 6, 40, 200, t == DUSK ? Hex(0x8a8ab8) : Hex(0xffffff, 0.95f), t == DUSK ? Hex(0x4a4a78) : Hex(0xd0d8f0));
    MountainRange(c, 12, 320, 110, Hex(0x7a8ac0), Hex(0xa0b0d0), 1, true);
    Hill(c, 350, 14, 0.5f, Hex(0x9acb7a), Hex(0x6a9a58));
    Hill(c, 400, 10, 2.0f, Hex(0x7ab868), pal::LEAF_DARK);
    Rng rng(5);
    for (int i = 0; i < 3; ++i) {
        float x = rng.Uniform(40, 760), y = rng.Uniform(420, 470), s = rng.Uniform(30, 50);
        c.Fill(Poly({{x - s, y}, {x - s * 0.7f, y - s * 0.6f}, {x, y - s * 0.8f}, {x + s * 0.8f, y - s * 0.5f}, {x + s, y}}),
               Linear({x, y - s}, {x, y}, Hex(0xb0a8b8), Hex(0x6a6478)));
    }
    GrassTufts(c, 21, 90, 360, 600, pal::LEAF, 1.4f);
    Flowers(c, 22, 30, 400, 600, Hex(0xffe8f0), 0.8f);
}

Canvas Cg5(int v) {
    Canvas c(800, 600);
    TimeOfDay t = (v == 10 || v == 11) ? SUNSET : (v >= 6 && v <= 9) ? DUSK : DAY;
    Plains(c, t);
    float nh = 400;
    switch (v) {
        case 0: {
            Slime(c, {600, 440}, 34, false);
            Slime(c, {670, 450}, 26, false);
            Slime(c, {730, 435}, 30, false);
            // メグ, a step ahead, points her staff out over the grass at them; ネリサ beside her looks
            // where it points, her hand on the hilt of her sword, still sheathed
            const V2 slimes{665, 440};
            Pose point;
            point.right.hand = {1.25f, -4.1f};
            point.right.item = ITEM_STAFF;
            point.right.itemAngle = 78;
            LookAt(point, {350, 600}, 360, false, slimes);
            DrawFigure(c, MEG, {350, 600}, 360, point, EXPR_NEUTRAL);
            Pose n;
            n.sheathed = true;
            n.right.hand = {0.3f, -3.7f};
            n.right.grip = GRIP_FIST;
            LookAt(n, {170, 600}, nh, false, slimes);
            DrawFigure(c, NERISA, {170, 600}, nh, n, EXPR_NEUTRAL);
            break;
        }
        case 1: {
            DrawFigure(c, NERISA, {150, 600}, nh, PoseSwordReady(ITEM_SWORD), EXPR_SURPRISED);
            SpeedLines(c, {480, 300}, 4, Hex(0xffffff), 200);
            Slime(c, {480, 470}, 190, true, -0.2f, false, 0.3f);
            break;
        }
        case 2:
            Slime(c, {520, 480}, 55, true);
            Slime(c, {640, 470}, 45, true);
            Slime(c, {720, 500}, 50, true);
            DrawFigure(c, NERISA, {260, 600}, nh, PoseSwordReady(ITEM_SWORD), EXPR_DETERMINED);
            break;
        case 3:
            Slime(c, {560, 480}, 55, true);
            Slime(c, {680, 470}, 45, true);
            DrawFigure(c, NERISA, {320, 600}, nh * 0.95f, PoseSwordReady(ITEM_SWORD), EXPR_DETERMINED);
            DrawFigure(c, MEG, {150, 600}, 370, PoseCast(), EXPR_DETERMINED);
            break;
        case 4: {
            Slime(c, {590, 500}, 70, false, 0.2f);
            Pose p = With(PoseIdle(), true, false, true);
            p.slimed = true;
            p.left.hand = {-0.8f, -4.0f};
            p.right.hand = {0.8f, -4.0f};
            DrawFigure(c, NERISA, {320, 600}, nh, p, EXPR_OUCH);
            break;
        }
        case 5:
            DrawFigure(c, NERISA, {260, 600}, nh, PoseSwordSwing(ITEM_SWORD), EXPR_DETERMINED);
            Slime(c, {560, 500}, 80, true, 0, true);
            SlashArc(c, {520, 420}, 140, -2.2f, 0.4f, Hex(0xbfe8ff));
            break;
        case 6:
            // the wolf faces them; ネリサ stands between it and メグ
            HornedWolf(c, {568, 480}, 136, true, WOLF_RISE);  // all of it in the frame, tail and all
            DrawFigure(c, MEG, {115, 600}, 360, PoseHold(ITEM_STAFF), EXPR_SURPRISED);
            DrawFigure(c, NERISA, {280, 600}, nh, PoseSwordReady(ITEM_SWORD), EXPR_SURPRISED);
            break;
        case 7:
            HornedWolf(c, {750, 500}, 170, true, WOLF_SNARL);
            DrawFigure(c, NERISA, {300, 600}, nh * 0.95f, PoseSwordReady(ITEM_SWORD), EXPR_DETERMINED);
            {
                // her open hand raised to the circle in the sky that she calls the bolt from
                Pose m = PoseCast();
                m.left.hand = {-0.95f, -5.95f};
                m.left.grip = GRIP_OPEN;
                DrawFigure(c, MEG, {150, 600}, 370, m, EXPR_DETERMINED);
            }
            break;
        case 8: {
            // back to back: メグ faces into the plain, her back to us, just behind ネリサ, who faces
            // out towards us and the wolf; slimes close in on both sides and beyond
            Slime(c, {560, 415}, 26, true);
            Slime(c, {650, 425}, 30, true);
            Slime(c, {250, 418}, 24, true);
            HornedWolf(c, {95, 445}, 80, false, WOLF_SNARL);
            Pose m;
            m.back = true;
            m.legs = LEGS_WIDE;
            m.right.hand = {1.05f, -4.7f};  // the staff raised beside her, clear of her back
            m.right.item = ITEM_STAFF;
            m.right.itemAngle = 22;
            DrawFigure(c, MEG, {428, 578}, 350, m, EXPR_DETERMINED);
            // her blade slants out towards the wolf (not mirrored: her ponytail stays on its side)
            Pose n = PoseSwordReady(ITEM_SWORD);
            n.right.hand = {-0.12f, -3.6f};
            n.left.hand = {-0.28f, -3.65f};
            n.right.itemAngle = -30;
            n.look = -0.7f;
            DrawFigure(c, NERISA, {355, 600}, nh, n, EXPR_DETERMINED);
            Slime(c, {150, 480}, 42, true);
            Slime(c, {700, 485}, 45, true);
            break;
        }
        case 9: {
            Pose block = PoseSwordReady(ITEM_SWORD);
            block.right.itemAngle = 60;
            block.left.hand = {0.1f, -4.5f};
            block.right.hand = {0.3f, -4.4f};
            DrawFigure(c, NERISA, {250, 600}, nh, block, EXPR_DETERMINED);
            // its open jaws close on the end of her blade
            HornedWolf(c, {455, 578}, 210, true, WOLF_LUNGE);
            Impact(c, {352, 268}, 26, Hex(0xfff0a0));
            break;
        }
        case 10:
            DrawFigure(c, MEG, {500, 600}, 370, PoseCheer(), EXPR_LAUGH);
            DrawFigure(c, NERISA, {300, 600}, nh, PoseCheer(), EXPR_LAUGH);
            break;
        case 11: {
            // a big flat rock, its top at their knee height and above the message window
            const float top = 378;
            SeatRock(c, 140, 672, top, Hex(0xd0c8d4), Hex(0x6e687c));
            Pose sit = With(PoseIdle(), true);
            sit.legs = LEGS_SIT;
            // worn out: the hands resting on the lap
            sit.left.hand = {-0.42f, -2.95f};
            sit.right.hand = {0.42f, -2.95f};
            sit.kneeTurn = 0.2f;  // each with her knees turned a little towards the other
            // and each looks at the other, smiling
            const V2 nFeet{300, SeatedFeet(top, nh)}, mFeet{500, SeatedFeet(top, 370)};
            Pose ms = sit;
            LookAt(sit, nFeet, nh, false, FaceOf(mFeet, 370, LEGS_SIT));
            sit.headTilt = 5;
            DrawFigure(c, NERISA, nFeet, nh, sit, EXPR_SMILE);
            ms.sweat = false;
            ms.kneeTurn = -0.2f;
            LookAt(ms, mFeet, 370, false, FaceOf(nFeet, nh, LEGS_SIT));
            ms.headTilt = -5;
            DrawFigure(c, MEG, mFeet, 370, ms, EXPR_SMILE);
            break;
        }
    }
    GradeFor(c, t);
    if (v == 3) FireBurst(c, {600, 440}, 70, 3);
    if (v == 7) {
        // the bolt misses on purpose: it strikes the ground before the wolf's nose
        MagicCircle(c, {430, 130}, 120, 36, Hex(0xc0a0ff));
        Lightning(c, {430, 130}, {430, 470}, 9, Hex(0xd8c8ff));
    }
    if (v == 8) {
        MagicCircle(c, {400, 585}, 190, 40, Hex(0x80d8ff));
    }
    if (v == 5) Sparkles(c, 3, 6, {560, 440}, 60, 10, Hex(0x9ff0c8));
    return c;
}

// ---------------------------------------------------------------- CG 6: town
void Town(Canvas& c, TimeOfDay t) {
    SkyGradient(c, t, 300);
    Clouds(c, 61, 4, 30, 120, Hex(0xffffff, 0.9f), Hex(0xe0d8f0, 0.9f));
    Tower(c, 380, 200, 40, 110, Hex(0xe0d4c4), Hex(0x3a4a8a), t == SUNSET);
    RGBA walls[4] = {Hex(0xf2e6d0), Hex(0xe8d8c0), Hex(0xf4e0d0), Hex(0xe0e4d8)};
    RGBA roofs[4] = {Hex(0xb8504a), Hex(0x3a5a8a), Hex(0xc0703a), Hex(0x6a4a7a)};
    for (int i = 0; i < 3; ++i) House(c, 10.0f + i * 110, 330, 100, 120 - i * 15.0f, walls[i % 4], roofs[i % 4], t == SUNSET);
    for (int i = 0; i < 3; ++i) House(c, 470.0f + i * 110, 330, 100, 95 + i * 15.0f, walls[(i + 2) % 4], roofs[(i + 1) % 4], t == SUNSET);
    Ground(c, 330, Hex(0xc8b8a0), Hex(0x9a8a78));
    // cobbles
    Rng rng(6);
    for (int i = 0; i < 160; ++i) {
        float y = rng.Uniform(340, 600), x = rng.Uniform(0, 800), s = 4 + (y - 330) * 0.05f;
        c.Fill(Ellipse({x, y}, s * 1.6f, s * 0.7f), Hex(0x8a7a68, 0.35f));
    }
    // stalls with striped awnings
    for (int k = 0; k < 2; ++k) {
        float x = k == 0 ? 20 : 600, w = 180;
        c.Fill(Rect(x + 10, 330, w - 20, 90), Hex(0x8a5a34));
        c.Fill(Rect(x + 5, 330, w - 10, 12), Hex(0xa8744a));
        for (int s = 0; s < 6; ++s) {
            float sx = x + s * w / 6;
            c.Fill(Poly({{sx, 270}, {sx + w / 6, 270}, {sx + w / 6 + 4, 305}, {sx + 4, 305}}), s % 2 ? pal::CREAM : pal::ROSE);
        }
        for (int f = 0; f < 5; ++f) c.Fill(Ellipse({x + 30 + f * 28, 325}, 11, 9), f % 2 ? Hex(0xe8b04a) : Hex(0xd84a3a));
        c.Fill(Rect(x + 10, 305, 4, 30), Hex(0x6b4a2e));
        c.Fill(Rect(x + w - 14, 305, 4, 30), Hex(0x6b4a2e));
    }
    // festival lanterns strung across the street: a far string down the street, then one overhead
    LanternString(c, {0, 228}, {800, 222}, 24, 18, t == SUNSET);
    LanternString(c, {0, 150}, {800, 140}, 50, 12, t == SUNSET);
}

void Bridge(Canvas& c) {
    SkyGradient(c, SUNSET, 330);
    Sun(c, {560, 300}, 30, Hex(0xffc070), Hex(0xff9050));
    Clouds(c, 62, 4, 50, 180, Hex(0xffc8a8), Hex(0xc07080));
    // town silhouette across the river
    Rng rng(7);
    std::vector<V2> sil = {{-5, 340}};
    float x = -5;
    while (x < 810) {
        float w = rng.Uniform(30, 60), h = rng.Uniform(30, 80);
        sil.push_back({x, 340 - h});
        sil.push_back({x + w * 0.5f, 340 - h - 20});
        sil.push_back({x + w, 340 - h});
        x += w;
    }
    sil.push_back({810, 340});
    c.Fill(Poly(sil), Hex(0x5a3a5a));
    for (int i = 0; i < 20; ++i) {
        V2 p{rng.Uniform(0, 800), rng.Uniform(280, 335)};
        c.Fill(Rect(p.x, p.y, 3, 4), Hex(0xffd070));
    }
    // river
    c.Fill(Rect(-5, 340, 810, 270), Linear({0, 340}, {0, 600}, Hex(0xf0a070), Hex(0x4a3a6a)));
    for (int i = 0; i < 30; ++i) {
        float y = 350 + i * 8.0f;
        c.Fill(Ellipse({560 + rng.Uniform(-20, 20), y}, 40 - i * 0.8f + rng.Uniform(0, 10), 1.5f), Hex(0xffe0a0, 0.6f));
    }
    // stone parapet of the bridge in front
    c.Fill(Rect(-5, 470, 810, 140), Linear({0, 470}, {0, 600}, Hex(0xb8a898), Hex(0x7a6a60)));
    for (int i = 0; i < 10; ++i) c.Fill(Rect(i * 90.0f - 10, 470, 3, 130), Hex(0x6a5a50, 0.5f));
    c.Fill(Rect(-5, 462, 810, 14), Hex(0xd0c0b0));
}

Canvas Cg6(int v) {
    Canvas c(800, 600);
    TimeOfDay t = v == 3 ? SUNSET : DAY;  // the walk and the gift are one morning in the market
    if (v == 3) {
        Bridge(c);
        // her fist round the charm held out a little towards メグ, whose hand hangs free at her side;
        // they look at each other as they talk
        const V2 nFeet{330, 640}, mFeet{480, 640};
        Pose n = PoseIdle(), m = PoseIdle();
        n.right.hand = {1.32f, -3.05f};
        n.right.item = ITEM_CHARM;
        LookAt(n, nFeet, 430, false, FaceOf(mFeet, 400));
        LookAt(m, mFeet, 400, false, FaceOf(nFeet, 430));
        DrawFigure(c, NERISA, nFeet, 430, n, EXPR_SMILE);
        DrawFigure(c, MEG, mFeet, 400, m, EXPR_SMILE);
        c.Fill(Rect(-5, 520, 810, 90), Linear({0, 520}, {0, 600}, Hex(0xb8a898), Hex(0x7a6a60)));
        c.Fill(Rect(-5, 512, 810, 12), Hex(0xd0c0b0));
        GradeFor(c, t);
        LanternString(c, {-10, 60}, {810, 90}, 40, 9, true);
        return c;
    }
    Town(c, t);
    if (v == 0) {
        Pose w = PoseIdle();
        w.legs = LEGS_WALK;
        w.look = 0.5f;
        DrawFigure(c, NERISA, {310, 600}, 410, w, EXPR_SMILE);
        Pose m = w;
        m.look = -0.5f;
        m.left.hand = {-0.8f, -4.5f};
        DrawFigure(c, MEG, {490, 600}, 385, m, EXPR_LAUGH);
    } else if (v == 1) {
        Pose n = PoseIdle();
        n.right.hand = {0.2f, -4.9f};
        n.right.item = ITEM_SWEET;
        DrawFigure(c, NERISA, {310, 600}, 410, n, EXPR_LAUGH);
        Pose m = PoseIdle();
        m.left.hand = {-0.2f, -4.9f};
        m.left.item = ITEM_SWEET;
        DrawFigure(c, MEG, {490, 600}, 385, m, EXPR_SMILE);
    } else {
        // the charm has just been laid in ネリサ's hands; メグ's hand is still held out
        // her cupped hands a little towards メグ, clear of the vest's trim down her middle
        Pose n = PoseHold(ITEM_NONE);
        n.right.item = ITEM_CHARM;
        n.left.hand.x += 0.32f;
        n.right.hand.x += 0.32f;
        n.blush = true;
        DrawFigure(c, NERISA, {300, 600}, 410, n, EXPR_SURPRISED);
        Pose m = PoseIdle();
        m.left.hand = {-1.55f, -3.95f};
        m.left.grip = GRIP_PALM;
        DrawFigure(c, MEG, {500, 600}, 385, m, EXPR_SMILE);
        Sparkles(c, 2, 5, {326, 330}, 30, 8, Hex(0xffe0a0));
    }
    GradeFor(c, t);
    return c;
}

// Where a point of a figure's own units lands in the picture (as the figure drawing places it).
V2 FigurePoint(V2 feet, float height, V2 u, float leanDeg, bool mirror) {
    float unit = height / 6.25f;
    return feet + Rotate(V2{mirror ? -u.x : u.x, u.y} * unit, leanDeg * PI / 180.0f);
}
V2 BladeDirection(float angleDeg, float leanDeg, bool mirror) {
    float a = angleDeg * PI / 180.0f * (mirror ? -1.0f : 1.0f);
    return Rotate({0, -1}, a + leanDeg * PI / 180.0f);
}
// The face of a figure on `feet`, for another to look at; a seated or kneeling one's is `drop` head
// units lower (1.45 on a seat, 2.2 sitting on the ground, 2.15 kneeling on both knees).

// ---------------------------------------------------------------- CG 7: the mountains
enum MountainScene { M_TRAIL, M_LEDGE, M_BRIDGE, M_CAVE_MOUTH, M_CAVE, M_CAMP, M_SUMMIT_NIGHT, M_SUMMIT_DAWN };

// The dawn sun comes up over the cloud sea right of the three, where no figure hides it.
const V2 SUMMIT_SUN{700, 440};
// The golem in the crystal cave stands a head and more above the instructor.
const V2 GOLEM_BASE{600, 480};
const float GOLEM_SIZE = 205;

// On the climb every figure keeps its pack on its back, and ネリサ her travel cloak as well.
Pose Packed(Pose p) {
    p.pack = true;
    return p;
}
Pose Travelling(Pose p) {
    p.cloak = p.pack = true;
    return p;
}

// A travel pack set down on its base: canvas body, flap and bedroll, as the packs on their backs.
void PackOnGround(Canvas& c, V2 base, float w) {
    float h = w * 1.0f;
    const RGBA line = Hex(0x3a2a18);
    c.Fill(Ellipse(base + V2{0, 2}, w * 0.62f, w * 0.1f), Hex(0x2a2018, 0.35f));
    // the bedroll strapped across the top, wider than the pack, its rolled ends lighter
    V2 roll = base + V2{0, -h - w * 0.06f};
    const float rl = w * 0.52f, rr = w * 0.16f;
    c.Fill(Poly({roll + V2{-rl, -rr}, roll + V2{rl, -rr}, roll + V2{rl, rr}, roll + V2{-rl, rr}}),
           Linear(roll - V2{0, rr}, roll + V2{0, rr}, Hex(0x8a7a9a), Hex(0x5a4a6a)));
    for (float sx : {-1.0f, 1.0f}) {
        c.Fill(Ellipse(roll + V2{sx * rl, 0}, rr * 0.5f, rr), Hex(0xb0a0c0));
        c.Fill(Ellipse(roll + V2{sx * rl, 0}, rr * 0.2f, rr * 0.45f), Hex(0x5a4a6a));  // the rolled layers
        c.Fill(Rect(roll.x + sx * w * 0.3f - 2, roll.y - rr, 4, rr * 2), line);  // a strap round it
    }
    // the canvas body: a rounded bag, bulging at the base
    std::vector<V2> body;
    for (int i = 0; i <= 16; ++i) {
        float t = i / 16.0f * PI;  // from the left side round over the top to the right
        body.push_back(base + V2{-std::cos(t) * w * 0.48f, -h * 0.55f - std::sin(t) * h * 0.42f});
    }
    body.push_back(base + V2{w * 0.52f, -h * 0.2f});
    body.push_back(base + V2{w * 0.42f, 0});
    body.push_back(base + V2{-w * 0.42f, 0});
    body.push_back(base + V2{-w * 0.52f, -h * 0.2f});
    c.Fill(Poly(body), Linear(base + V2{0, -h}, base, Hex(0x9a7a50), Hex(0x6e5434)));
    // the flap over the top half, two buckled straps and a front pocket
    std::vector<V2> flap;
    for (int i = 0; i <= 12; ++i) {
        float t = i / 12.0f * PI;
        flap.push_back(base + V2{-std::cos(t) * w * 0.46f, -h * 0.58f - std::sin(t) * h * 0.38f});
    }
    flap.push_back(base + V2{w * 0.4f, -h * 0.5f});
    flap.push_back(base + V2{-w * 0.4f, -h * 0.5f});
    c.Fill(Poly(flap), Hex(0xa88658));
    c.Fill(Rect(base.x - w * 0.26f, base.y - h * 0.4f, w * 0.52f, h * 0.3f), Hex(0x8a6a44));
    for (float sx : {-0.2f, 0.2f}) {
        c.Fill(Rect(base.x + sx * w - 2, base.y - h * 0.58f, 4, h * 0.48f), line);
        c.Fill(Rect(base.x + sx * w - 3.5f, base.y - h * 0.2f, 7, 4), Hex(0xd8b060));
    }
}

void Mountains(Canvas& c, MountainScene s, bool fog) {
    switch (s) {
        case M_TRAIL:
        case M_BRIDGE:
            SkyGradient(c, DAY, 300);
            Clouds(c, 71, 5, 30, 150, Hex(0xffffff), Hex(0xd8e0f0));
            MountainRange(c, 72, 260, 200, Hex(0x8a9ad0), Hex(0xb0c0e0), 1.2f, true);
            MountainRange(c, 73, 340, 140, Hex(0x7a8a9a), Hex(0x5a6a70), 1.5f, false);
            if (s == M_TRAIL) {
                c.Fill(Poly({{-5, 600}, {-5, 380}, {300, 350}, {800, 420}, {805, 600}}), Linear({0, 350}, {0, 600}, Hex(0xa89a88), Hex(0x6a5e54)));
                c.Fill(Poly({{200, 600}, {330, 380}, {420, 380}, {700, 600}}), Linear({0, 380}, {0, 600}, Hex(0xc8b89a), Hex(0x9a8a70)));
                for (int i = 0; i < 5; ++i) PineTree(c, {620.0f + i * 40, 430.0f + i * 8}, 90, pal::LEAF_DARK);
                GrassTufts(c, 74, 30, 400, 600, Hex(0x7a9a58));
            } else {
                // chasm between two cliffs with a rope bridge
                c.Fill(Poly({{-5, 600}, {-5, 330}, {180, 340}, {230, 600}}), Linear({0, 330}, {0, 600}, Hex(0x8a7a6a), Hex(0x4a3e38)));
                c.Fill(Poly({{805, 600}, {805, 330}, {620, 340}, {570, 600}}), Linear({0, 330}, {0, 600}, Hex(0x8a7a6a), Hex(0x4a3e38)));
                Fog(c, 450, 620, Hex(0xe8ecf8), 0.7f);
                std::vector<V2> deck, rail;
                for (int i = 0; i <= 20; ++i) {
                    float t = i / 20.0f;
                    deck.push_back({180 + 440 * t, 345 + 40 * 4 * t * (1 - t)});
                    rail.push_back({180 + 440 * t, 300 + 30 * 4 * t * (1 - t)});
                }
                Path d;
                d.AddStroke(deck, 4);
                c.Fill(d, Hex(0x6b4a2e));
                for (int i = 0; i <= 20; ++i) c.Fill(Rect(deck[i].x - 4, deck[i].y - 3, 9, 8), Hex(0x9a6a3e));
                Path r;
                r.AddStroke(rail, 1.5f);
                for (int i = 0; i <= 20; i += 2) r.AddStroke({rail[i], deck[i]}, 1.0f);
                c.Fill(r, Hex(0xc8a878));
            }
            break;
        case M_LEDGE:
            SkyGradient(c, DAY, 400);
            MountainRange(c, 75, 330, 160, Hex(0x9aaad8), Hex(0xc0cce8), 1.0f, true);
            Clouds(c, 76, 14, 330, 430, Hex(0xffffff), Hex(0xc8d4ec), 1.6f);
            c.Fill(Rect(-5, 380, 810, 60), Linear({0, 360}, {0, 440}, Hex(0xffffff, 0.0f), Hex(0xf0f4ff, 0.95f)));
            c.Fill(Poly({{-5, 600}, {-5, 470}, {260, 445}, {560, 450}, {805, 480}, {805, 600}}), Linear({0, 440}, {0, 600}, Hex(0x9a8a78), Hex(0x5a4e44)));
            break;
        case M_CAVE_MOUTH:
            SkyGradient(c, DAY, 300);
            MountainRange(c, 77, 300, 120, Hex(0x8a9ad0), Hex(0xb0c0e0), 1.0f, true);
            c.Fill(Poly({{-5, 600}, {-5, 80}, {200, 40}, {600, 60}, {805, 120}, {805, 600}}), Linear({0, 40}, {0, 600}, Hex(0x8a7e72), Hex(0x4a4038)));
            {
                // the face is broken into angular slabs, some catching the light, some in shadow, with
                // dark seams round a few and cracks running down
                Rng rng(93);
                for (int i = 0; i < 16; ++i) {
                    V2 o{rng.Uniform(-20, 820), rng.Uniform(175, 470)};
                    float r = rng.Uniform(50, 110), a0 = rng.Uniform(0, 1);
                    std::vector<V2> slab;
                    for (int k = 0; k < 5; ++k) {
                        float a = a0 + k * 2 * PI / 5 + rng.Uniform(-0.3f, 0.3f), rr = r * rng.Uniform(0.7f, 1.1f);
                        slab.push_back(o + V2{std::cos(a) * rr, std::sin(a) * rr * 0.7f});
                    }
                    bool lit = i % 2 == 0;
                    c.Fill(Poly(slab), Linear(o - V2{0, r * 0.7f}, o + V2{0, r * 0.7f}, lit ? Hex(0xb4a898, 0.22f) : Hex(0x3a322c, 0.08f),
                                              lit ? Hex(0xb4a898, 0.04f) : Hex(0x3a322c, 0.26f)));
                    if (i % 3 == 0) {
                        Path seam;
                        slab.push_back(slab[0]);
                        seam.AddStroke(slab, 1.2f);
                        c.Fill(seam, Hex(0x2a2420, 0.3f));
                    }
                }
                for (int i = 0; i < 7; ++i) {
                    V2 a{rng.Uniform(0, 800), rng.Uniform(80, 420)};
                    Path crack;
                    crack.AddStroke({a, a + V2{rng.Uniform(-14, 14), rng.Uniform(24, 40)}, a + V2{rng.Uniform(-20, 20), rng.Uniform(50, 80)}}, 1.6f);
                    c.Fill(crack, Hex(0x2a2420, 0.5f));
                }
            }
            {
                Path mouth;
                mouth.AddEllipse({400, 420}, 220, 260);
                c.Fill(mouth, RadialE({400, 480}, 220, 260, Hex(0x050408), Hex(0x2a2228)));
            }
            c.Fill(Poly({{-5, 600}, {-5, 520}, {805, 520}, {805, 600}}), Linear({0, 520}, {0, 600}, Hex(0x6a5e54), Hex(0x3a322c)));
            break;
        case M_CAVE:
            c.FillAll(RadialE({400, 300}, 600, 420, Hex(0x2a3050), Hex(0x0a0a16)));
            {
                Rng rng(78);
                for (int i = 0; i < 14; ++i) {
                    float x = rng.Uniform(0, 800), w = rng.Uniform(20, 50), h = rng.Uniform(60, 180);
                    c.Fill(Poly({{x - w, -5}, {x, h}, {x + w, -5}}), Linear({x, 0}, {x, h}, Hex(0x2a2634), Hex(0x3e3a4e)));
                }
                c.Fill(Poly({{-5, 600}, {-5, 470}, {300, 440}, {560, 450}, {805, 470}, {805, 600}}), Linear({0, 440}, {0, 600}, Hex(0x3e3a4e), Hex(0x16141e)));
                for (int i = 0; i < 9; ++i) {
                    float x = rng.Uniform(0, 800), y = rng.Uniform(420, 560), h = rng.Uniform(40, 120);
                    for (int k = -1; k <= 1; ++k) {
                        V2 b{x + k * h * 0.25f, y};
                        V2 tip = b + Rotate({0, -h * (k == 0 ? 1.0f : 0.6f)}, k * 0.35f);
                        Path cr;
                        cr.AddPolygon({b + V2{-h * 0.1f, 0}, tip, b + V2{h * 0.1f, 0}});
                        c.Fill(cr, Linear(b, tip, Hex(0x3a78c8, 0.95f), Hex(0xb8f0ff, 0.95f)));
                        Glow(c, Lerp(b, tip, 0.5f), h * 0.7f, Hex(0x4ab0ff), 0.35f);
                    }
                }
            }
            break;
        case M_CAMP:
            SkyGradient(c, NIGHT, 360);
            Stars(c, 79, 180, 360);
            MountainRange(c, 80, 380, 160, Hex(0x2a2e50), Hex(0x1a1e38), 1.2f, true);
            c.Fill(Poly({{-5, 600}, {-5, 430}, {805, 440}, {805, 600}}), Linear({0, 430}, {0, 600}, Hex(0x2a2a3a), Hex(0x121218)));
            break;
        case M_SUMMIT_NIGHT:
            SkyGradient(c, NIGHT, 480);
            Stars(c, 81, 420, 480, 1.2f);
            // the band of the milky way
            c.Fill(Poly({{150, -10}, {350, -10}, {750, 500}, {520, 500}}), Linear({250, 0}, {630, 500}, Hex(0x8a9ad8, 0.18f), Hex(0xd0b0e8, 0.12f)), BLEND_ADD);
            Stars(c, 82, 300, 480, 0.6f);
            c.Fill(Poly({{-5, 600}, {-5, 470}, {300, 440}, {420, 436}, {805, 480}, {805, 600}}), Linear({0, 430}, {0, 600}, Hex(0x24243a), Hex(0x0c0c14)));
            break;
        case M_SUMMIT_DAWN:
            c.FillAll(AddStop(Linear3({0, 0}, {0, 480}, Hex(0x3a3f73), Hex(0xd0708a), Hex(0xffb070), 0.5f), 1.0f, Hex(0xfff0c0)));
            Sun(c, SUMMIT_SUN, 46, Hex(0xfff0c0), Hex(0xffa060));
            {
                // far beyond the end of the cloud sea, the horizon: a dark band of sea with one thin
                // line of light on it, showing between the clouds at both sides
                c.Fill(Rect(-5, 428, 810, 16), Linear({0, 428}, {0, 444}, Hex(0x8a5a7a), Hex(0xb07888)));
                Path line;
                line.AddStroke({{-5, 430}, {805, 430}}, 2.2f);
                c.Fill(line, Hex(0xfff4d8));
                for (float x : {90.0f, 700.0f}) Glow(c, {x, 430}, 90, Hex(0xffe8b0), 0.35f);
            }
            // the sea of cloud runs from under the summit out to that edge
            c.Fill(Rect(-5, 442, 810, 80), Linear({0, 442}, {0, 520}, Hex(0xf4c4b8), Hex(0xc07898)));
            Clouds(c, 83, 18, 478, 540, Hex(0xffd8c0), Hex(0xc07898), 1.3f);
            LightShafts(c, SUMMIT_SUN, 0.35f, 10, Hex(0xffe0b0), 84);
            c.Fill(Poly({{-5, 600}, {-5, 500}, {300, 470}, {500, 475}, {805, 510}, {805, 600}}), Linear({0, 470}, {0, 600}, Hex(0x5a3a4a), Hex(0x1a1018)));
            break;
    }
    if (fog) {
        // thick mountain fog: the trail, the peaks and the pines are gone into white, only the
        // nearest ground shows as a faint grey
        c.Fill(Rect(-5, -5, 810, 610), Linear({0, 0}, {0, 600}, Hex(0xeef0f6, 0.96f), Hex(0xe8ecf4, 0.9f)));
        Fog(c, 120, 520, Hex(0xf4f6fa), 0.6f);
    }
}

// Where the lantern body hangs below a hand (head units) of a figure standing on `feet`, for its glow.
V2 LanternAt(V2 feet, float height, V2 hand) {
    float u = height / 6.25f;
    return {feet.x + hand.x * u, feet.y + hand.y * u + 0.32f * u};
}
const V2 CAVE_LANTERN_HAND{1.5f, -4.15f};
const V2 CRYSTAL_LANTERN_HAND{0.8f, -3.4f};  // hanging at her hip: the arm lowered, not winged out

Canvas Cg7(int v) {
    Canvas c(800, 600);
    static const MountainScene scene[15] = {M_TRAIL, M_LEDGE, M_TRAIL, M_BRIDGE, M_CAVE_MOUTH, M_CAVE, M_CAVE, M_CAVE,
                                            M_CAVE,  M_CAVE,  M_CAVE,  M_CAVE,   M_CAMP,       M_SUMMIT_NIGHT, M_SUMMIT_DAWN};
    Mountains(c, scene[v], v == 2);
    Pose walk = PoseIdle();
    walk.legs = LEGS_WALK;
    switch (v) {
        case 0:
        case 2: {
            // all three carry packs up the trail; メグ walks with her staff, the instructor's sword stays sheathed
            walk.pack = true;
            DrawFigure(c, INSTRUCTOR, {520, 560}, 380, walk, v == 2 ? EXPR_STERN : EXPR_NEUTRAL);
            Pose m = walk;
            m.right.hand = {0.62f, -3.2f};
            m.right.item = ITEM_STAFF;
            m.right.itemAngle = 6;
            DrawFigure(c, MEG, {380, 590}, 340, m, v == 2 ? EXPR_SAD : EXPR_SMILE);
            Pose n = walk;
            n.cloak = n.sheathed = true;
            DrawFigure(c, NERISA, {250, 600}, 360, n, v == 2 ? EXPR_SURPRISED : EXPR_SMILE);
            break;
        }
        case 1: {
            // the three sit on a flat rock at the ledge's edge
            const float top = 380;
            SeatRock(c, 100, 750, top, Hex(0xb8a894), Hex(0x6a5e54), false);
            // their packs set down on the rock at both ends, clear of the three
            PackOnGround(c, {160, top + 30}, 58);
            PackOnGround(c, {694, top + 30}, 58);
            // they sit on its front edge, shins down its face and feet on the ledge below
            const float edge = top + 38;
            Pose sit = PoseIdle();
            sit.legs = LEGS_SIT;
            sit.left.hand = {-0.45f, -2.95f};
            sit.right.hand = {0.45f, -2.95f};
            // his hands loosely clasped low between his knees, over the parting of his coat
            Pose i = sit;
            i.left.hand = {-0.1f, -2.72f};
            i.right.hand = {0.1f, -2.76f};
            DrawFigure(c, INSTRUCTOR, {600, SeatedFeet(edge, 400)}, 400, i, EXPR_CONTENT);
            // the instructor's flask raised beside her head, clear of her face and the sky behind it
            Pose n = sit;
            n.right.item = ITEM_FLASK;
            n.right.hand = {0.85f, -5.45f};
            n.kneeTurn = 0.15f;
            n.cloak = n.sheathed = true;
            DrawFigure(c, NERISA, {250, SeatedFeet(edge, 380)}, 380, n, EXPR_LAUGH);
            // メグ keeps her staff upright in her hand beside her knee
            Pose m = sit;
            m.right.item = ITEM_STAFF;
            m.right.itemAngle = 8;
            DrawFigure(c, MEG, {420, SeatedFeet(edge, 360)}, 360, m, EXPR_AMAZED);
            break;
        }
        case 3: {
            // arms spread wide for balance, open hands
            Pose n = PoseIdle();
            n.left.hand = {-1.75f, -4.75f};
            n.right.hand = {1.75f, -4.75f};
            n.left.grip = n.right.grip = GRIP_OPEN;
            n.sweat = true;
            n.cloak = n.sheathed = n.pack = true;
            DrawFigure(c, NERISA, {420, 384}, 150, n, EXPR_SURPRISED);  // her boots on the sagging planks
            Pose m = PoseHold(ITEM_STAFF);
            m.pack = true;
            DrawFigure(c, MEG, {700, 345}, 130, m, EXPR_SURPRISED);
            // his hand raised open to her, beside his head rather than over his hair
            Pose calm = PoseWave(false);
            calm.left.hand = {-1.05f, -5.75f};
            calm.left.grip = GRIP_OPEN;
            calm.pack = true;
            DrawFigure(c, INSTRUCTOR, {760, 345}, 145, calm, EXPR_NEUTRAL);
            break;
        }
        case 4: {
            // the lantern held out to the side, so that it hangs clear of the forearm; he looks to
            // ネリサ, who will ask to carry it
            const V2 nFeet{200, 610};
            Pose ins = PoseIdle();
            ins.right.hand = CAVE_LANTERN_HAND;
            ins.right.item = ITEM_LANTERN;
            ins.pack = true;
            LookAt(ins, {520, 590}, 420, false, FaceOf(nFeet, 370));
            DrawFigure(c, INSTRUCTOR, {520, 590}, 420, ins, EXPR_STERN);
            Pose m = PoseHold(ITEM_STAFF);
            m.pack = true;
            DrawFigure(c, MEG, {330, 600}, 350, m, EXPR_SAD);
            Pose n = PoseIdle();
            n.cloak = n.sheathed = n.pack = true;
            DrawFigure(c, NERISA, nFeet, 370, n, EXPR_DETERMINED);
            break;
        }
        case 5:
        case 11: {
            Pose n = PoseHold(ITEM_NONE);
            if (v == 11) {
                n.legs = LEGS_KNEEL;
            } else {
                // she leads now: the lantern in her hand, the other hand at her chest
                n.right.hand = CRYSTAL_LANTERN_HAND;
                n.right.item = ITEM_LANTERN;
            }
            n.cloak = n.sheathed = n.pack = true;
            Pose i = PoseArmsCrossed();
            i.pack = true;
            DrawFigure(c, INSTRUCTOR, {620, 590}, 410, i, EXPR_CONTENT);
            Pose m = v == 11 ? PoseWave(true) : PoseHold(ITEM_STAFF);
            m.pack = true;
            DrawFigure(c, MEG, {420, 600}, 350, m, EXPR_AMAZED);
            DrawFigure(c, NERISA, {230, v == 11 ? 545.0f : 605.0f}, 370, n, EXPR_AMAZED);  // kneeling by the flower, in view
            break;
        }
        case 6: {
            Pose duck = With(PoseIdle(), true);
            duck.legs = LEGS_KNEEL;
            duck.left.hand = {-0.3f, -5.7f};
            duck.right.hand = {0.3f, -5.7f};
            duck.pack = true;
            DrawFigure(c, MEG, {420, 610}, 350, duck, EXPR_OUCH);
            Pose n = PoseSwordReady(ITEM_SWORD);
            n.cloak = n.pack = true;
            DrawFigure(c, NERISA, {220, 605}, 370, n, EXPR_SURPRISED);
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10: {
            // it towers over them all, its eyes glaring down at them
            Golem(c, GOLEM_BASE, GOLEM_SIZE, true, v == 10 ? 0.75f : 0.0f, v == 10 ? V2{0, 0} : V2{-0.9f, 1.0f});
            const V2 core = GOLEM_BASE + V2{0, -1.38f * GOLEM_SIZE}, golemHead = GOLEM_BASE + V2{0, -1.8f * GOLEM_SIZE};
            if (v == 8) {
                // the sword held flat above his head, the free palm under the blade, his face clear
                Pose guard = PoseSwordReady(ITEM_SWORD);
                guard.right.itemAngle = -90;
                guard.right.hand = {0.52f, -6.02f};
                guard.left.hand = {-0.55f, -6.0f};
                guard.left.grip = GRIP_OPEN;
                guard.pack = true;
                DrawFigure(c, INSTRUCTOR, {330, 600}, 430, guard, EXPR_DETERMINED);
                DrawFigure(c, MEG, {170, 620}, 320, Packed(PoseHold(ITEM_STAFF)), EXPR_SURPRISED);
                DrawFigure(c, NERISA, {90, 630}, 340, Travelling(PoseIdle()), EXPR_SURPRISED);
            } else if (v == 9) {
                // in the air left of the golem's arm, high off the floor, sword raised at its core
                SpeedLines(c, core, 19, Hex(0xc8e8ff), 220);
                const V2 ground{215, 500};
                Pose leap = PoseSwordRaised(ITEM_SWORD);
                leap.left.hand = {-1.1f, -4.6f};
                leap.left.grip = GRIP_OPEN;
                leap.right.hand = {0.7f, -6.0f};
                leap.legs = LEGS_WALK;
                leap.lean = 22;
                leap.lift = 1.6f;
                leap.cloak = leap.pack = true;
                AimItem(leap, true, ground, 340, false, core);
                LookAt(leap, ground, 340, false, core);
                DrawFigure(c, NERISA, ground, 340, leap, EXPR_DETERMINED);
            } else if (v == 10) {
                DrawFigure(c, INSTRUCTOR, {200, 600}, 410, Packed(PoseIdle()), EXPR_CONTENT);
                // both arms up, her staff still in the one hand
                Pose m = Packed(PoseCheer());
                m.right.item = ITEM_STAFF;
                DrawFigure(c, MEG, {330, 610}, 340, m, EXPR_LAUGH);
                DrawFigure(c, NERISA, {100, 610}, 370, Travelling(PoseSwordRaised(ITEM_SWORD)), EXPR_LAUGH);
            } else {
                // ネリサ glares at the core in its chest and メグ up at its eyes; the instructor, on
                // guard before them, only glances at ネリサ
                const V2 nFeet{90, 610}, mFeet{200, 610}, iFeet{330, 600};
                Pose i = Packed(PoseSwordReady(ITEM_SWORD));
                LookAt(i, iFeet, 420, false, FaceOf(nFeet, 370));
                i.headTurn *= 0.5f;
                DrawFigure(c, INSTRUCTOR, iFeet, 420, i, EXPR_DETERMINED);
                Pose m = Packed(PoseCast());
                LookAt(m, mFeet, 340, false, golemHead);
                DrawFigure(c, MEG, mFeet, 340, m, EXPR_DETERMINED);
                Pose n = Travelling(PoseSwordReady(ITEM_SWORD));
                LookAt(n, nFeet, 370, false, core);
                DrawFigure(c, NERISA, nFeet, 370, n, EXPR_DETERMINED);
            }
            break;
        }
        case 12: {
            Pose sit = PoseIdle();
            sit.legs = LEGS_SIT;
            sit.left.hand = {-0.45f, -2.95f};
            sit.right.hand = {0.45f, -2.95f};
            SeatLog(c, {620, 490}, 400, 105);
            Pose i = sit;
            i.left.hand = {-0.1f, -2.72f};
            i.right.hand = {0.1f, -2.76f};
            DrawFigure(c, INSTRUCTOR, {620, 490}, 400, i, EXPR_CONTENT);
            // the girls share the near log, メグ's hands in her lap
            Pose n = sit;
            n.right.item = ITEM_CUP;
            n.right.hand = {0.15f, -4.0f};
            n.cloak = true;
            SeatLog(c, {200, 485}, 370, 150);
            Pose m = sit;
            m.kneeTurn = -0.12f;
            m.left.hand = {-0.2f, -3.0f};
            m.right.hand = {0.2f, -3.0f};
            DrawFigure(c, MEG, {275, 485 - 1.65f * (370 - 345) / 6.25f}, 345, m, EXPR_CONTENT);
            DrawFigure(c, NERISA, {140, 485}, 370, n, EXPR_SMILE);
            break;
        }
        case 13:
        case 14: {
            Pose back = PoseIdle();
            back.back = true;
            Pose nb = back;
            if (v == 14) {
                nb = PoseSwordRaised(ITEM_SWORD);
                nb.back = true;
            } else {
                nb.right.hand = {0.6f, -5.9f};
            }
            nb.cloak = true;  // her travel cloak, as everywhere on the climb
            DrawFigure(c, INSTRUCTOR, {560, 560}, 330, back, EXPR_NEUTRAL);
            // メグ's staff upright at her side, as on the trail
            Pose mb = back;
            mb.right.hand = {0.62f, -3.2f};
            mb.right.item = ITEM_STAFF;
            mb.right.itemAngle = 6;
            DrawFigure(c, MEG, {420, 570}, 290, mb, EXPR_NEUTRAL);
            DrawFigure(c, NERISA, {290, 575}, 310, nb, EXPR_NEUTRAL, true);
            break;
        }
    }
    if (v == 2) {
        // the fog drifts past them too: their faces stay clear, their legs fade into it
        Fog(c, 300, 720, Hex(0xeef0f6), 0.7f);
        Rng rng(92);
        for (int i = 0; i < 7; ++i) {
            V2 at{rng.Uniform(0, 800), rng.Uniform(340, 470)};
            float rx = rng.Uniform(130, 220), ry = rng.Uniform(16, 26);
            c.Fill(Ellipse(at, rx, ry), RadialE(at, rx, ry, Hex(0xf4f6fa, 0.45f), Hex(0xf4f6fa, 0.0f)));
        }
    }
    TimeOfDay t = (v == 12 || v == 13) ? NIGHT : (v == 14 ? MORNING : DAY);
    if (scene[v] == M_CAVE || scene[v] == M_CAVE_MOUTH) {
        c.Grade({0.7f, 0.8f, 1.0f, 1}, {0, 0, 0.02f, 0});
        c.Vignette(0.5f, Hex(0x050510));
    } else if (t == NIGHT) {
        c.Grade({0.55f, 0.6f, 0.85f, 1}, {0, 0.01f, 0.04f, 0});
        c.Vignette(0.35f, Hex(0x0e1020));
    } else {
        GradeFor(c, t);
    }
    if (v == 4) Glow(c, LanternAt({520, 590}, 420, CAVE_LANTERN_HAND), 280, Hex(0xffb050), 0.6f);
    if (v == 5) Glow(c, LanternAt({230, 605}, 370, CRYSTAL_LANTERN_HAND), 190, Hex(0xffb050), 0.4f);
    if (v == 6) {
        // the swarm fills the roof; a few dive past メグ's head, none in front of a face
        Bats(c, 85, 20, 50, 30, 780, 220);
        Bats(c, 90, 4, 480, 240, 620, 330);
    }
    if (v == 7) Dust(c, 86, 10, GOLEM_BASE, 160, 40, Hex(0x9a90a8));
    if (v == 8) {
        // a stone breaks on the flat of his blade; the rest rain down round the three
        V2 hit{290, 176};
        c.Fill(Poly({hit + V2{-16, -6}, hit + V2{-6, -22}, hit + V2{14, -16}, hit + V2{12, -4}}), Hex(0x6a6078));
        Impact(c, hit + V2{0, 4}, 34, Hex(0xfff0c8));
        Rng rng(87);
        for (int i = 0; i < 9; ++i) {
            V2 p{rng.Uniform(60, 700), rng.Uniform(20, 200)};
            float s = rng.Uniform(12, 30);
            if (p.x > 240 && p.x < 400 && p.y > 140) continue;  // none over his hands and hair
            c.Fill(Poly({p + V2{-s, 0}, p + V2{-s * 0.3f, -s * 0.8f}, p + V2{s, -s * 0.3f}, p + V2{s * 0.6f, s * 0.7f}}), Hex(0x6a6078));
        }
    }
    if (v == 9) Glow(c, {430, 100}, 150, Hex(0xc8f0ff), 0.6f);
    if (v == 10) {
        Dust(c, 88, 18, GOLEM_BASE + V2{0, -60}, 220, 60, Hex(0xb0a8c0));
        LightShafts(c, GOLEM_BASE + V2{0, -180}, 0.6f, 8, Hex(0xc8f0ff), 89);
    }
    if (v == 11) {
        // a flower of crystal on a slender stem, its pointed petals open round a bright heart
        V2 fl{330, 492};
        Glow(c, fl, 160, Hex(0x80e0ff), 0.9f);
        Path stem;
        stem.AddStroke({{332, 548}, {328, 520}, fl}, {2.6f, 2.2f, 1.8f});
        for (float sd : {-1.0f, 1.0f}) stem.AddPolygon({{330, 530}, {330 + sd * 16, 518}, {330 + sd * 22, 522}, {331, 536}});
        c.Fill(stem, Hex(0x4aa0b8));
        for (int i = 0; i < 6; ++i) {
            float a = i * PI / 3 - PI / 2;
            V2 d{std::cos(a), std::sin(a) * 0.7f}, n{-d.y, d.x};
            V2 tip = fl + d * 26;
            Path petal;
            petal.AddPolygon({fl + n * 5, fl + d * 14 + n * 8, tip, fl + d * 14 - n * 8, fl - n * 5});
            c.Fill(petal, Linear(fl, tip, Hex(0x8ad8ff, 0.95f), Hex(0xe8fcff, 0.95f)));
        }
        c.Fill(Ellipse(fl, 6, 5), Hex(0xffffff));
        Sparkles(c, 90, 10, fl, 80, 7, Hex(0xa0e8ff));
    }
    if (v == 12) Campfire(c, {400, 560}, 34);
    if (v == 13) {
        Path shoot;
        shoot.AddStroke({{620, 60}, {720, 110}}, {0.3f, 2.0f});
        c.Fill(shoot, Hex(0xffffff, 0.9f), BLEND_ADD);
        Glow(c, {720, 110}, 20, Hex(0xd0e0ff), 0.8f);
    }
    if (v == 14) {
        V2 tip{290 - 0.55f * 310 / 6.25f, 575 - 6.1f * 310 / 6.25f - 90};
        Sparkles(c, 91, 3, tip, 10, 16, Hex(0xfff0c0));
    }
    return c;
}

// ---------------------------------------------------------------- CG 8: the lake
void Lake(Canvas& c, TimeOfDay t) {
    SkyGradient(c, t, 300);
    if (t == SUNSET) Sun(c, {470, 280}, 34, Hex(0xffc070), Hex(0xff9050));
    Clouds(c, 101, 5, 30, 170, t == SUNSET ? Hex(0xffc8a8) : Hex(0xffffff), t == SUNSET ? Hex(0xc07080) : Hex(0xd8e0f0));
    MountainRange(c, 102, 290, 120, Hex(0x7a9ac8), Hex(0x9ab8d8), 1.0f, true);
    Hill(c, 300, 8, 0.3f, Hex(0x5a8a5a), Hex(0x3a6a48), 320);
    for (int i = 0; i < 12; ++i) PineTree(c, {i * 70.0f + 20, 305}, 50, Hex(0x2e5a44));
    RGBA water0 = t == SUNSET ? Hex(0xf0a878) : Hex(0x8ac8e0), water1 = t == SUNSET ? Hex(0x5a4a7a) : Hex(0x3a7aa8);
    c.Fill(Rect(-5, 312, 810, 300), Linear({0, 312}, {0, 600}, water0, water1));
    Rng rng(103);
    for (int i = 0; i < 50; ++i) {
        float y = rng.Uniform(320, 590), x = rng.Uniform(0, 800);
        c.Fill(Ellipse({x, y}, 10 + (y - 312) * 0.12f, 1.2f), Hex(0xffffff, 0.3f));
    }
    if (t == SUNSET)
        for (int i = 0; i < 25; ++i) c.Fill(Ellipse({470 + rng.Uniform(-15, 15), 320.0f + i * 9}, 35 - i, 1.6f), Hex(0xffe0a0, 0.55f));
}

// The rowing boat seen from above its stern, its bow running away to the upper left: メグ on the
// middle thwart faces the stern and rows, her oars out to both sides through the oarlocks into
// the water; ネリサ sits on the bow thwart behind her.
void RowingBoat(Canvas& c) {
    const V2 bow{280, 342}, stern{600, 650};
    auto mid = [&](float t) { return Lerp(bow, stern, t); };
    // the beam widens from the bow, nearer is bigger, and the stern narrows again to its transom
    auto halfWidth = [&](float t) { return 300.0f * std::sqrt(t) * (0.55f + 0.45f * t) * (t > 0.5f ? 1.0f - 0.7f * (t - 0.5f) : 1.0f); };
    auto side = [&](float t, float s, float inset) { return mid(t) + V2{s * (halfWidth(t) - inset), -inset * 0.25f}; };
    auto outline = [&](float inset) {
        std::vector<V2> pts;
        for (int i = 0; i <= 20; ++i) pts.push_back(side(i / 20.0f, -1, inset));
        for (int i = 20; i >= 0; --i) pts.push_back(side(i / 20.0f, 1, inset));
        return pts;
    };
    // the right side's outer planks show below its gunwale, then the rim and the inside
    std::vector<V2> hull = outline(0);
    for (int i = 20; i >= 0; --i) hull.push_back(side(i / 20.0f, 1, 0) + V2{0, 8 + 22 * i / 20.0f});
    c.Fill(Poly(hull), Linear({0, 380}, {0, 600}, Hex(0x8a5a34), Hex(0x4a2c16)));
    c.Fill(Poly(outline(0)), Hex(0xd0a070));
    c.Fill(Poly(outline(9)), Linear(bow, stern, Hex(0x6a4426), Hex(0x9a6a40)));
    for (int k = 1; k < 4; ++k) {
        Path plank;
        std::vector<V2> line;
        for (int i = 1; i < 20; ++i) {
            float t = i / 20.0f;
            line.push_back(mid(t) + V2{(k - 2) * 0.3f * halfWidth(t), 0});
        }
        plank.AddStroke(line, 1.0f);
        c.Fill(plank, Hex(0x3a2414, 0.45f));
    }
    auto thwart = [&](float t, float depth) {
        V2 a = side(t, -1, 8), b = side(t, 1, 8);
        c.Fill(Poly({a, b, b + V2{0, depth}, a + V2{0, depth}}), Linear(a, a + V2{0, depth}, Hex(0xd8a878), Hex(0x8a5a34)));
    };
    // the bow thwart and ネリサ, then the middle thwart and メグ
    const float nerisaSeat = 0.16f, megSeat = 0.36f;
    thwart(nerisaSeat, 10);
    Pose n = PoseIdle();
    n.legs = LEGS_SIT;
    n.left.hand = {-0.9f, -5.0f};  // the hand away from メグ, so that it shows
    n.right.hand = {-0.12f, -2.95f};  // the other on her lap, clear of メグ's fist on the oar
    n.kneeTurn = -0.4f;  // her knees turned aside show her lap on the seat
    const float nh = 300, mh = 350;
    V2 nSeat = mid(nerisaSeat);
    DrawFigure(c, NERISA, {nSeat.x - 0.25f * halfWidth(nerisaSeat), SeatedFeet(nSeat.y, nh)}, nh, n, EXPR_LAUGH);
    thwart(megSeat, 14);
    V2 mSeat = mid(megSeat);
    V2 megFeet{mSeat.x, SeatedFeet(mSeat.y, mh)};
    float mu = mh / 6.25f;
    Pose m = PoseIdle();
    m.legs = LEGS_SIT;
    m.left.hand = {-1.0f, -4.0f};
    m.right.hand = {1.0f, -4.0f};
    m.left.grip = m.right.grip = GRIP_FIST;
    m.kneeTurn = 0.2f;
    // each oar runs from just inside her fist out over the gunwale, where its oarlock holds it, to
    // the blade in the water clear of the hull
    for (float s : {-1.0f, 1.0f}) {
        V2 fist = megFeet + V2{s * 1.0f * mu, -(4.0f - 1.45f) * mu};
        V2 blade = s < 0 ? V2{96, 488} : V2{716, 488};
        V2 dir = Normalized(blade - fist), lock = blade;
        for (float u = 0; u <= 1; u += 0.005f) {
            V2 q = Lerp(fist, blade, u);
            float t = (q.y - bow.y) / (stern.y - bow.y);
            if (s * (q.x - (mid(t).x + s * halfWidth(t))) > 0) {
                lock = q;
                break;
            }
        }
        Path shaft;
        shaft.AddStroke({fist - dir * 10, blade}, 3.2f);
        c.Fill(shaft, Linear(fist, blade, Hex(0xc89a64), Hex(0x8a5a30)));
        c.Fill(Ellipse(blade + dir * 22, 30, 8), Hex(0xffffff, 0.35f));
        Path paddle;
        paddle.AddEllipse(blade + dir * 16, 24, 8, std::atan2(dir.y, dir.x));
        c.Fill(paddle, Hex(0xa87444));
        for (int k = 0; k < 2; ++k) {
            Path ring;
            float r = 34.0f + k * 16;
            V2 o = blade + dir * 16;
            ring.AddStroke({o + V2{-r, 4 + k * 3.0f}, o + V2{0, 9 + k * 4.0f}, o + V2{r, 4 + k * 3.0f}}, 1.3f);
            c.Fill(ring, Hex(0xffffff, 0.6f - k * 0.2f));
        }
        // the oarlock's pin (where the shaft crosses the gunwale just by her fist, her hand hides it)
        if (Length(lock - fist) > 40) c.Fill(Rect(lock.x - 3, lock.y - 10, 6, 13), Hex(0x4a4040));
    }
    DrawFigure(c, MEG, megFeet, mh, m, EXPR_DETERMINED);
    thwart(0.86f, 12);  // the stern seat before her feet
}

Canvas Cg8(int v) {
    Canvas c(800, 600);
    TimeOfDay t = v == 2 ? MORNING : (v == 3 ? SUNSET : DAY);
    Lake(c, t);
    if (v == 0 || v == 2) {
        // grassy shore and a big tree on the left
        c.Fill(Poly({{-5, 600}, {-5, 420}, {300, 400}, {600, 430}, {805, 470}, {805, 600}}), Linear({0, 400}, {0, 600}, Hex(0x8ac070), Hex(0x4a8048)));
        Tree(c, {110, 470}, 420, pal::LEAF, 104);
        GrassTufts(c, 105, 50, 420, 600, pal::LEAF);
        Flowers(c, 106, 20, 440, 600, Hex(0xfff0a0));
    }
    if (v == 0) {
        // the blanket reaches back to where they sit, above the message window
        c.Fill(Poly({{170, 402}, {640, 392}, {700, 610}, {120, 610}}), Hex(0xe8e0d0));
        for (int i = 0; i < 6; ++i)
            c.Fill(Poly({{178.0f + i * 80, 402.0f - i * 2}, {218.0f + i * 80, 401.0f - i * 2}, {232.0f + i * 92, 610}, {180.0f + i * 92, 610}}),
                   Hex(0xd85a6a, 0.8f));
        // ネリサ sits with her knees up, a sweet in her hand; メグ kneels on her heels, hands on her knees,
        // and leans in to her: the two look each other in the face
        const V2 nFeet{300, 452}, mFeet{500, 440};
        Pose n = PoseIdle();
        n.legs = LEGS_SIT_FLOOR;
        n.right.item = ITEM_SWEET;
        n.right.hand = {0.3f, -4.0f};
        n.left.hand = {-0.5f, -3.45f};
        Pose m = PoseIdle();
        m.legs = LEGS_KNEEL_BOTH;
        m.left.hand = {-0.3f, -2.62f};
        m.right.hand = {0.3f, -2.62f};
        m.lean = -5;
        LookAt(m, mFeet, 390, false, FaceOf(nFeet, 400, n.legs));
        m.headTilt = -9;
        LookAt(n, nFeet, 400, false, FigurePoint(mFeet, 390, {0, -5.4f + BodyDrop(m.legs)}, m.lean, false));
        n.headTilt = 4;
        DrawFigure(c, NERISA, nFeet, 400, n, EXPR_SMILE);
        DrawFigure(c, MEG, mFeet, 390, m, EXPR_SMILE);
        // the wicker basket beside her, its handle arched over it
        Path handle;
        handle.AddStroke({{608, 420}, {622, 386}, {645, 376}, {668, 386}, {682, 420}}, 3.5f);
        c.Fill(handle, Hex(0x8a5a30));
        c.Fill(Poly({{600, 418}, {690, 418}, {680, 458}, {610, 458}}), Linear({0, 418}, {0, 458}, Hex(0xd8a468), Hex(0xa87440)));
        for (int k = 1; k < 4; ++k) c.Fill(Rect(603 + k * 0.8f, 418 + k * 10.0f, 84 - k * 1.6f, 1.5f), Hex(0x7a4a24, 0.6f));
        for (int k = 1; k < 6; ++k) c.Fill(Rect(600 + k * 15.0f, 420, 1.5f, 36), Hex(0x7a4a24, 0.45f));
        c.Fill(Rect(597, 414, 96, 6), Hex(0xb07a44));
    } else if (v == 1) {
        RowingBoat(c);
    } else if (v == 2) {
        Pose w = PoseIdle();
        w.legs = LEGS_WALK;
        Pose n = w;
        n.right.item = ITEM_BASKET;
        n.right.hand = {0.55f, -3.4f};
        DrawFigure(c, NERISA, {330, 600}, 420, n, EXPR_LAUGH);
        DrawFigure(c, MEG, {510, 600}, 390, PoseWave(true), EXPR_SMILE);
    } else {
        // the end of the jetty, seen from behind: the two sit on its edge, their feet in the water beyond
        // kept above the message window, which covers the lowest fifth of the picture
        const float edge = 428, seat = edge + 8;
        for (float x : {385.0f, 465.0f})
            for (int k = 0; k < 3; ++k) {
                Path ring;
                float r = 30.0f + k * 16;
                ring.AddStroke({{x - r, edge - 3 - k * 2.0f}, {x, edge - 8 - k * 4.0f}, {x + r, edge - 3 - k * 2.0f}}, 1.4f);
                c.Fill(ring, Hex(0xfff4e0, 0.85f - k * 0.22f));
            }
        c.Fill(Poly({{230, 610}, {342, edge}, {498, edge}, {590, 610}}), Linear({0, edge}, {0, 600}, Hex(0x9a6a44), Hex(0x5a3a22)));
        c.Fill(Rect(342, edge, 156, 4), Hex(0x3a2414));  // the end board's edge
        for (int i = 0; i < 8; ++i) {
            float y = edge + 16 + i * 20;
            float t = (y - edge) / (610 - edge);
            c.Fill(Rect(342 - 112 * t, y, 156 + 204 * t, 2), Hex(0x4a2e1a, 0.6f));
        }
        // the low sun ahead throws their shadows back along the boards
        for (float x : {385.0f, 465.0f}) {
            float drift = (x - 420) * 0.9f;
            c.Fill(Poly({{x - 24, seat - 2}, {x + 24, seat - 2}, {x + 18 + drift, 610}, {x - 30 + drift, 610}}), Hex(0x2a1a14, 0.4f));
            c.Fill(Ellipse({x, seat - 1}, 34, 6), Hex(0x2a1a14, 0.45f));
        }
        // seen from behind they rest on the end board, hands on the boards beside them, their shins
        // hanging beyond the edge out of sight
        Pose back = PoseIdle();
        back.back = true;
        back.legs = LEGS_SIT;
        back.left.hand = {-0.72f, -3.12f};
        back.right.hand = {0.72f, -3.12f};
        auto feetAt = [&](float x, float h) { return V2{x, seat + 1.46f * h / 6.25f}; };
        DrawFigure(c, NERISA, feetAt(385, 300), 300, back, EXPR_NEUTRAL);
        DrawFigure(c, MEG, feetAt(465, 280), 280, back, EXPR_NEUTRAL);
    }
    GradeFor(c, t);
    return c;
}

// ---------------------------------------------------------------- CG 9: the ruins
enum RuinScene { R_GATE, R_CORRIDOR, R_HALL, R_OUTSIDE_SUNSET, R_OUTSIDE_NIGHT };

void Pillar(Canvas& c, float x, float base, float w, float h, RGBA stone, bool broken) {
    float top = base - h;
    std::vector<V2> pts = {{x - w, base}, {x - w, top}, {x + w, top}, {x + w, base}};
    if (broken) pts = {{x - w, base}, {x - w, top + 20}, {x - w * 0.2f, top}, {x + w * 0.4f, top + 30}, {x + w, top + 12}, {x + w, base}};
    Path p;
    p.AddPolygon(pts);
    c.Fill(p, Linear({x - w, 0}, {x + w, 0}, Shade(stone, 1.2f), Shade(stone, 0.65f)));
    for (int k = -1; k <= 1; ++k) c.Fill(Rect(x + k * w * 0.5f - 1, top + 20, 2, h - 30), Shade(stone, 0.6f));
    if (!broken) c.Fill(Rect(x - w * 1.25f, top - 14, w * 2.5f, 16), Shade(stone, 1.1f));
    c.Fill(Rect(x - w * 1.2f, base - 14, w * 2.4f, 14), Shade(stone, 0.9f));
}

void Ruins(Canvas& c, RuinScene s, bool gateLit) {
    RGBA stone = Hex(0xb0a490);
    if (s == R_GATE || s == R_OUTSIDE_SUNSET || s == R_OUTSIDE_NIGHT) {
        TimeOfDay t = s == R_GATE ? DAY : (s == R_OUTSIDE_SUNSET ? SUNSET : NIGHT);
        SkyGradient(c, t, 330);
        if (t == NIGHT) {
            Stars(c, 121, 260, 330);
            Moon(c, {650, 90}, 24);
        }
        if (t == SUNSET) Sun(c, {150, 300}, 32, Hex(0xffc070), Hex(0xff9050));
        MountainRange(c, 122, 320, 110, Hex(0x8a9ac0), Hex(0xa8b8d0), 1.0f, false);
        Ground(c, 340, Hex(0xc8b890), Hex(0x8a7a60));
        Pillar(c, 90, 420, 26, 260, stone, true);
        Pillar(c, 720, 420, 26, 280, stone, false);
        Pillar(c, 600, 380, 18, 160, stone, true);
        // the gate
        c.Fill(Poly({{250, 380}, {250, 110}, {550, 110}, {550, 380}}), Linear({250, 0}, {550, 0}, Shade(stone, 1.15f), Shade(stone, 0.7f)));
        Path arch;
        arch.AddRect(310, 210, 180, 170);
        arch.AddEllipse({400, 210}, 90, 70);
        c.Fill(arch, gateLit ? Solid(Hex(0xfff4d0)) : RadialE({400, 300}, 120, 160, Hex(0x1a1418), Hex(0x3a3030)));
        c.Fill(Rect(240, 96, 320, 20), Shade(stone, 1.2f));
        Path runes;
        for (int i = 0; i < 7; ++i) {
            float x = 270 + i * 43;
            runes.AddStroke({{x, 130}, {x + 10, 145}, {x, 160}}, 2.2f);
            runes.AddStroke({{x + 16, 128}, {x + 16, 162}}, 2.2f);
        }
        c.Fill(runes, gateLit ? Hex(0x8af0ff) : Shade(stone, 0.55f));
        GrassTufts(c, 123, 40, 380, 600, Hex(0x8a9a58));
    } else if (s == R_CORRIDOR) {
        c.FillAll(Linear({0, 0}, {0, 600}, Hex(0x3a3440), Hex(0x1a161e)));
        // vanishing corridor
        c.Fill(Poly({{330, 200}, {470, 200}, {470, 340}, {330, 340}}), Hex(0xffe8b0));
        Glow(c, {400, 270}, 200, Hex(0xffd090), 0.5f);
        c.Fill(Poly({{-5, 600}, {330, 340}, {470, 340}, {805, 600}}), Linear({0, 340}, {0, 600}, Hex(0x6a6050), Hex(0x2a2620)));
        c.Fill(Poly({{-5, -5}, {330, 200}, {330, 340}, {-5, 600}}), Linear({0, 0}, {330, 0}, Hex(0x2a2630), Hex(0x5a5260)));
        c.Fill(Poly({{805, -5}, {470, 200}, {470, 340}, {805, 600}}), Linear({800, 0}, {470, 0}, Hex(0x2a2630), Hex(0x5a5260)));
        // statues in niches
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 3; ++k) {
                float depth = 1.0f - k * 0.28f;
                float x = side == 0 ? 400 - 330 * depth : 400 + 330 * depth;
                float base = 340 + 260 * depth * 0.92f - 20;
                // both hands on the hilt, the blade point down before them, the faces clear
                Pose st = PoseIdle();
                st.right.hand = {0.04f, -3.95f};
                st.left.hand = {-0.04f, -4.0f};
                st.right.item = ITEM_SWORD;
                st.right.itemAngle = 180;
                Canvas statue(800, 600);
                DrawFigure(statue, INSTRUCTOR, {x, base}, 380 * depth, st, EXPR_CONTENT, side == 1);
                // turn the figure to stone
                for (size_t i = 0; i < statue.px.size(); i += 4) {
                    float a = statue.px[i + 3];
                    float l = (statue.px[i] * 0.3f + statue.px[i + 1] * 0.5f + statue.px[i + 2] * 0.2f);
                    statue.px[i] = l * 0.8f + 0.25f * a;
                    statue.px[i + 1] = l * 0.76f + 0.23f * a;
                    statue.px[i + 2] = l * 0.72f + 0.22f * a;
                }
                c.Composite(statue);
            }
    } else {
        c.FillAll(Linear({0, 0}, {0, 600}, Hex(0x2a2432), Hex(0x141018)));
        for (int i = 0; i < 5; ++i) Pillar(c, 40.0f + i * 180, 470, 30, 470, Hex(0x6a6270), i == 2);
        c.Fill(Poly({{-5, 600}, {-5, 450}, {805, 450}, {805, 600}}), Linear({0, 450}, {0, 600}, Hex(0x4a4250), Hex(0x1a161e)));
        LightShafts(c, {400, -60}, 0.07f, 3, Hex(0xfff0c0), 124);
        // pedestal
        c.Fill(Poly({{360, 470}, {370, 400}, {430, 400}, {440, 470}}), Linear({360, 0}, {440, 0}, Hex(0x9a90a0), Hex(0x5a5060)));
        c.Fill(Rect(355, 392, 90, 12), Hex(0xa8a0b0));
    }
}

// メグ's barrier in the hall: a dome over the two girls on the left.
const V2 BARRIER_BASE{150, 610};
const float BARRIER_RX = 225, BARRIER_RY = 560;
V2 DomePoint(V2 base, float rx, float ry, float deg, float out = 0) {
    float a = deg * PI / 180.0f;
    return base + V2{std::cos(a) * (rx + out), std::sin(a) * (ry + out)};
}

// The dragon's breath from its mouth strikes the dome and splits along it, up and down.
void DragonFireOnBarrier(Canvas& c, V2 mouth, V2 base, float rx, float ry) {
    const float A0 = -41, A1 = -26, HIT = -33.5f;
    std::vector<V2> cone = {mouth + V2{-18, 0}};
    for (int i = 0; i <= 8; ++i) cone.push_back(DomePoint(base, rx, ry, A0 + (A1 - A0) * i / 8.0f, 4));
    cone.push_back(mouth + V2{18, 0});
    V2 hit = DomePoint(base, rx, ry, HIT, 6);
    c.Fill(Poly(cone), Linear(mouth, hit, Hex(0xfff0a0, 0.95f), Hex(0xff5020, 0.8f)));
    // tongues of flame running off along the wall
    for (float dir : {-1.0f, 1.0f}) {
        std::vector<V2> pts;
        std::vector<float> radii;
        for (int i = 0; i <= 3; ++i) {
            float deg = (dir < 0 ? A0 + 4 : A1 - 4) + dir * i * 6.0f;
            pts.push_back(DomePoint(base, rx, ry, deg, 10 + i * 4.0f));
            radii.push_back(13 - i * 3.3f);
        }
        Path tongue;
        tongue.AddStroke(pts, radii);
        c.Fill(tongue, Hex(0xff7a30, 0.9f));
        for (float& r : radii) r *= 0.45f;
        Path inner;
        inner.AddStroke(pts, radii);
        c.Fill(inner, Hex(0xffe08a, 0.9f));
    }
    FireBurst(c, hit, 48, 5);
}

Canvas Cg9(int v) {
    Canvas c(800, 600);
    static const RuinScene scene[15] = {R_GATE, R_GATE, R_CORRIDOR, R_CORRIDOR, R_HALL, R_HALL, R_HALL, R_HALL,
                                        R_HALL, R_HALL, R_HALL,     R_HALL,     R_OUTSIDE_SUNSET, R_OUTSIDE_SUNSET, R_OUTSIDE_NIGHT};
    Ruins(c, scene[v], v == 1);
    float nh = 390;
    if (v == 1) LightShafts(c, {400, 260}, 0.4f, 9, Hex(0xfff0c0), 125);
    // the guardian in the hall: its red core in the chest, its eyes high on the curled neck
    const V2 dragonBase{430, 470}, dragonCore = dragonBase + V2{0, -0.85f * 170}, dragonEyes{505, 108};
    // ネリサ's charge at the core: in mid-stride off the ground, leaning into the run, the glowing blade aimed at it
    const V2 chargeFeet{180, 610};
    Pose charge = PoseSwordSwing(ITEM_GLOWSWORD);
    charge.legs = LEGS_WALK;
    charge.lean = 12;
    charge.lift = 0.35f;
    AimItem(charge, true, chargeFeet, nh, false, dragonCore);
    LookAt(charge, chargeFeet, nh, false, dragonCore);
    switch (v) {
        case 0:
        case 1:
        {
            DrawFigure(c, INSTRUCTOR, {570, 600}, 440, PoseArmsCrossed(), v == 1 ? EXPR_CONTENT : EXPR_STERN);
            // at the glowing gate she gazes up at its light
            Pose n = v == 1 ? PoseHold(ITEM_NONE) : PoseSwordReady(ITEM_SWORD);
            if (v == 1) LookAt(n, {250, 600}, nh, false, {400, 190});
            DrawFigure(c, NERISA, {250, 600}, nh, n, v == 1 ? EXPR_AMAZED : EXPR_DETERMINED);
            break;
        }
        case 2: {
            Pose n = PoseSwordReady(ITEM_SWORD);
            n.legs = LEGS_WALK;
            n.look = -0.8f;
            DrawFigure(c, NERISA, {400, 610}, nh, n, EXPR_NEUTRAL);
            break;
        }
        case 3: {
            Pose n = With(PoseIdle(), true);
            n.lean = -14;
            n.legs = LEGS_WIDE;
            n.left.hand = {-0.9f, -4.8f};
            n.right.hand = {0.7f, -3.6f};
            n.right.item = ITEM_SWORD;
            n.right.itemAngle = 120;
            DrawFigure(c, NERISA, {330, 610}, nh, n, EXPR_SURPRISED);
            Rng rng(126);
            for (int i = 0; i < 7; ++i) {
                V2 p{rng.Uniform(380, 720), rng.Uniform(60, 420)};
                float s = rng.Uniform(18, 40);
                c.Fill(Poly({p + V2{-s, -s * 0.6f}, p + V2{s * 0.8f, -s * 0.8f}, p + V2{s, s * 0.5f}, p + V2{-s * 0.6f, s * 0.7f}}),
                       Linear(p - V2{s, s}, p + V2{s, s}, Hex(0xa8a090), Hex(0x4a4440)));
            }
            Dust(c, 127, 14, {560, 560}, 200, 50, Hex(0x9a9088));
            break;
        }
        case 4: {
            Pose back = PoseIdle();
            back.back = true;
            back.right.item = ITEM_SWORD;
            back.right.itemAngle = 170;
            // she stands to the left of the pedestal, so it shows in its shaft of light beside her
            DrawFigure(c, NERISA, {290, 600}, 300, back, EXPR_NEUTRAL);
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11: {
            DragonMood mood = v == 6 ? DRAGON_FIRE : v == 9 ? DRAGON_ROAR : v == 10 ? DRAGON_CRACKED : v == 11 ? DRAGON_STONE : DRAGON_AWAKE;
            StoneDragon(c, dragonBase, 170, mood);
            if (v == 5) {
                // she looks up into the eyes that look down at her
                Pose n = PoseSwordReady(ITEM_SWORD);
                LookAt(n, {200, 610}, nh, false, dragonEyes);
                DrawFigure(c, NERISA, {200, 610}, nh, n, EXPR_SURPRISED);
            }
            if (v == 6) {
                // braced against the fire, the sword slanted up before her as a guard, face clear
                Pose shield = PoseIdle();
                shield.lean = -6;
                shield.right.hand = {0.66f, -4.5f};
                shield.left.hand = {0.45f, -4.4f};
                shield.legs = LEGS_WIDE;
                shield.right.item = ITEM_SWORD;
                shield.right.itemAngle = 28;
                DrawFigure(c, NERISA, {180, 610}, nh, shield, EXPR_DETERMINED);
            }
            if (v == 7) {
                DrawFigure(c, NERISA, chargeFeet, nh, charge, EXPR_DETERMINED);
                SpeedLines(c, {470, 300}, 128, Hex(0xd0f0ff), 200);
            }
            if (v == 10) DrawFigure(c, NERISA, {230, 610}, nh, PoseSwordSwing(ITEM_GLOWSWORD), EXPR_DETERMINED);
            if (v == 8) {
                // down on her left knee, her right knee up and turned out so that its thigh shows; she
                // leans on the sword, its point on the floor and her hand on its pommel, the other hand
                // resting on the raised knee
                Pose k = With(PoseIdle(), true);
                k.legs = LEGS_KNEEL;
                k.kneeTurn = 0.35f;
                k.lean = 7;
                k.right.item = ITEM_SWORD;
                k.right.hand = {1.3f, -3.45f};
                k.right.itemAngle = 172;
                k.left.hand = {0.88f, -2.95f};
                k.bow = 0.9f;  // too spent to lift her head: the chin sinks towards her collar
                DrawFigure(c, NERISA, {230, 462}, 430, k, EXPR_TIRED);
            }
            if (v == 9) {
                // the fire breaks on メグ's barrier; inside it ネリサ stands before her, sword up
                DragonFireOnBarrier(c, {430, 164}, BARRIER_BASE, BARRIER_RX, BARRIER_RY);
                DrawFigure(c, MEG, {92, 615}, 360, With(PoseCast(), true), EXPR_DETERMINED, true);
                Pose guard = PoseIdle();
                guard.legs = LEGS_WIDE;
                guard.lean = -6;
                guard.right.hand = {0.6f, -4.3f};
                guard.left.hand = {0.4f, -4.2f};
                guard.right.item = ITEM_SWORD;
                guard.right.itemAngle = 20;
                DrawFigure(c, NERISA, {203, 610}, 385, guard, EXPR_DETERMINED);  // clear of メグ's sweat drop
            }
            if (v == 11) {
                Pose n = PoseIdle();
                n.right.item = ITEM_SWORD;
                n.right.itemAngle = 170;
                DrawFigure(c, NERISA, {220, 610}, nh, n, EXPR_CONTENT);
            }
            break;
        }
        case 12: {
            Pose give = PoseIdle();
            // his arm reaches out towards her, the emblem on his fingers between them
            give.left.hand = {-1.5f, -4.15f};
            give.left.item = ITEM_EMBLEM;
            DrawFigure(c, INSTRUCTOR, {520, 600}, 440, give, EXPR_SMILE);
            // she reaches out with both hands, palms up, to take it; her eyes on it
            Pose n = PoseIdle();
            n.right.hand = {1.45f, -4.2f};
            n.left.hand = {0.95f, -4.05f};
            n.left.grip = n.right.grip = GRIP_PALM;
            n.look = 0.6f;
            n.blush = true;
            DrawFigure(c, NERISA, {290, 600}, nh, n, EXPR_SURPRISED);
            break;
        }
        case 13: {
            Pose n = PoseWave(true);
            n.right.item = ITEM_EMBLEM;
            n.right.hand = {0.6f, -6.0f};
            n.tears = true;
            DrawFigure(c, INSTRUCTOR, {600, 600}, 430, PoseArmsCrossed(), EXPR_SMILE);
            DrawFigure(c, NERISA, {330, 600}, nh, n, EXPR_LAUGH);
            break;
        }
        case 14:
            DrawFigure(c, INSTRUCTOR, {580, 600}, 430, PoseArmsCrossed(), EXPR_CONTENT);
            DrawFigure(c, MEG, {420, 600}, 370, PoseHold(ITEM_STAFF), EXPR_SMILE);
            DrawFigure(c, NERISA, {260, 600}, nh, PoseIdle(), EXPR_CONTENT);
            break;
    }
    if (scene[v] == R_HALL) {
        if (v >= 5 && v <= 9) c.Grade({1.05f, 0.7f, 0.7f, 1}, {0.04f, 0, 0, 0});
        c.Vignette(0.5f, Hex(0x0a0608));
    } else if (scene[v] == R_CORRIDOR) {
        c.Vignette(0.45f, Hex(0x0a0608));
    } else {
        GradeFor(c, scene[v] == R_GATE ? DAY : scene[v] == R_OUTSIDE_SUNSET ? SUNSET : NIGHT);
    }
    if (v == 7) {
        // the hall's red light must not tint the blade: its blue glow and the bright blade go on after the grade
        float unit = nh / 6.25f;
        V2 dir = BladeDirection(charge.right.itemAngle, charge.lean, false);
        V2 nrm{-dir.y, dir.x};
        V2 grip = FigurePoint(chargeFeet - V2{0, charge.lift * unit}, nh, charge.right.hand, charge.lean, false) + dir * (0.12f * unit);
        auto at = [&](float along, float across) { return grip + dir * (along * unit) + nrm * (across * unit); };
        Path glow;
        // it thins out towards the point, so the red core the blade strikes shows through
        glow.AddStroke({at(0.5f, 0), at(2.2f, 0)}, 0.47f * unit);
        c.Fill(glow, Linear(at(0.6f, 0), at(2.25f, 0), Hex(0x3a8cff, 0.62f), Hex(0x5aa8ff, 0.12f)));
        Path blade;
        blade.AddPolygon({at(0.1f, -0.075f), at(1.95f, -0.065f), at(2.2f, 0), at(1.95f, 0.065f), at(0.1f, 0.075f)});
        c.Fill(blade, Linear(at(0, -0.08f), at(0, 0.08f), Hex(0xf0fcff), Hex(0x9ad0f0)));
        Path core;
        core.AddStroke({at(0.2f, 0), at(2.0f, 0)}, 0.025f * unit);
        c.Fill(core, Hex(0xffffff, 0.9f));
    }
    if (v == 1) Sparkles(c, 129, 10, {400, 250}, 150, 8, Hex(0xa0f0ff));
    if (v == 9) Barrier(c, BARRIER_BASE, BARRIER_RX, BARRIER_RY, Hex(0x90d0ff));
    if (v == 13) Sparkles(c, 130, 8, {330 + 0.6f * nh / 6.25f, 600 - 6.0f * nh / 6.25f}, 60, 9, Hex(0xfff0a0));
    return c;
}

// ---------------------------------------------------------------- CG 10, 11, 12
// Crossing point of the lines p + s * d and q + t * e.
V2 Crossing(V2 p, V2 d, V2 q, V2 e) {
    float den = d.x * e.y - d.y * e.x;
    if (std::fabs(den) < 1e-6f) return Lerp(p, q, 0.5f);
    float s = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / den;
    return p + d * s;
}

// The examination: the two hold their swords crossed in a bind between them, hands at the chest,
// faces free; the instructor smiles through it.
Canvas Cg10() {
    Canvas c(800, 600);
    SkyGradient(c, SUNSET, 400);
    Sun(c, {400, 360}, 60, Hex(0xffd080), Hex(0xff9050));
    Clouds(c, 141, 5, 60, 200, Hex(0xffc8a8), Hex(0xc07080));
    MountainRange(c, 142, 400, 100, Hex(0x7a5a8a), Hex(0x9a6a8a), 1.0f, false);
    // the town of Karna in the valley below the hill, roofs and the school's two towers in the glow
    {
        RGBA wall = Hex(0xc89a90), roof = Hex(0x7a4a6a);
        Hill(c, 452, 6, 2.4f, Hex(0x8a6a80), Hex(0x6a5070), 600);
        for (int i = 0; i < 12; ++i) {
            float x = 20 + i * 64.0f + (i % 3) * 9;
            if (x > 300 && x < 480) continue;
            House(c, x, 462, 26, 14 + (i % 2) * 5, wall, roof, false);
        }
        Tower(c, 628, 462, 14, 52, wall, roof, false);
        Tower(c, 662, 462, 16, 64, wall, roof, false);
    }
    Hill(c, 470, 24, 1.2f, Hex(0x8a9a58), Hex(0x4a6a3a));
    GrassTufts(c, 143, 60, 470, 600, Hex(0x6a8a48), 1.3f);

    // they stand close, so that both fists on each grip stay before the chest, elbows bent
    const V2 nFeet{265, 610}, iFeet{539, 610};
    const float nH = 420, iH = 460;
    Pose n = PoseSwordReady(ITEM_SWORD);
    n.lean = 5;
    // both hands on the grip, the left fist just below the right, so that both show
    n.right.hand = {1.3f, -4.25f};
    n.right.itemAngle = 29;
    n.left.hand = {1.17f, -4.06f};
    n.left.grip = GRIP_FIST;
    Pose i = PoseSwordReady(ITEM_SWORD);
    i.lean = -4;
    i.right.hand = {1.25f, -3.98f};
    i.right.itemAngle = 33;
    i.left.hand = {1.11f, -3.79f};
    i.left.grip = GRIP_FIST;
    // over the bind each looks the other in the face: he looks down at her, smiling
    LookAt(n, nFeet, nH, false, FigurePoint(iFeet, iH, {0, -5.4f}, i.lean, true));
    LookAt(i, iFeet, iH, true, FigurePoint(nFeet, nH, {0, -5.4f}, n.lean, false));
    DrawFigure(c, INSTRUCTOR, iFeet, iH, i, EXPR_SMILE, true);
    DrawFigure(c, NERISA, nFeet, nH, n, EXPR_DETERMINED);
    GradeFor(c, SUNSET);
    // sparks where the blades bind
    V2 bind = Crossing(FigurePoint(nFeet, nH, n.right.hand, n.lean, false), BladeDirection(n.right.itemAngle, n.lean, false),
                       FigurePoint(iFeet, iH, i.right.hand, i.lean, true), BladeDirection(i.right.itemAngle, i.lean, true));
    Glow(c, bind, 46, Hex(0xffe0a0), 0.5f);
    Impact(c, bind, 13, Hex(0xfff0a0));
    Sparkles(c, 144, 7, bind + V2{0, -6}, 34, 5, Hex(0xffe0a0));
    return c;
}

Canvas Cg11() {
    // The two sit on the ridge of the dormitory roof, seen from behind, looking out over the town
    // to the mountains: one quiet picture behind a whole night's talk, so no faces and no passing star.
    Canvas c(800, 600);
    SkyGradient(c, NIGHT, 420);
    Stars(c, 151, 380, 380, 1.1f);
    Moon(c, {120, 90}, 22);
    MountainRange(c, 153, 385, 120, Hex(0x3a4470), Hex(0x232a4a), 1, true);
    // the town below, its windows still lit here and there: a far row, then nearer roofs
    Rng rng(152);
    auto houses = [&](int count, float x0, float step, float base, float h0, float h1, RGBA wall, float win) {
        for (int i = 0; i < count; ++i) {
            float x = x0 + i * step, w = step - 5, h = rng.Uniform(h0, h1);
            c.Fill(Poly({{x, base}, {x, base - h}, {x + w * 0.5f, base - h - w * 0.5f}, {x + w, base - h}, {x + w, base}}), wall);
            for (int k = 0; k < 2; ++k)
                if (rng.Uniform(0, 1) < 0.6f) {
                    V2 at{x + w * (0.22f + 0.4f * k), base - h * 0.6f};
                    c.Fill(Rect(at.x, at.y, win, win * 1.3f), Hex(0xffd070));
                    Glow(c, at + V2{win * 0.5f, win * 0.6f}, win * 4, Hex(0xffb050), 0.35f);
                }
        }
    };
    houses(16, -10, 55, 425, 30, 70, Hex(0x22243e), 6);
    houses(9, -40, 100, 470, 50, 90, Hex(0x1a1a30), 9);
    // the ridge they sit on runs across the picture above the message window, so their hands show:
    // the near hands lie side by side on the ridge tiles, little fingers touching
    const float ridge = 455;
    Pose n = PoseIdle(), m = PoseIdle();
    n.back = m.back = true;
    n.legs = m.legs = LEGS_SIT;
    n.left.hand = {-0.76f, -3.22f};
    n.right.hand = {1.0f, -3.0f};
    m.left.hand = {-1.05f, -3.0f};
    m.right.hand = {0.76f, -3.22f};
    const float nH = 400, mH = 375;
    auto feetOn = [&](float x, float h) { return V2{x, ridge + 1.46f * h / 6.25f}; };
    // their heads lean a little towards each other: ネリサ's turned to her friend, メグ's tipped
    // back towards the stars
    LookAt(n, feetOn(334, nH), nH, false, FaceOf(feetOn(468, mH), mH, LEGS_SIT));
    n.headTilt = 7;
    m.bow = -0.4f;
    m.lookUp = 1;
    m.headTilt = -6;
    DrawFigure(c, NERISA, feetOn(334, nH), nH, n, EXPR_NEUTRAL);
    DrawFigure(c, MEG, feetOn(468, mH), mH, m, EXPR_NEUTRAL);
    // the near slope of the roof falls away below the ridge, tiles in rows
    c.Fill(Poly({{-5, 600}, {-5, ridge + 9}, {805, ridge + 3}, {805, 600}}), Linear({0, ridge}, {0, 600}, Hex(0x6a4a5a), Hex(0x2a1e28)));
    Path cap;
    cap.AddStroke({{-5, ridge + 8}, {805, ridge + 2}}, 5);
    c.Fill(cap, Hex(0x7a5a68));
    for (int i = 0; i < 8; ++i) {
        Path row;
        row.AddStroke({{-5, ridge + 20.0f + i * 15}, {805, ridge + 14.0f + i * 15}}, 1.2f);
        c.Fill(row, Hex(0x1a1018, 0.5f));
    }
    c.Grade({0.55f, 0.6f, 0.85f, 1}, {0, 0.01f, 0.04f, 0});
    c.Vignette(0.35f, Hex(0x0e1020));
    return c;
}

Canvas Cg12(int v) {
    Canvas c(800, 600);
    bool moon = v == 5 || v == 2;  // the night lesson and the gift of the old sword share the moonlit night
    SkyGradient(c, NIGHT, 400);
    Stars(c, 161, 200, 300);
    if (moon) Moon(c, {600, 100}, 30);
    for (int i = 0; i < 9; ++i) PineTree(c, {i * 100.0f - 20, 430}, 260 + (i % 3) * 40.0f, Hex(0x1a2a2a));
    c.Fill(Poly({{-5, 600}, {-5, 420}, {805, 430}, {805, 600}}), Linear({0, 420}, {0, 600}, Hex(0x3a3a30), Hex(0x16140e)));
    Pose sit = PoseIdle();
    sit.legs = LEGS_SIT;
    // one clearing, one fire: it burns in the middle between her log (left) and his (right) in
    // every picture of the two nights
    const V2 fire{400, 452};
    auto herLog = [&] { SeatLog(c, {190, 485}, 390, 100); };
    auto hisLog = [&] { SeatLog(c, {610, 490}, 420, 110); };
    switch (v) {
        case 0:
        case 1: {
            // the second cup she brought, held in both hands low on his lap between the knees; while
            // he tells of his old journey (1) he looks past the fire into the dark, at the end (0)
            // they look at each other across it
            const V2 iFeet{610, 490}, nFeet{190, 485};
            Pose i = sit;
            LookAt(i, iFeet, 420, false, v == 0 ? FaceOf(nFeet, 390, LEGS_SIT) : fire - V2{0, 60});
            i.left.hand = {-0.12f, -2.72f};
            // by the end of the talk (variant 0) the tea has gone lukewarm and no longer steams
            const Item cup = v == 0 ? ITEM_CUP_COOL : ITEM_CUP;
            i.right.hand = {0.1f, -2.78f};
            i.right.item = cup;
            hisLog();
            DrawFigure(c, INSTRUCTOR, iFeet, 420, i, v == 0 ? EXPR_CONTENT : EXPR_NEUTRAL);
            Pose n = sit;
            n.right.item = cup;
            n.right.hand = {0.15f, -3.9f};
            n.left.hand = {-0.12f, -3.75f};
            n.kneeTurn = 0.2f;
            LookAt(n, nFeet, 390, false, FaceOf(iFeet, 420, LEGS_SIT));
            herLog();
            DrawFigure(c, NERISA, nFeet, 390, n, v == 0 ? EXPR_SMILE : EXPR_NEUTRAL);
            break;
        }
        case 2: {
            // his old sword, in its scabbard, held out to ネリサ, who reaches for it
            herLog();
            hisLog();
            Pose i = PoseIdle();
            i.left.hand = {-1.45f, -3.9f};
            i.left.item = ITEM_OLDSWORD;
            i.left.itemAngle = -90;
            DrawFigure(c, INSTRUCTOR, {540, 600}, 450, i, EXPR_SMILE);
            Pose n;
            n.left.hand = {0.02f, -3.95f};
            n.left.grip = GRIP_RELAXED;
            n.right.hand = {1.75f, -4.32f};
            n.right.grip = GRIP_PALM;
            n.look = 0.6f;
            DrawFigure(c, NERISA, {205, 600}, 400, n, EXPR_AMAZED);
            break;
        }
        case 3: {
            // she sits on her log, her head bowed over the cup in her lap, in tears; he has left his
            // log across the fire and stands beside her, his hand on her head
            hisLog();
            const V2 nFeet{190, 485};
            Pose n = With(sit, false, false, true);
            n.left.hand = {-0.14f, -2.95f};
            n.right.hand = {0.06f, -3.0f};
            n.right.item = ITEM_CUP;
            n.kneeTurn = 0.15f;
            const float u = 390 / 6.25f;
            LookAt(n, nFeet, 390, false, nFeet + V2{0.06f, -3.0f + BodyDrop(n.legs)} * u);
            herLog();
            DrawFigure(c, NERISA, nFeet, 390, n, EXPR_SAD);
            Pose i = PoseIdle();
            i.left.hand = {-1.8f, -3.93f};  // resting on her bowed head
            i.left.grip = GRIP_RELAXED;
            i.right.hand = {0.42f, -3.75f};
            i.right.item = ITEM_CUP;  // the cup she brought him
            LookAt(i, {318, 495}, 450, false, FaceOf(nFeet, 390, LEGS_SIT));
            DrawFigure(c, INSTRUCTOR, {318, 495}, 450, i, EXPR_CONTENT);
            break;
        }
        case 4: {
            // his hands loosely clasped low between his knees
            Pose i = sit;
            i.look = -0.8f;
            i.left.hand = {-0.1f, -2.72f};
            i.right.hand = {0.1f, -2.76f};
            hisLog();
            DrawFigure(c, INSTRUCTOR, {610, 490}, 420, i, EXPR_NEUTRAL);
            herLog();  // the log she will sit on, behind her as she comes up
            Pose n = PoseIdle();
            n.left.hand = {-0.3f, -3.9f};
            n.right.hand = {0.3f, -3.9f};
            n.left.item = ITEM_CUP;
            n.right.item = ITEM_CUP;
            DrawFigure(c, NERISA, {230, 600}, 400, n, EXPR_SMILE);
            break;
        }
        case 5: {
            herLog();
            hisLog();
            DrawFigure(c, INSTRUCTOR, {560, 600}, 450, PoseSwordReady(ITEM_SWORD), EXPR_STERN, true);
            DrawFigure(c, NERISA, {250, 600}, 400, PoseSwordReady(ITEM_SWORD), EXPR_DETERMINED);
            break;
        }
    }
    if (moon) {
        c.Grade({0.55f, 0.62f, 0.9f, 1}, {0, 0.01f, 0.05f, 0});
        LightShafts(c, {600, 100}, 0.2f, 4, Hex(0xb0c8ff), 162);
    } else {
        c.Grade({0.62f, 0.52f, 0.55f, 1}, {0.02f, 0.0f, 0.02f, 0});
    }
    c.Vignette(0.45f, Hex(0x080610));
    Campfire(c, fire, 36);
    if (v == 1) Sparkles(c, 163, 10, {400, 300}, 120, 4, Hex(0xffb060));
    if (v == 2) Glow(c, {540 - 2.5f * 72, 600 - 3.9f * 72}, 80, Hex(0xc8e8ff), 0.25f);  // moonlight on the scabbard
    return c;
}

}  // namespace

int CgVariantCount(int cg) { return cg >= 1 && cg <= 12 ? VARIANT_COUNTS[cg] : 0; }
int CgThumbVariant(int cg) { return (cg == 5 || cg == 6 || cg == 7 || cg == 9) ? 1 : 0; }
int CgPreviewVariant(int cg) {
    static const int PREVIEW[13] = {0, 0, 0, 1, 1, 5, 2, 14, 1, 5, 0, 0, 1};
    return cg >= 1 && cg <= 12 ? PREVIEW[cg] : 0;
}

Canvas RenderCg(int cg, int v) {
    switch (cg) {
        case 1: return Cg1(v);
        case 3: return Cg3(v);
        case 4: return Cg4(v);
        case 5: return Cg5(v);
        case 6: return Cg6(v);
        case 7: return Cg7(v);
        case 8: return Cg8(v);
        case 9: return Cg9(v);
        case 10: return Cg10();
        case 11: return Cg11();
        case 12: return Cg12(v);
        default: return Canvas(800, 600);
    }
}

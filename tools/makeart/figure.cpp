#include "figure.h"

#include <algorithm>
#include <cmath>

namespace {

const RGBA SKIN = Hex(0xf8dcc8), SKIN_SHADE = Hex(0xe9b49c), BLUSH = Hex(0xf07f86);
const RGBA WHITE = Hex(0xffffff), INK = Hex(0x2a2238);

struct Look {
    RGBA hair, hairShade, hairLight, eye, eyeDark;
    RGBA top, topShade, bottom, bottomShade, trim, legs, boots;
    float shoulder, headScale, armLen, eyeH;
};

Look LookOf(CharId who) {
    switch (who) {
        case MEG:
            return {Hex(0xedc56d), Hex(0xc48d3e), Hex(0xfff0b8), Hex(0x8a5cc4), Hex(0x3c2466),
                    Hex(0xe07a86), Hex(0xb14f68), Hex(0x6b3f6e), Hex(0x46264f), Hex(0xf1c760),
                    Hex(0x5a3e52), Hex(0x7a4a34), 0.47f, 1.0f, 1.0f, 1.0f};
        case INSTRUCTOR:
            return {Hex(0x2d2a38), Hex(0x17151f), Hex(0x5a5670), Hex(0x5b6f86), Hex(0x1f2a38),
                    Hex(0x2f3a68), Hex(0x1d2446), Hex(0x30303c), Hex(0x1d1d26), Hex(0xe3ad4a),
                    Hex(0x34323e), Hex(0x1f1a1c), 0.6f, 0.9f, 1.08f, 0.72f};
        default:
            return {Hex(0xa8503a), Hex(0x732f25), Hex(0xe38a5c), Hex(0x2e9c92), Hex(0x12484a),
                    Hex(0x2f8f8a), Hex(0x1d5f61), Hex(0x2f3a68), Hex(0x1f274a), Hex(0xe8b04a),
                    Hex(0x3b3552), Hex(0x7b4a2e), 0.47f, 1.0f, 1.0f, 1.0f};
    }
}

// A bare hand or the instructor's leather glove, and its size.
struct HandLook {
    RGBA skin, line;
    float size;
};
HandLook HandLookOf(CharId who) {
    if (who == INSTRUCTOR) return {Hex(0x4a3428), Hex(0x1a120e), 1.25f};
    return {SKIN, Shade(SKIN_SHADE, 0.55f), 1.12f};
}

// The head turned, tipped forward or tilted: moves the points of the head (body units, before the
// body's drop). The head is a ball with a flattish face: a point on its front moves with the face
// as the ball turns, a point on its outline stays, so the features slide and foreshorten inside an
// outline that keeps its shape; only the jaw swings with the turn and shortens as the head bows.
// Seen from behind the back of the ball turns the other way.
struct HeadWarp {
    V2 centre;        // the head's centre, body units
    float scale;      // body units per head unit
    float sinYaw = 0, cosYaw = 1, sinPitch = 0, cosPitch = 1, sinTilt = 0, cosTilt = 1;
    float drop = 0;   // a bowed neck lowers the head, body units
    bool outline = false;  // mapping the face's outline and the ears, not points on the face
    V2 Map(V2 p) const {
        const float R = 0.58f, pivotY = 0.62f;  // the ball's radius; the neck, head units below the centre
        V2 q = (p - centre) * (1.0f / scale);
        V2 w = q;
        if (outline) {
            float jaw = std::max(0.0f, std::min(1.0f, (q.y - 0.15f) / 0.38f));
            w = {q.x + jaw * 0.3f * sinYaw, q.y - jaw * 0.12f * std::max(0.0f, sinPitch)};
        } else {
            float r2 = (q.x * q.x + q.y * q.y) / (R * R), k = std::sqrt(std::max(0.0f, 1 - r2 * r2)), z = R * k;
            // bowing, the lower face moves down less: the features crowd towards the chin
            float low = sinPitch > 0 ? std::max(0.3f, std::min(1.0f, (0.55f - q.y) / 0.45f)) : 1.0f;
            w = {q.x * (1 - k * (1 - cosYaw)) + z * sinYaw, q.y * (1 - k * (1 - cosPitch)) + z * sinPitch * low};
        }
        V2 r = w - V2{0, pivotY};
        w = V2{r.x * cosTilt - r.y * sinTilt, r.x * sinTilt + r.y * cosTilt} + V2{0, pivotY};
        return centre + w * scale + V2{0, drop};
    }
};

// Where a figure's feet are drawn: raised off the ground by a jump.
V2 RaisedFeet(const Pose& pose, V2 feet, float height) {
    if (pose.lift <= 0) return feet;
    return {feet.x, feet.y - pose.lift * height / 6.25f};
}

// A picture point in the figure's own units (from the feet, x to its right, y up negative), as
// DrawFigure places the figure; the body's drop is not taken off.
V2 FigurePoint(const Pose& pose, V2 feet, float height, bool mirror, V2 pt) {
    V2 u = Rotate((pt - RaisedFeet(pose, feet, height)) * (6.25f / height), -pose.lean * PI / 180.0f);
    if (mirror) u.x = -u.x;
    return u;
}

struct Fig {
    Canvas& c;
    V2 feet;
    float U;
    float lean;
    bool mirror;
    float bodyDrop = 0;  // sitting and kneeling lower the body
    float line;          // outline radius in pixels
    const HeadWarp* head = nullptr;  // set while the head is drawn, when it is turned, bowed or tilted

    V2 P(V2 u) const {
        V2 v{mirror ? -u.x : u.x, u.y};
        return feet + Rotate(v * U, lean);
    }
    V2 B(float x, float y) const {  // a point of the body
        if (head) {
            V2 q = head->Map({x, y});
            return P({q.x, q.y + bodyDrop});
        }
        return P({x, y + bodyDrop});
    }
    Path Poly(const std::vector<V2>& pts, bool body = true) const {
        std::vector<V2> s;
        for (V2 p : pts) s.push_back(body ? B(p.x, p.y) : P(p));
        Path path;
        path.AddPolygon(s);
        return path;
    }
    // Closed smooth outline through the points (Catmull-Rom).
    Path Smooth(const std::vector<V2>& pts, bool body = true) const {
        std::vector<V2> out;
        size_t n = pts.size();
        for (size_t i = 0; i < n; ++i) {
            V2 p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
            for (int k = 0; k < 8; ++k) {
                float t = k / 8.0f, t2 = t * t, t3 = t2 * t;
                V2 q = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                        (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                       0.5f;
                out.push_back(q);
            }
        }
        return Poly(out, body);
    }
    Path Ell(V2 centre, float rx, float ry, bool body = true) const {
        Path p;
        if (head && body) {  // on a turned head the ellipse turns and foreshortens with it
            std::vector<V2> pts;
            for (int i = 0; i < 32; ++i) {
                float a = 2 * PI * i / 32;
                pts.push_back(B(centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)));
            }
            p.AddPolygon(pts);
            return p;
        }
        p.AddEllipse(body ? B(centre.x, centre.y) : P(centre), rx * U, ry * U, lean);
        return p;
    }
    Path Stroke(const std::vector<V2>& pts, const std::vector<float>& radii, bool body = true) const {
        std::vector<V2> s;
        std::vector<float> r;
        for (size_t i = 0; i < pts.size(); ++i) {
            s.push_back(body ? B(pts[i].x, pts[i].y) : P(pts[i]));
            r.push_back(radii[i] * U);
        }
        Path p;
        p.AddStroke(s, r);
        return p;
    }
    Paint Grad(RGBA light, RGBA dark, V2 a, V2 b) const { return Linear(B(a.x, a.y), B(b.x, b.y), light, dark); }
    void Part(const Path& path, const Paint& paint, RGBA outline) const {
        Path o;
        o.AddOutlineOf(path, line);
        c.Fill(o, outline);
        c.Fill(path, paint);
    }
    void Part(const Path& path, RGBA colour, RGBA outline) const { Part(path, Solid(colour), outline); }
};

// Elbow position for a two-bone arm reaching from shoulder s to hand h (units), bending outwards.
V2 Elbow(V2 s, V2 h, float a, float b, float side) {
    V2 d = h - s;
    float dist = std::min(Length(d), a + b - 0.001f);
    dist = std::max(dist, std::fabs(a - b) + 0.001f);
    float cosA = (a * a + dist * dist - b * b) / (2 * a * dist);
    float ang = std::acos(std::max(-1.0f, std::min(1.0f, cosA)));
    V2 dir = Normalized(d);
    // bend so the elbow points away from the body and downwards: an arm reaching out to the side
    // drops its elbow rather than lifting it
    V2 e1 = s + Rotate(dir, ang) * a, e2 = s + Rotate(dir, -ang) * a;
    float score1 = e1.x * side + e1.y, score2 = e2.x * side + e2.y;
    return score1 > score2 ? e1 : e2;
}

// Width of a limb along its bone: radii at t = 0, 0.25, 0.5, 0.75 and 1 on the outer side (away
// from the body's middle) and on the inner side.
struct Profile {
    float outer[5], inner[5];
    Profile Grown(float by) const {
        Profile p = *this;
        for (int i = 0; i < 5; ++i) {
            p.outer[i] += by;
            p.inner[i] += by;
        }
        return p;
    }
};

float ProfileAt(const float (&r)[5], float t) {
    t = std::max(0.0f, std::min(1.0f, t)) * 4;
    int i = std::min(3, static_cast<int>(t));
    float u = t - i;
    u = u * u * (3 - 2 * u);  // smooth between the stations, so the taper has no corners
    return r[i] + (r[i + 1] - r[i]) * u;
}

// Unit vector across the bone a->b that points away from the body's middle (side -1 or 1).
V2 OuterNormal(V2 a, V2 b, float side) {
    V2 d = Normalized(b - a);
    V2 n{-d.y, d.x};
    if (n.x * side < 0 || (std::fabs(n.x) < 1e-4f && n.y > 0)) n = n * -1.0f;
    return n;
}

// A tapered limb from a to b (figure units, drop already applied) between t0 and t1 of the
// profile: smooth sides with round ends, so a thigh narrows to the knee and a calf swells below it.
// endRound below 1 flattens the end at b, and the start too when the piece starts past a (a
// sleeve's opening, a bracer).
Path Limb(const Fig& f, V2 a, V2 b, const Profile& pr, float side, float t0 = 0, float t1 = 1, float endRound = 1) {
    V2 d = Normalized(b - a);
    V2 n = OuterNormal(a, b, side);
    float len = Length(b - a);
    const int N = 10;
    std::vector<V2> pts;
    auto along = [&](float t) { return a + d * (len * t); };
    for (int i = 0; i <= N; ++i) {
        float t = t0 + (t1 - t0) * i / N;
        pts.push_back(along(t) + n * ProfileAt(pr.outer, t));
    }
    // round end at b: half a circle from the outer to the inner side
    float ro = ProfileAt(pr.outer, t1), ri = ProfileAt(pr.inner, t1);
    V2 cb = along(t1) + n * ((ro - ri) * 0.5f);
    float rb = (ro + ri) * 0.5f;
    for (int k = 1; k < 8; ++k) {
        float ang = PI * k / 8;
        pts.push_back(cb + n * (std::cos(ang) * rb) + d * (std::sin(ang) * rb * endRound));
    }
    for (int i = N; i >= 0; --i) {
        float t = t0 + (t1 - t0) * i / N;
        pts.push_back(along(t) - n * ProfileAt(pr.inner, t));
    }
    ro = ProfileAt(pr.outer, t0);
    ri = ProfileAt(pr.inner, t0);
    V2 ca = along(t0) + n * ((ro - ri) * 0.5f);
    float ra = (ro + ri) * 0.5f;
    for (int k = 1; k < 8; ++k) {
        float ang = PI * k / 8;
        pts.push_back(ca - n * (std::cos(ang) * ra) - d * (std::sin(ang) * ra * (t0 > 0 ? endRound : 1.0f)));
    }
    return f.Poly(pts, false);
}

// Light from the upper left across a limb: a rounded look instead of a flat tube.
Paint AcrossLight(const Fig& f, V2 a, V2 b, float radius, RGBA colour) {
    V2 pa = f.P(a), pb = f.P(b);
    V2 d = Normalized(pb - pa);
    V2 n{-d.y, d.x};
    if (n.x > 0 || (n.x == 0 && n.y > 0)) n = n * -1.0f;
    V2 m = Lerp(pa, pb, 0.5f);
    float r = radius * f.U;
    return Linear3(m + n * r, m - n * r, Shade(colour, 1.14f), colour, Shade(colour, 0.74f), 0.38f);
}

// A two-bone limb (thigh and shin, upper arm and forearm): a bent one draws its parts one after the
// other, the second over the first, each lit across; a straight one is one shape lit as a whole.
void DrawTwoBoneLimb(const Fig& f, V2 a, V2 joint, V2 b, const Profile& first, const Profile& second, float side,
                     bool bent, const float light[3], RGBA colour, RGBA line) {
    Path firstPath = Limb(f, a, joint, first, side), secondPath = Limb(f, joint, b, second, side);
    if (bent) {
        f.Part(firstPath, AcrossLight(f, a, joint, light[0], colour), line);
        f.Part(secondPath, AcrossLight(f, joint, b, light[1], colour), line);
    } else {
        Path whole = firstPath;
        whole.Append(secondPath);
        f.Part(whole, AcrossLight(f, a, b, light[2], colour), line);
    }
}

// Bend at a joint in degrees: 0 for a straight limb.
float BendDegrees(V2 a, V2 j, V2 b) {
    V2 u = Normalized(j - a), v = Normalized(b - j);
    float c = std::max(-1.0f, std::min(1.0f, u.x * v.x + u.y * v.y));
    return std::acos(c) * 180.0f / PI;
}

// Across a hand going along d: towards the thumb, which lies on the side towards the body's middle,
// or on top when the forearm is level.
V2 HandAcross(V2 d, float side) {
    V2 t{-d.y, d.x};
    return t.x * -side + t.y * -0.6f < 0 ? t * -1.0f : t;
}

// A hand that holds the other's bends at the wrist towards it, so the two hands cross between the
// figures instead of lying one on the other.
V2 HoldingDirection(V2 forearm, float side) { return Normalized(Normalized(forearm) + V2{side * 0.75f, 0}); }

// A hand that holds the hand of the figure beside it (see Grip), in the frame of DrawHand: along the
// hand from the wrist, across it towards the thumb. The joined palms meet near 0.09 along, where
// HoldHand put the hand.
void DrawHoldingHand(const Fig& f, V2 wrist, V2 d, V2 t, Grip grip, float size, const Paint& fill, RGBA line) {
    auto L = [&](float along, float across) { return wrist + d * (along * size) + t * (across * size); };
    auto capsule = [&](V2 from, V2 to, float r0, float r1) { return f.Stroke({L(from.x, from.y), L(to.x, to.y)}, {r0 * size, r1 * size}, false); };
    auto smooth = [&](const std::vector<V2>& loc) {
        std::vector<V2> pts;
        for (V2 p : loc) pts.push_back(L(p.x, p.y));
        return f.Smooth(pts, false);
    };
    if (grip == GRIP_HOLD) {
        // the palm turned to the other's palm, the fingers reaching past it (they curl round its far
        // edge, where the other figure draws their tips)
        f.Part(smooth({{-0.01f, -0.05f}, {0.07f, -0.066f}, {0.16f, -0.064f}, {0.215f, -0.048f}, {0.235f, -0.01f}, {0.228f, 0.03f},
                       {0.19f, 0.056f}, {0.1f, 0.062f}, {-0.01f, 0.046f}}),
               fill, line);
    } else {
        // the back of the hand with its knuckles; the fingers bend away round the other hand, so they
        // show short, and the thumb goes round behind it
        Path hand = smooth({{-0.01f, -0.05f}, {0.06f, -0.068f}, {0.14f, -0.07f}, {0.2f, -0.062f}, {0.232f, -0.032f}, {0.238f, 0.008f},
                            {0.222f, 0.044f}, {0.17f, 0.066f}, {0.09f, 0.068f}, {-0.01f, 0.047f}});
        hand.Append(capsule({0.03f, 0.045f}, {0.085f, 0.072f}, 0.026f, 0.022f));
        f.Part(hand, fill, line);
        for (float y : {-0.022f, 0.018f}) f.c.Fill(capsule({0.17f, y}, {0.226f, y + 0.002f}, 0.005f, 0.005f), WithAlpha(line, 0.75f));
    }
}

// Over the back of a hand in GRIP_HOLD_OVER: the fingertips of the other figure's hand come round
// its edge. The other hand reaches from the far side, so its fingers run along this one's direction
// turned about the upright.
void DrawPartnerFingers(const Fig& f, CharId partner, V2 wrist, V2 dir, float side, float size) {
    HandLook other = HandLookOf(partner);
    V2 d = HoldingDirection(dir, side), t = HandAcross(d, side);
    auto L = [&](float along, float across) { return wrist + d * (along * size) + t * (across * size); };
    V2 theirs{-d.x, d.y};
    float la = theirs.x * d.x + theirs.y * d.y, lc = theirs.x * t.x + theirs.y * t.y;
    float edge = lc < 0 ? -1.0f : 1.0f;
    float reach = std::min(0.15f, 0.068f / std::max(0.2f, std::fabs(lc)));
    float centre = 0.09f + la * reach;
    V2 back = Normalized(V2{-la, -lc}) * 0.06f;  // a curled fingertip lies back along the hand it holds
    Paint fill = Linear(f.P(L(0.09f, -0.07f)), f.P(L(0.09f, 0.07f)), Shade(other.skin, 1.06f), Shade(other.skin, 0.9f));
    // the tips lie side by side as one band with creases between them, a thinner outline round it:
    // at a figure's size each is a few pixels across
    Path band;
    V2 tips[3];
    for (int i = 0; i < 3; ++i) {
        tips[i] = {centre + (i - 1.0f) * 0.05f, edge * 0.086f};
        float k = i == 2 ? 0.8f : 1.0f;
        band.Append(f.Stroke({L(tips[i].x, tips[i].y), L(tips[i].x + back.x * k, tips[i].y + back.y * k)}, {0.028f * k * size, 0.026f * k * size}, false));
    }
    Path rim;
    rim.AddOutlineOf(band, f.line * 0.6f);
    f.c.Fill(rim, other.line);
    f.c.Fill(band, fill);
    for (int i = 0; i < 2; ++i) {
        V2 m = Lerp(tips[i], tips[i + 1], 0.5f);
        f.c.Fill(f.Stroke({L(m.x, m.y), L(m.x + back.x * 0.7f, m.y + back.y * 0.7f)}, {0.004f * size, 0.003f * size}, false),
                 WithAlpha(other.line, 0.6f));
    }
}

// Draws a hand from the wrist along dir, its thumb as HandAcross says. A relaxed hand seen from behind
// shows its back, so its thumb lies on the outer side.
void DrawHand(const Fig& f, V2 wrist, V2 dir, float side, Grip grip, float size, RGBA skin, RGBA line, bool fromBehind) {
    V2 d = Normalized(dir), t = HandAcross(d, side);
    auto L = [&](float along, float across) { return wrist + d * (along * size) + t * (across * size); };
    auto smooth = [&](const std::vector<V2>& loc) {
        std::vector<V2> pts;
        for (size_t i = 0; i < loc.size(); i += 1) pts.push_back(L(loc[i].x, loc[i].y));
        return f.Smooth(pts, false);
    };
    auto capsule = [&](V2 from, V2 to, float r0, float r1) { return f.Stroke({L(from.x, from.y), L(to.x, to.y)}, {r0 * size, r1 * size}, false); };
    Paint fill = Linear(f.P(L(0, -0.07f)), f.P(L(0.05f, 0.07f)), Shade(skin, 1.06f), Shade(skin, 0.9f));
    RGBA crease = WithAlpha(line, 0.75f);
    if (grip == GRIP_HOLD || grip == GRIP_HOLD_OVER) {
        V2 bent = HoldingDirection(d, side);
        DrawHoldingHand(f, wrist, bent, HandAcross(bent, side), grip, size, fill, line);
        return;
    }
    if (grip == GRIP_PLANT) {
        // flat on the ground, seen from a little above: the back of the hand foreshortened under
        // the wrist, the fingers pointing away from the body, the thumb towards the viewer
        V2 heel = wrist + d * (0.04f * size);
        auto G = [&](float along, float across) { return heel + V2{side * along * size, across * size * 0.62f}; };
        auto flat = [&](const std::vector<V2>& loc) {
            std::vector<V2> pts;
            for (V2 p : loc) pts.push_back(G(p.x, p.y));
            return f.Smooth(pts, false);
        };
        V2 shade = G(0.12f, 0.09f);
        f.c.Fill(f.Ell(shade, 0.19f * size, 0.05f * size, false), RadialE(f.P(shade), 0.19f * size * f.U, 0.05f * size * f.U,
                                                                       WithAlpha(INK, 0.35f), WithAlpha(INK, 0)));
        Path hand = flat({{-0.05f, -0.06f}, {0.04f, -0.08f}, {0.13f, -0.078f}, {0.155f, 0.0f}, {0.13f, 0.078f}, {0.04f, 0.08f},
                          {-0.05f, 0.06f}});
        const float across[4] = {-0.058f, -0.02f, 0.02f, 0.058f}, length[4] = {0.095f, 0.115f, 0.11f, 0.09f};
        for (int i = 0; i < 4; ++i) {
            V2 a = G(0.12f, across[i]), b = G(0.12f + length[i], across[i] * 1.3f);
            hand.Append(f.Stroke({a, b}, {0.025f * size, 0.021f * size}, false));
        }
        hand.Append(f.Stroke({G(0.01f, 0.07f), G(0.08f, 0.18f)}, {0.029f * size, 0.023f * size}, false));
        // a bare hand lying flat shows no pale lit edge: it takes the face's warmer tone, or it reads as a glove
        bool bare = skin.r == SKIN.r && skin.g == SKIN.g && skin.b == SKIN.b;
        Paint flatFill = bare ? Linear(f.P(G(0, 0)), f.P(G(0.25f, 0)), Mix(SKIN, SKIN_SHADE, 0.35f), Mix(SKIN, SKIN_SHADE, 0.6f)) : fill;
        f.Part(hand, flatFill, line);
        for (int i = 0; i < 3; ++i) {
            float y = (across[i] + across[i + 1]) * 0.5f;
            f.c.Fill(f.Stroke({G(0.14f, y * 1.1f), G(0.2f, y * 1.25f)}, {0.005f * size, 0.005f * size}, false), crease);
        }
        return;
    }
    if (grip == GRIP_POINT) {
        // the fist with the index finger straight on from the knuckles, on the thumb's side; the
        // thumb lies along the curled fingers under it
        Path hand = smooth({{-0.01f, -0.055f}, {0.05f, -0.076f}, {0.125f, -0.076f}, {0.168f, -0.05f}, {0.176f, 0.0f},
                            {0.17f, 0.04f}, {0.13f, 0.062f}, {0.05f, 0.066f}, {-0.01f, 0.05f}});
        hand.Append(capsule({0.12f, 0.036f}, {0.335f, 0.03f}, 0.024f, 0.019f));
        f.Part(hand, fill, line);
        for (float y : {-0.042f, -0.014f})
            f.c.Fill(capsule({0.112f, y}, {0.168f, y + 0.004f}, 0.006f, 0.005f), crease);
        f.c.Fill(capsule({0.2f, 0.012f}, {0.205f, 0.012f}, 0.004f, 0.004f), crease);  // the finger's first joint
        f.Part(capsule({0.04f, 0.062f}, {0.125f, 0.01f}, 0.028f, 0.024f), Shade(skin, 1.04f), line);
        return;
    }
    if (grip == GRIP_FIST) {
        Path fist = smooth({{-0.01f, -0.055f}, {0.05f, -0.078f}, {0.13f, -0.08f}, {0.178f, -0.055f}, {0.19f, 0.0f},
                            {0.178f, 0.05f}, {0.13f, 0.075f}, {0.05f, 0.07f}, {-0.01f, 0.05f}});
        f.Part(fist, fill, line);
        // the curled fingers and the thumb laid over them
        for (float y : {-0.04f, -0.012f, 0.016f})
            f.c.Fill(capsule({0.118f, y}, {0.182f, y + 0.004f}, 0.006f, 0.005f), crease);
        f.Part(capsule({0.045f, 0.07f}, {0.135f, 0.028f}, 0.03f, 0.026f), Shade(skin, 1.04f), line);
    } else if (grip == GRIP_OPEN) {
        Path hand = smooth({{-0.01f, -0.05f}, {0.06f, -0.066f}, {0.13f, -0.064f}, {0.15f, 0.0f}, {0.13f, 0.062f},
                            {0.06f, 0.06f}, {-0.01f, 0.046f}});
        const float across[4] = {-0.05f, -0.017f, 0.016f, 0.047f}, spread[4] = {-0.2f, -0.07f, 0.06f, 0.18f};
        const float length[4] = {0.105f, 0.125f, 0.12f, 0.1f};
        V2 tips[4];
        for (int i = 0; i < 4; ++i) {
            V2 base{0.115f, across[i]};
            tips[i] = base + V2{std::cos(spread[i]), std::sin(spread[i])} * length[i];
            hand.Append(capsule(base, tips[i], 0.023f, 0.02f));
        }
        V2 thumbTip = V2{0.04f, 0.05f} + V2{std::cos(0.95f), std::sin(0.95f)} * 0.1f;
        hand.Append(capsule({0.035f, 0.045f}, thumbTip, 0.028f, 0.023f));
        f.Part(hand, fill, line);
        for (int i = 0; i < 3; ++i) {
            V2 a = Lerp(V2{0.125f, (across[i] + across[i + 1]) * 0.5f}, Lerp(tips[i], tips[i + 1], 0.5f), 0.25f);
            V2 b = Lerp(tips[i], tips[i + 1], 0.5f) - V2{0.012f, 0};
            f.c.Fill(capsule(a, b, 0.005f, 0.006f), crease);
        }
    } else if (grip == GRIP_PALM) {
        // held out palm up: the palm seen edge-on with its light inside showing, the fingers
        // straight and a little fanned, the thumb raised apart
        Path hand = smooth({{-0.01f, -0.05f}, {0.07f, -0.064f}, {0.14f, -0.062f}, {0.16f, 0.0f}, {0.14f, 0.05f},
                            {0.07f, 0.056f}, {-0.01f, 0.045f}});
        const float across[4] = {-0.045f, -0.02f, 0.004f, 0.026f}, length[4] = {0.13f, 0.15f, 0.145f, 0.12f};
        for (int i = 0; i < 4; ++i)
            hand.Append(capsule({0.13f, across[i]}, {0.13f + length[i], across[i] - 0.012f * (i - 1.5f)}, 0.022f, 0.018f));
        hand.Append(capsule({0.04f, 0.04f}, {0.12f, 0.105f}, 0.028f, 0.022f));
        f.Part(hand, fill, line);
        f.c.Fill(smooth({{0.02f, 0.0f}, {0.08f, -0.03f}, {0.14f, -0.02f}, {0.14f, 0.025f}, {0.07f, 0.035f}}),
                 WithAlpha(Shade(skin, 1.1f), 0.8f));
        for (int i = 0; i < 3; ++i) {
            float y = (across[i] + across[i + 1]) * 0.5f;
            f.c.Fill(capsule({0.17f, y}, {0.25f, y - 0.01f * (i - 1)}, 0.004f, 0.004f), crease);
        }
    } else {
        // relaxed: fingers together, slightly curled, the thumb apart
        if (fromBehind) t = t * -1.0f;
        Path hand = smooth({{-0.01f, -0.05f}, {0.07f, -0.068f}, {0.15f, -0.064f}, {0.215f, -0.05f}, {0.25f, -0.02f},
                            {0.252f, 0.012f}, {0.225f, 0.042f}, {0.16f, 0.058f}, {0.08f, 0.056f}, {-0.01f, 0.045f}});
        hand.Append(capsule({0.04f, 0.045f}, {0.135f, 0.085f}, 0.03f, 0.024f));
        f.Part(hand, fill, line);
        for (float y : {-0.03f, -0.002f, 0.025f}) f.c.Fill(capsule({0.16f, y}, {0.235f, y + 0.004f}, 0.005f, 0.005f), crease);
    }
}

bool IsStick(Item item) {
    return item == ITEM_WOODSWORD || item == ITEM_SWORD || item == ITEM_GLOWSWORD || item == ITEM_STAFF || item == ITEM_OAR;
}
bool IsBlade(Item item) { return item == ITEM_WOODSWORD || item == ITEM_SWORD || item == ITEM_GLOWSWORD; }
// Direction of a held item in figure units (degrees clockwise from straight up).
V2 ItemDirection(float angleDeg) {
    float a = angleDeg * PI / 180.0f;
    return {std::sin(a), -std::cos(a)};
}
// A blade is held by its grip: the fist sits this far below the guard.
const float GRIP_OFFSET = 0.12f;
// Where a held item is drawn from: a blade from its guard, anything else from the hand.
V2 HeldItemAt(const Arm& a, float drop) {
    V2 hand = a.hand + V2{0, drop};
    return IsBlade(a.item) ? hand + ItemDirection(a.itemAngle) * GRIP_OFFSET : hand;
}
// From behind, a hand above the shoulders holds its prop up in view, and a hand hanging at the side
// holds it beside the body; a hand before the body holds it there, and the body hides it where they
// overlap.
bool HeldBehindBody(const Pose& pose, const Arm& a, float shoulder) {
    return pose.back && a.item != ITEM_NONE && a.hand.y >= -4.45f && std::fabs(a.hand.x) < shoulder + 0.06f;
}

void DrawItem(const Fig& f, Item item, V2 hand, float angleDeg) {
    if (item == ITEM_NONE) return;
    float a = angleDeg * PI / 180.0f * (f.mirror ? -1.0f : 1.0f);
    V2 h = f.P(hand);
    V2 dir = Rotate({0, -1}, a + f.lean);
    V2 nrm{-dir.y, dir.x};
    float U = f.U;
    auto at = [&](float along, float across) { return h + dir * (along * U) + nrm * (across * U); };
    auto quad = [&](float a0, float a1, float w0, float w1) {
        Path p;
        p.AddPolygon({at(a0, -w0), at(a1, -w1), at(a1, w1), at(a0, w0)});
        return p;
    };
    RGBA dark = INK;
    switch (item) {
        case ITEM_WOODSWORD: {
            f.Part(quad(-0.35f, 0.02f, 0.05f, 0.05f), Hex(0x6b4a2e), dark);
            f.Part(quad(0.02f, 0.1f, 0.18f, 0.18f), Hex(0x8a6238), dark);
            Path blade = quad(0.1f, 1.75f, 0.075f, 0.06f);
            blade.AddCircle(at(1.75f, 0), 0.06f * U);
            f.Part(blade, Linear(at(0, -0.08f), at(0, 0.08f), Hex(0xe3c08a), Hex(0xb68a55)), Shade(Hex(0x6b4a2e), 0.8f));
            break;
        }
        case ITEM_SWORD:
        case ITEM_GLOWSWORD: {
            if (item == ITEM_GLOWSWORD) {
                Path glow;
                glow.AddStroke({at(0.2f, 0), at(2.2f, 0)}, 0.45f * U);
                f.c.Fill(glow, Linear(at(0.2f, 0), at(2.4f, 0), Hex(0x9fe8ff, 0.55f), Hex(0xffffff, 0.2f)), BLEND_ADD);
            }
            f.Part(quad(-0.32f, 0.02f, 0.05f, 0.05f), Hex(0x4a2f25), dark);
            f.Part(quad(0.02f, 0.1f, 0.25f, 0.25f), Linear(at(0, -0.25f), at(0, 0.25f), Hex(0xf6d27a), Hex(0xb4822e)), dark);
            Path blade;
            blade.AddPolygon({at(0.1f, -0.075f), at(1.95f, -0.065f), at(2.2f, 0), at(1.95f, 0.065f), at(0.1f, 0.075f)});
            RGBA edge = item == ITEM_GLOWSWORD ? Hex(0xe9fbff) : Hex(0xf1f4fa);
            f.Part(blade, Linear(at(0, -0.08f), at(0, 0.08f), edge, Hex(0x8d97ad)), Hex(0x3b4054));
            Path fuller = quad(0.2f, 1.7f, 0.012f, 0.012f);
            f.c.Fill(fuller, Hex(0x6c7489, 0.7f));
            if (item == ITEM_GLOWSWORD) {
                Path core = quad(0.15f, 2.1f, 0.04f, 0.02f);
                f.c.Fill(core, Hex(0xc8f6ff, 0.9f), BLEND_ADD);
            }
            break;
        }
        case ITEM_STAFF: {
            f.Part(quad(-1.7f, 1.75f, 0.05f, 0.055f), Linear(at(0, -0.06f), at(0, 0.06f), Hex(0xa77a4c), Hex(0x6a4526)), dark);
            Path claw;
            claw.AddStroke({at(1.7f, -0.05f), at(1.95f, -0.17f), at(2.12f, -0.08f)}, 0.03f * U);
            claw.AddStroke({at(1.7f, 0.05f), at(1.95f, 0.17f), at(2.12f, 0.08f)}, 0.03f * U);
            f.Part(claw, Hex(0x8a6238), dark);
            Path orbGlow;
            orbGlow.AddCircle(at(2.0f, 0), 0.45f * U);
            f.c.Fill(orbGlow, GlowPaint(at(2.0f, 0), 0.45f * U, Hex(0xffb0d8, 0.5f), Hex(0xff80c0)), BLEND_ADD);
            Path orb;
            orb.AddCircle(at(2.0f, 0), 0.13f * U);
            f.Part(orb, Radial(at(2.05f, -0.04f), 0.16f * U, Hex(0xffe8f6), Hex(0xd2508e)), Hex(0x6b2a4e));
            break;
        }
        case ITEM_LANTERN: {
            Path handle;
            handle.AddStroke({h + V2{-0.08f * U, 0}, h + V2{0, -0.1f * U}, h + V2{0.08f * U, 0}}, 0.02f * U);
            f.c.Fill(handle, INK);
            V2 body = h + V2{0, 0.32f * U};
            Path glow;
            glow.AddCircle(body, 1.6f * U);
            f.c.Fill(glow, GlowPaint(body, 1.6f * U, Hex(0xffd27a, 0.55f), Hex(0xffa040)), BLEND_ADD);
            Path frame;
            frame.AddRoundRect(body.x - 0.14f * U, body.y - 0.22f * U, 0.28f * U, 0.42f * U, 0.05f * U);
            f.Part(frame, Hex(0x5c4630), dark);
            Path window;
            window.AddRoundRect(body.x - 0.1f * U, body.y - 0.16f * U, 0.2f * U, 0.3f * U, 0.03f * U);
            f.c.Fill(window, Radial(body, 0.2f * U, Hex(0xfff6c8), Hex(0xffa83a)));
            break;
        }
        case ITEM_BOOK: {
            Path book;
            V2 b = h + V2{0, 0.05f * U};
            book.AddPolygon({b + V2{-0.42f * U, -0.18f * U}, b + V2{0, -0.12f * U}, b + V2{0.42f * U, -0.18f * U},
                             b + V2{0.42f * U, 0.28f * U}, b + V2{0, 0.34f * U}, b + V2{-0.42f * U, 0.28f * U}});
            f.Part(book, Linear(b, b + V2{0, 0.3f * U}, Hex(0xfaf2dc), Hex(0xd9c9a6)), Hex(0x6b4a2e));
            Path spine;
            spine.AddCapsule(b + V2{0, -0.12f * U}, b + V2{0, 0.34f * U}, 0.012f * U);
            f.c.Fill(spine, Hex(0x8a6a4a));
            for (int i = 0; i < 4; ++i) {
                Path ln;
                float y = -0.04f + i * 0.08f;
                ln.AddCapsule(b + V2{-0.34f * U, y * U}, b + V2{-0.07f * U, (y + 0.02f) * U}, 0.01f * U);
                ln.AddCapsule(b + V2{0.07f * U, (y + 0.02f) * U}, b + V2{0.34f * U, y * U}, 0.01f * U);
                f.c.Fill(ln, Hex(0x9a8a7a, 0.7f));
            }
            break;
        }
        case ITEM_CUP:
        case ITEM_CUP_COOL: {
            // a blue-glazed clay cup, a little wider at the rim, the tea showing inside; the hand
            // that holds it is drawn round it after (DrawCupHand)
            Path cup;
            cup.AddPolygon({h + V2{-0.105f * U, -0.17f * U}, h + V2{0.105f * U, -0.17f * U}, h + V2{0.088f * U, 0.03f * U},
                            h + V2{0.06f * U, 0.05f * U}, h + V2{-0.06f * U, 0.05f * U}, h + V2{-0.088f * U, 0.03f * U}});
            f.Part(cup, Linear(h + V2{-0.1f * U, 0}, h + V2{0.1f * U, 0}, Hex(0x7fa6c8), Hex(0x3e5f86)), Hex(0x1e2e44));
            Path rim, tea;
            rim.AddEllipse(h + V2{0, -0.17f * U}, 0.105f * U, 0.032f * U);
            tea.AddEllipse(h + V2{0, -0.165f * U}, 0.085f * U, 0.022f * U);
            f.Part(rim, Hex(0xe8eef4), Hex(0x1e2e44));
            f.c.Fill(tea, Hex(0x8a5a2a));
            Path sheen;
            sheen.AddCapsule(h + V2{-0.07f * U, -0.12f * U}, h + V2{-0.06f * U, 0.0f}, 0.012f * U);
            f.c.Fill(sheen, Hex(0xffffff, 0.35f));
            if (item == ITEM_CUP_COOL) break;
            Path steam;
            steam.AddStroke({h + V2{0, -0.25f * U}, h + V2{0.05f * U, -0.38f * U}, h + V2{-0.03f * U, -0.5f * U}}, 0.02f * U);
            f.c.Fill(steam, Hex(0xffffff, 0.35f));
            break;
        }
        case ITEM_MAP: {
            Path map;
            V2 b = h + V2{0.1f * U, -0.05f * U};
            map.AddPolygon({b + V2{-0.35f * U, -0.3f * U}, b + V2{0.35f * U, -0.25f * U}, b + V2{0.33f * U, 0.22f * U},
                            b + V2{-0.36f * U, 0.18f * U}});
            f.Part(map, Hex(0xf3e2b8), Hex(0x7b5a36));
            Path route;
            route.AddStroke({b + V2{-0.25f * U, 0.1f * U}, b + V2{-0.05f * U, -0.05f * U}, b + V2{0.12f * U, 0.05f * U},
                             b + V2{0.22f * U, -0.15f * U}},
                            0.015f * U);
            f.c.Fill(route, Hex(0xc0504a));
            break;
        }
        case ITEM_SWEET: {
            // a small round tart held in the fingers: a crimped golden shell, a swirl of cream on
            // top and a red berry
            auto at2 = [&](float x, float y) { return h + V2{x * U, y * U}; };
            Path shell;
            shell.AddPolygon({at2(-0.17f, -0.15f), at2(0.17f, -0.15f), at2(0.125f, -0.02f), at2(-0.125f, -0.02f)});
            f.Part(shell, Linear(at2(0, -0.15f), at2(0, -0.02f), Hex(0xe6b060), Hex(0xa8682e)), Hex(0x6b3e1e));
            for (int i = 0; i < 7; ++i) {  // the fluted side of the shell
                float t = (i + 0.5f) / 7.0f;
                Path rib;
                rib.AddCapsule(at2(-0.155f + 0.31f * t, -0.135f), at2(-0.115f + 0.23f * t, -0.035f), 0.006f * U);
                f.c.Fill(rib, Hex(0x8a5226, 0.6f));
            }
            Path crust;
            crust.AddStroke({at2(-0.175f, -0.15f), at2(0, -0.16f), at2(0.175f, -0.15f)}, 0.02f * U);
            f.Part(crust, Hex(0xf0c27a), Hex(0x6b3e1e));
            Path cream;
            cream.AddEllipse(at2(0, -0.185f), 0.15f * U, 0.05f * U);
            cream.AddEllipse(at2(0.005f, -0.235f), 0.105f * U, 0.045f * U);
            cream.AddEllipse(at2(0.01f, -0.275f), 0.06f * U, 0.035f * U);
            f.Part(cream, Linear(at2(0, -0.31f), at2(0, -0.16f), Hex(0xfffaf2), Hex(0xf0dcc8)), Hex(0xb89478));
            for (float y : {-0.205f, -0.255f}) {  // the turns of the swirl
                Path turn;
                turn.AddStroke({at2(-0.09f + (y + 0.2f), y + 0.012f), at2(0.0f, y + 0.02f), at2(0.08f + (y + 0.2f) * 0.5f, y + 0.008f)}, 0.007f * U);
                f.c.Fill(turn, Hex(0xc8a890, 0.7f));
            }
            Path berry, leaf;
            berry.AddCircle(at2(0.015f, -0.315f), 0.045f * U);
            f.Part(berry, Radial(at2(0.0f, -0.33f), 0.055f * U, Hex(0xff6a6a), Hex(0xc01e30)), Hex(0x6a1018));
            leaf.AddStroke({at2(0.005f, -0.355f), at2(0.04f, -0.375f)}, 0.012f * U);
            f.c.Fill(leaf, Hex(0x4a9a3a));
            Path glint;
            glint.AddCircle(at2(0.0f, -0.33f), 0.012f * U);
            f.c.Fill(glint, Hex(0xffffff, 0.8f));
            break;
        }
        case ITEM_EMBLEM: {
            float r = 0.2f * U;
            // the emblem sits on the fingers, so the hand that holds it still shows below it; its
            // glow is drawn behind the arm (DrawItemGlow), so a gloved hand stays its glove
            V2 e = h + V2{0, -r - 0.07f * U};
            Path disc;
            disc.AddCircle(e, r);
            f.Part(disc, Radial(e - V2{r * 0.3f, r * 0.3f}, r * 1.3f, Hex(0xfff3b8), Hex(0xc88a2a)), Hex(0x6b4a1e));
            Path gem;
            gem.AddPolygon({e + V2{0, -r * 0.55f}, e + V2{r * 0.45f, 0}, e + V2{0, r * 0.55f}, e + V2{-r * 0.45f, 0}});
            f.c.Fill(gem, Hex(0x3fb8c8));
            break;
        }
        case ITEM_CHARM: {
            // a round charm of golden-yellow cloth, a running stitch round its edge and a diamond
            // stitched in red thread in the middle; it lies on an open hand, or peeks out of a fist
            // that holds it (drawn before the fist)
            float r = 0.15f * U;
            V2 e = h + V2{0, -r * 0.45f};
            Path cloth;
            cloth.AddEllipse(e, r, r * 0.96f);
            f.Part(cloth, Linear(e - V2{r * 0.7f, r * 0.8f}, e + V2{r * 0.6f, r * 0.9f}, Hex(0xffcc3a), Hex(0xd89200)), Hex(0x7a4e08));
            Path puff;  // the stuffing lifts the middle of the cloth a little
            puff.AddEllipse(e - V2{r * 0.2f, r * 0.25f}, r * 0.5f, r * 0.4f);
            f.c.Fill(puff, RadialE(e - V2{r * 0.2f, r * 0.25f}, r * 0.5f, r * 0.4f, Hex(0xffe9a0, 0.5f), Hex(0xffe9a0, 0)));
            auto stitch = [&](V2 a, V2 b, float w, RGBA col) {
                Path st;
                st.AddCapsule(a, b, w);
                f.c.Fill(st, col);
            };
            for (int i = 0; i < 14; ++i) {  // the seam round the edge
                float a0 = 2 * PI * i / 14, a1 = a0 + 2 * PI / 28;
                stitch(e + V2{std::cos(a0), std::sin(a0)} * (r * 0.8f), e + V2{std::cos(a1), std::sin(a1)} * (r * 0.8f), 0.012f * U,
                       Hex(0x9a6410, 0.85f));
            }
            const V2 corner[4] = {{0, -0.56f}, {0.44f, 0}, {0, 0.56f}, {-0.44f, 0}};
            for (int k = 0; k < 4; ++k) {  // the red diamond, two stitches to a side
                V2 a = e + corner[k] * r, b = e + corner[(k + 1) % 4] * r;
                for (int j = 0; j < 2; ++j)
                    stitch(Lerp(a, b, 0.06f + j * 0.5f), Lerp(a, b, 0.44f + j * 0.5f), 0.016f * U, Hex(0xd0202e));
            }
            break;
        }
        case ITEM_BASKET: {
            V2 b = h + V2{0, 0.25f * U};
            Path handle;
            handle.AddStroke({b + V2{-0.28f * U, 0}, b + V2{0, -0.35f * U}, b + V2{0.28f * U, 0}}, 0.03f * U);
            f.c.Fill(handle, Hex(0x8a5a2e));
            Path basket;
            basket.AddPolygon({b + V2{-0.34f * U, -0.02f * U}, b + V2{0.34f * U, -0.02f * U}, b + V2{0.27f * U, 0.3f * U},
                               b + V2{-0.27f * U, 0.3f * U}});
            f.Part(basket, Linear(b, b + V2{0, 0.3f * U}, Hex(0xd9a560), Hex(0x9a6a34)), Hex(0x5a3a1e));
            Path cloth;
            cloth.AddEllipse(b + V2{0, -0.03f * U}, 0.3f * U, 0.06f * U);
            f.c.Fill(cloth, Hex(0xe06070));
            break;
        }
        case ITEM_OAR: {
            // the handle ends just behind the fist, so two oars pulled to the chest do not cross
            f.Part(quad(-0.14f, 1.3f, 0.035f, 0.035f), Hex(0x9a6a3a), dark);
            Path blade;
            blade.AddEllipse(at(1.55f, 0), 0.1f * U, 0.32f * U, a + f.lean);
            f.Part(blade, Hex(0xb07a44), dark);
            break;
        }
        case ITEM_OLDSWORD: {
            // the hilt sticks out behind the fist, the scabbard runs ahead of it
            RGBA brass = Hex(0xc8a050), brassDark = Hex(0x7a5a24);
            f.Part(quad(-0.42f, -0.1f, 0.05f, 0.05f), Hex(0x4a2f25), dark);
            f.Part(quad(-0.5f, -0.42f, 0.075f, 0.075f), Linear(at(0, -0.08f), at(0, 0.08f), brass, brassDark), dark);
            f.Part(quad(-0.1f, -0.03f, 0.22f, 0.22f), Linear(at(0, -0.22f), at(0, 0.22f), brass, brassDark), dark);
            Path sheath;
            sheath.AddPolygon({at(-0.03f, -0.095f), at(2.0f, -0.08f), at(2.12f, 0), at(2.0f, 0.08f), at(-0.03f, 0.095f)});
            f.Part(sheath, Linear(at(0, -0.1f), at(0, 0.1f), Hex(0x3e6a8e), Hex(0x1c3350)), Hex(0x0e1a2a));
            // waves carved along it
            for (float across : {-0.03f, 0.03f}) {
                std::vector<V2> wave;
                for (int i = 0; i <= 40; ++i) {
                    float along = 0.2f + 1.65f * i / 40.0f;
                    wave.push_back(at(along, across + 0.028f * std::sin(along * 14.0f + (across > 0 ? 1.6f : 0.0f))));
                }
                Path w;
                w.AddStroke(wave, 0.011f * U);
                f.c.Fill(w, Hex(0x9cc4dc, 0.75f));
            }
            f.Part(quad(-0.03f, 0.12f, 0.105f, 0.105f), Linear(at(0, -0.1f), at(0, 0.1f), brass, brassDark), dark);
            Path chape;
            chape.AddPolygon({at(1.9f, -0.085f), at(2.0f, -0.082f), at(2.14f, 0), at(2.0f, 0.082f), at(1.9f, 0.085f)});
            f.Part(chape, Linear(at(0, -0.1f), at(0, 0.1f), brass, brassDark), dark);
            break;
        }
        case ITEM_FLASK: {
            // the fist round the lower belly, the neck and the cork ahead along the angle (tipped up
            // to the lips, the angle points at them and the cork touches them 0.64 ahead of the fist)
            RGBA line = Hex(0x2a3a4a);
            Path body, neck, cork;
            body.AddCapsule(at(-0.04f, 0), at(0.26f, 0), 0.125f * U);
            neck.AddCapsule(at(0.36f, 0), at(0.52f, 0), 0.048f * U);
            cork.AddCapsule(at(0.52f, 0), at(0.58f, 0), 0.058f * U);
            f.Part(neck, Linear(at(0, -0.05f), at(0, 0.05f), Hex(0x8fb8d0), Hex(0x4f7890)), line);
            f.Part(body, Linear(at(0, -0.13f), at(0, 0.13f), Hex(0x9cc4da), Hex(0x4a7088)), line);
            Path sheen;  // the light down one side of its belly
            sheen.AddCapsule(at(-0.04f, -0.07f), at(0.26f, -0.07f), 0.022f * U);
            f.c.Fill(sheen, Hex(0xe8f6ff, 0.45f));
            f.Part(cork, Hex(0x7b5634), line);
            break;
        }
        default:
            break;
    }
}

// The glow of a held emblem, drawn before the arm that holds it: the light falls round the hand,
// and a gloved hand keeps the colour of its glove.
void DrawItemGlow(const Fig& f, Item item, V2 hand) {
    if (item != ITEM_EMBLEM) return;
    float r = 0.2f * f.U;
    V2 e = f.P(hand) + V2{0, -r - 0.07f * f.U};
    Path glow;
    glow.AddCircle(e, r * 6);
    f.c.Fill(glow, GlowPaint(e, r * 6, Hex(0xfff0b0, 0.7f), Hex(0xffd060)), BLEND_ADD);
}

// The hand round a held cup (figure units, the body's drop applied; dir along the forearm): the
// back of the hand at the side the arm comes from, the fingers across the front of the cup, the
// thumb up to the rim.
void DrawCupHand(const Fig& f, V2 hand, V2 dir, const HandLook& look) {
    const float U = f.U, k = look.size / 1.12f;
    V2 h = f.P(hand), pd = f.P(hand) - f.P(hand - dir);
    const float s = pd.x >= 0 ? 1.0f : -1.0f;  // the fingers reach on the way the forearm points
    auto at = [&](float x, float y) { return h + V2{s * x * U, y * U}; };
    Paint fill = Linear(at(-0.14f, -0.12f), at(0.02f, 0.02f), Shade(look.skin, 1.06f), Shade(look.skin, 0.9f));
    Path back;
    back.AddEllipse(at(-0.12f, -0.045f), 0.045f * U * k, 0.075f * U * k);
    Path fingers;
    const float rows[3] = {-0.075f, -0.035f, 0.005f}, reach[3] = {-0.01f, -0.015f, -0.035f};
    for (int i = 0; i < 3; ++i)
        fingers.AddStroke({at(-0.11f, rows[i]), at(reach[i], rows[i] + 0.006f)}, {0.02f * U * k, 0.017f * U * k});
    Path thumb;
    thumb.AddStroke({at(-0.115f, -0.1f), at(-0.09f, -0.175f)}, {0.022f * U * k, 0.018f * U * k});
    Path all = back;
    all.Append(fingers);
    all.Append(thumb);
    Path rim;
    rim.AddOutlineOf(all, f.line);
    f.c.Fill(rim, look.line);
    f.c.Fill(all, fill);
    for (int i = 0; i < 2; ++i) {  // the creases between the fingers
        Path crease;
        float y = (rows[i] + rows[i + 1]) * 0.5f;
        crease.AddCapsule(at(-0.06f, y), at(reach[i + 1] - 0.01f, y + 0.004f), 0.005f * U);
        f.c.Fill(crease, WithAlpha(look.line, 0.6f));
    }
    Path thumbLine;
    thumbLine.AddOutlineOf(thumb, f.line * 0.8f);
    f.c.Fill(thumbLine, WithAlpha(look.line, 0.7f));
    f.c.Fill(thumb, Shade(look.skin, 1.04f));
}

// A sword in its scabbard hanging from the belt (figure units): the scabbard from its mouth to the
// metal-capped tip, and above the mouth the hilt, the guard across it, the wrapped grip and the
// pommel. r0 and r1: the scabbard's half width at the mouth and the tip.
void DrawSheathedSword(const Fig& f, V2 mouth, V2 tip, float r0, float r1, const Paint& sheath, RGBA sheathLine, RGBA metal,
                       RGBA metalLine) {
    const V2 along = Normalized(tip - mouth), across{along.y, -along.x};
    f.Part(f.Stroke({mouth, tip}, {r0, r1}), sheath, sheathLine);
    f.Part(f.Stroke({tip - along * 0.14f, tip}, {r1 + 0.005f, r1 + 0.001f}), metal, metalLine);
    f.Part(f.Stroke({mouth + along * 0.02f, mouth + along * 0.1f}, {r0 + 0.008f, r0 + 0.008f}), metal, metalLine);  // the locket
    const V2 gripLow = mouth - along * 0.07f, gripTop = mouth - along * 0.36f;
    f.Part(f.Stroke({gripLow, gripTop}, {0.036f, 0.032f}), Hex(0x3a2418), INK);
    for (int i = 1; i < 5; ++i) {  // the wrap of the grip
        V2 m = Lerp(gripLow, gripTop, i / 5.0f);
        f.c.Fill(f.Stroke({m - across * 0.03f - along * 0.02f, m + across * 0.03f + along * 0.02f}, {0.006f, 0.006f}), Hex(0x6b4a34, 0.9f));
    }
    f.Part(f.Ell(gripTop - along * 0.045f, 0.05f, 0.05f), metal, metalLine);
    f.Part(f.Stroke({mouth - along * 0.035f - across * 0.17f, mouth - along * 0.035f + across * 0.17f}, {0.03f, 0.03f}), metal, metalLine);
}

// The instructor's long coat below the belt as it hangs when he stands: two skirts, parted in front.
void DrawCoatSkirts(const Fig& f, const Look& L) {
    f.Part(f.Poly({{-0.44f, -3.6f}, {0.44f, -3.6f}, {0.62f, -1.35f}, {0.1f, -1.3f}, {0.0f, -2.6f}, {-0.1f, -1.3f},
                   {-0.62f, -1.35f}}),
           f.Grad(Shade(L.top, 1.2f), L.topShade, {-0.4f, -3.5f}, {0.6f, -1.4f}), Shade(L.top, 0.45f));
    Path hemTrim = f.Stroke({{-0.62f, -1.37f}, {-0.1f, -1.32f}}, {0.025f, 0.025f});
    hemTrim.Append(f.Stroke({{0.1f, -1.32f}, {0.62f, -1.37f}}, {0.025f, 0.025f}));
    f.c.Fill(hemTrim, L.trim);
}

// メグ's long skirt as it hangs when she stands, its gold hem above the shoes; the same front and back.
void DrawLongSkirt(const Fig& f, const Look& L) {
    f.Part(f.Poly({{-0.3f, -3.62f}, {0.3f, -3.62f}, {0.62f, -0.75f}, {0.75f, -0.38f}, {0.3f, -0.32f}, {0, -0.36f},
                   {-0.3f, -0.32f}, {-0.75f, -0.38f}, {-0.62f, -0.75f}}),
           f.Grad(Shade(L.bottom, 1.3f), L.bottomShade, {-0.4f, -3.5f}, {0.6f, -0.4f}), Shade(L.bottom, 0.45f));
    Path hem = f.Stroke({{-0.74f, -0.45f}, {-0.3f, -0.4f}, {0, -0.44f}, {0.3f, -0.4f}, {0.74f, -0.45f}}, {0.03f, 0.03f, 0.03f, 0.03f, 0.03f});
    f.c.Fill(hem, L.trim);
}

// A long skirt or coat seen from behind, spread on the seat its wearer sits on: from the waist
// (waistTop, half width waist) out over the hips to the seat's edge (half width hem), in the cloth
// colour lit by lift at the top and falling to shade.
void DrawSpreadOnSeat(const Fig& f, float waistTop, float waist, float hip, float hem, float seat, RGBA cloth,
                      float lift, RGBA shade) {
    f.Part(f.Smooth({{-waist, waistTop}, {waist, waistTop}, {hip, -3.0f}, {hem, seat - 0.03f}, {0, seat + 0.04f},
                     {-hem, seat - 0.03f}, {-hip, -3.0f}}),
           f.Grad(Shade(cloth, lift), shade, {-0.4f, -3.5f}, {0.6f, seat}), Shade(cloth, 0.45f));
}

// The garment over the lap of a figure seen from the front that sits or kneels (figure units, the
// body's drop applied): it runs from the waist over the foreshortened thighs towards the knees.
// ネリサ's short skirt stops above the knees, メグ's long skirt falls on from the knees to hemY, the
// coat's skirts lie over the thighs, open in the middle, and hang down beside the knees.
void DrawLap(const Fig& f, CharId who, const Look& L, float waistY, float hipY, V2 kneeL, V2 kneeR, float hemY) {
    const V2 hipL{-0.2f, hipY}, hipR{0.2f, hipY};
    auto pleats = [&](V2 a0, V2 a1, V2 b0, V2 b1, int n, RGBA colour) {
        for (int i = 1; i < n; ++i) {
            float u = static_cast<float>(i) / n;
            f.c.Fill(f.Stroke({Lerp(a0, a1, u), Lerp(b0, b1, u)}, {0.01f, 0.012f}, false), colour);
        }
    };
    if (who == NERISA) {
        V2 hl = Lerp(hipL, kneeL, 0.72f), hr = Lerp(hipR, kneeR, 0.72f);
        float sag = std::max(std::max(hl.y, hr.y) + 0.1f, hipY + 0.1f);  // between raised knees it falls to the seat
        // the sides spread over the seat, the front stops short of the knees; knees drawn up before
        // the body lift the skirt into a tent from the knees to the ground at either side
        if (std::min(kneeL.y, kneeR.y) < hipY - 0.3f) {
            std::vector<V2> tent = {{-0.32f, waistY}, {0.32f, waistY}, {0.55f, hipY - 0.12f}, {0.68f, hipY + 0.14f},
                                    {0.3f, hipY + 0.2f}, {0, hipY + 0.16f}, {-0.3f, hipY + 0.2f}, {-0.68f, hipY + 0.14f},
                                    {-0.55f, hipY - 0.12f}};
            f.Part(f.Poly(tent, false), Linear(f.P({0, waistY}), f.P({0, hipY + 0.2f}), Shade(L.bottom, 1.3f), L.bottomShade),
                   Shade(L.bottom, 0.45f));
            pleats({-0.3f, waistY + 0.05f}, {0.3f, waistY + 0.05f}, {-0.6f, hipY + 0.14f}, {0.6f, hipY + 0.14f}, 6,
                   WithAlpha(Shade(L.bottom, 0.55f), 0.7f));
            return;
        }
        std::vector<V2> skirt = {{-0.32f, waistY}, {0.32f, waistY}, {0.55f, hipY - 0.08f}, {0.58f, hipY + 0.12f}, {hr.x + 0.22f, hr.y - 0.02f},
                                 hr + V2{0.1f, 0.1f},  hr + V2{-0.06f, 0.1f}, {(hl.x + hr.x) * 0.5f, sag},
                                 hl + V2{0.06f, 0.1f}, hl + V2{-0.1f, 0.1f}, {hl.x - 0.22f, hl.y - 0.02f}, {-0.58f, hipY + 0.12f}, {-0.55f, hipY - 0.08f}};
        f.Part(f.Poly(skirt, false), Linear(f.P({0, waistY}), f.P({0, sag}), Shade(L.bottom, 1.3f), L.bottomShade),
               Shade(L.bottom, 0.45f));
        // the hem's edge turns down over the thighs; the light on top of each thigh under the cloth,
        // and the pleats fanning to the hem
        f.c.Fill(f.Stroke({hl + V2{-0.2f, 0.0f}, hl + V2{-0.1f, 0.09f}, hl + V2{0.06f, 0.09f}, {(hl.x + hr.x) * 0.5f, sag - 0.01f},
                           hr + V2{-0.06f, 0.09f}, hr + V2{0.1f, 0.09f}, hr + V2{0.2f, 0.0f}},
                          {0.01f, 0.03f, 0.03f, 0.02f, 0.03f, 0.03f, 0.01f}, false),
                 WithAlpha(L.bottomShade, 0.8f));
        for (V2 h : {hl, hr})
            f.c.Fill(f.Ell(Lerp({h.x * 0.6f, hipY - 0.05f}, h, 0.45f), 0.14f, 0.12f, false), WithAlpha(Shade(L.bottom, 1.7f), 0.22f));
        pleats({-0.3f, waistY + 0.05f}, {0.3f, waistY + 0.05f}, hl + V2{-0.15f, 0.06f}, hr + V2{0.15f, 0.06f}, 5,
               WithAlpha(Shade(L.bottom, 0.55f), 0.7f));
    } else if (who == MEG) {
        // on one knee the skirt falls to the ground round the knee that is down, and from the raised
        // knee to the hem; the lap on top is only the raised thigh
        float fall = std::max(hemY, std::max(kneeL.y, kneeR.y) + 0.16f), fallL = fall, fallR = fall;
        V2 topL = kneeL;
        if (kneeL.y > hipY + 0.9f && kneeR.y < hipY + 0.9f) {
            fallL = std::max(hemY, kneeL.y + 0.16f);
            fallR = std::max(hemY, kneeR.y + 0.16f);
            topL = {-0.42f, hipY + 0.12f};
        }
        const float mid = std::max(topL.y, kneeR.y) + 0.03f;
        // on a seat the cloth drops from the knees almost straight, in the shade of the lap above it
        const bool seated = fall > std::max(topL.y, kneeR.y) + 0.6f;
        const float flare = seated ? 0.26f : 0.34f;
        std::vector<V2> skirt = {{-0.3f, waistY},       {0.3f, waistY},          {0.54f, hipY - 0.1f},
                                 kneeR + V2{0.2f, 0.02f}, {kneeR.x + flare, fallR}, {kneeR.x + 0.1f, fallR + 0.04f},
                                 {0, fall - 0.02f},      {kneeL.x - 0.1f, fallL + 0.04f}, {kneeL.x - flare, fallL},
                                 kneeL + V2{-0.2f, 0.02f}, {-0.54f, hipY - 0.1f}};
        f.Part(f.Poly(skirt, false), Linear(f.P({0, std::min(kneeL.y, kneeR.y)}), f.P({0, fall}), L.bottom, L.bottomShade),
               Shade(L.bottom, 0.45f));
        if (seated)
            f.c.Fill(f.Poly(skirt, false), Linear(f.P({0, mid}), f.P({0, mid + 0.45f}), WithAlpha(Shade(L.bottom, 0.4f), 0.6f),
                                                  WithAlpha(Shade(L.bottom, 0.4f), 0.0f)));
        // the lap on top catches the light; its front edge runs over the knees, where the cloth turns down
        std::vector<V2> top = {{-0.3f, waistY},          {0.3f, waistY},         {0.54f, hipY - 0.1f},   kneeR + V2{0.19f, 0.0f},
                               kneeR + V2{0.08f, 0.09f}, kneeR + V2{-0.1f, 0.08f}, {0, mid},
                               topL + V2{0.1f, 0.08f},  topL + V2{-0.08f, 0.09f}, topL + V2{-0.19f, 0.0f}, {-0.54f, hipY - 0.1f}};
        f.c.Fill(f.Poly(top, false), Linear(f.P({0, waistY}), f.P({0, topL.y}), Shade(L.bottom, 1.45f), Shade(L.bottom, 1.15f)));
        f.c.Fill(f.Stroke({topL + V2{-0.19f, 0.0f}, topL + V2{-0.08f, 0.09f}, topL + V2{0.1f, 0.08f},
                           {0, mid}, kneeR + V2{-0.1f, 0.08f}, kneeR + V2{0.08f, 0.09f},
                           kneeR + V2{0.19f, 0.0f}},
                          {0.008f, 0.012f, 0.012f, 0.01f, 0.012f, 0.012f, 0.008f}, false),
                 WithAlpha(Shade(L.bottom, 0.5f), 0.6f));
        for (V2 k : {topL, kneeR}) {
            f.c.Fill(f.Ell(k + V2{-0.02f, -0.02f}, 0.1f, 0.06f, false), WithAlpha(Shade(L.bottom, 1.9f), 0.3f));
            float s = k.x < 0 ? -1.0f : 1.0f, kf = s < 0 ? fallL : fallR;
            if (kf > k.y + 0.3f)
                for (float dx : {-0.08f, 0.1f})
                    f.c.Fill(f.Stroke({k + V2{dx * s, 0.1f}, {k.x + dx * s * 2.2f, kf - 0.04f}}, {0.008f, 0.014f}, false),
                             WithAlpha(Shade(L.bottom, 0.5f), 0.7f));
        }
        f.c.Fill(f.Stroke({{kneeL.x - flare + 0.01f, fallL - 0.05f}, {kneeL.x - 0.1f, fallL - 0.01f}, {0, fall - 0.07f},
                           {kneeR.x + 0.1f, fallR - 0.01f}, {kneeR.x + flare - 0.01f, fallR - 0.05f}},
                          {0.03f, 0.03f, 0.03f, 0.03f, 0.03f}, false),
                 L.trim);
    } else {
        // the coat's two skirts, parted by the legs; the trousers show between them
        const float turn = (kneeL.x + kneeR.x) * 0.5f;  // knees turned to one side pull the skirts with them
        auto seatedKnee = [&](V2 k) { return k.y <= hipY + 0.9f && std::fabs(k.x) <= 0.7f; };
        if (seatedKnee(kneeL) && seatedKnee(kneeR))  // in the parting the trousers lie in shadow between the thighs
            f.c.Fill(f.Poly({{-0.2f, hipY - 0.02f}, {0.2f, hipY - 0.02f}, kneeR + V2{-0.06f, 0}, Lerp(kneeL, kneeR, 0.5f) + V2{0, 0.06f},
                             kneeL + V2{0.06f, 0}},
                            false),
                     Shade(L.legs, 0.62f));
        for (float s : {-1.0f, 1.0f}) {
            V2 k = s < 0 ? kneeL : kneeR;
            std::vector<V2> panel = {{0.04f * s, waistY + 0.05f}, {0.44f * s, waistY}, {0.66f * s, hipY - 0.08f}};
            std::vector<V2> edge;  // the hem and the front edge, trimmed in gold
            if (k.y > hipY + 0.9f) {
                // a knee on the ground: the skirt hangs straight down the thigh to just above it
                edge = {{0.7f * s, k.y - 0.14f}, {0.1f * s, k.y - 0.16f}, {0.06f * s, hipY + 0.45f}};
            } else if (k.x * s > 0.7f) {
                // a level thigh turned out: the skirt lies over it and hangs down past the knee
                panel.push_back({k.x + 0.06f * s, k.y - 0.15f});
                edge = {{k.x + 0.15f * s, k.y + 0.5f}, {k.x - 0.24f * s, k.y + 0.56f}, {0.12f * s, hipY + 0.3f}};
            } else {
                // seated: over the thigh it stops short of the knee; beside it, it hangs down over the seat's edge
                edge = {{0.78f * s + turn * 0.5f, hipY + 0.55f}, {0.52f * s + turn * 0.6f, hipY + 0.62f}, {k.x - 0.13f * s, k.y - 0.06f}};
            }
            panel.insert(panel.end(), edge.begin(), edge.end());
            panel.push_back({0.04f * s, hipY - 0.02f});
            f.Part(f.Poly(panel, false), Linear(f.P({0, hipY - 0.1f}), f.P({0, edge[1].y}), Shade(L.top, 1.25f), L.topShade),
                   Shade(L.top, 0.45f));
            f.c.Fill(f.Stroke(edge, {0.025f, 0.025f, 0.025f}, false), L.trim);
        }
    }
}

// ---- a figure seen from behind
// Its own left is on the viewer's left, so what the front view wears on the right side of the
// picture (メグ's ribbon, the instructor's grey streak and scabbard) moves to the left.

// Where the body meets the seat: a figure sitting seen from behind rests on it, its legs out of sight
// beyond the edge or the ridge.
float BackSeatY(float drop) { return -3.05f + drop + 0.14f; }

bool SeatedFromBehind(const Pose& pose) {
    return pose.back && (pose.legs == LEGS_SIT || pose.legs == LEGS_SIT_FLOOR);
}

// The back of every garment: no collar bow, buttons, buckle or front trim. Seated, the skirt or
// coat tails spread on the seat instead of hanging over the legs.
void DrawBackClothes(const Fig& f, CharId who, const Look& L, const Pose& pose, const std::vector<V2>& torso, float drop) {
    const bool seated = SeatedFromBehind(pose);
    const float seat = BackSeatY(drop) - drop;  // in the body's own units (B() adds the drop)
    const float sh = L.shoulder;
    if (who == NERISA) {
        if (seated)
            f.Part(f.Smooth({{-0.32f, -3.62f}, {0.32f, -3.62f}, {0.5f, -3.1f}, {0.68f, seat - 0.02f}, {0, seat + 0.03f},
                             {-0.68f, seat - 0.02f}, {-0.5f, -3.1f}}),
                   f.Grad(Shade(L.bottom, 1.2f), L.bottomShade, {-0.3f, -3.6f}, {0.5f, seat}), Shade(L.bottom, 0.45f));
        else
            f.Part(f.Poly({{-0.32f, -3.62f}, {0.32f, -3.62f}, {0.64f, -2.55f}, {0.32f, -2.5f}, {0, -2.55f}, {-0.32f, -2.5f},
                           {-0.64f, -2.55f}}),
                   f.Grad(Shade(L.bottom, 1.2f), L.bottomShade, {-0.3f, -3.6f}, {0.5f, -2.6f}), Shade(L.bottom, 0.45f));
        for (float x : {-0.3f, 0.0f, 0.3f}) {
            Path pleat = f.Stroke({{x * 0.45f, -3.45f}, {x * (seated ? 1.6f : 1.0f), seated ? seat - 0.06f : -2.58f}}, {0.012f, 0.012f});
            f.c.Fill(pleat, WithAlpha(Shade(L.bottom, 0.55f), 0.7f));
        }
        // the vest closes all round: from behind it is one teal back over the blouse
        f.Part(f.Smooth(torso), f.Grad(Hex(0xfbf3e4), Hex(0xd9ccb4), {-0.3f, -4.6f}, {0.4f, -3.2f}), Hex(0x8a7a62));
        std::vector<V2> vest = torso;
        for (V2& p : vest) {
            if (p.y < -4.5f) p.y += 0.06f;  // the blouse shows above the vest at the neck and shoulders
            if (std::fabs(p.x) > sh - 0.02f) p.x *= 0.94f;
        }
        f.Part(f.Smooth(vest), f.Grad(Shade(L.top, 1.15f), L.topShade, {-0.3f, -4.6f}, {0.4f, -3.1f}), Shade(L.top, 0.45f));
        Path seam = f.Stroke({{0, -4.52f}, {0, -3.1f}}, {0.012f, 0.012f});
        f.c.Fill(seam, WithAlpha(Shade(L.top, 0.5f), 0.7f));
        for (float s : {-1.0f, 1.0f})  // darts shaping the back
            f.c.Fill(f.Stroke({{0.2f * s, -4.2f}, {0.22f * s, -3.75f}}, {0.008f, 0.008f}), WithAlpha(Shade(L.top, 0.5f), 0.5f));
        f.Part(f.Poly({{-0.31f, -3.68f}, {0.31f, -3.68f}, {0.33f, -3.54f}, {-0.33f, -3.54f}}), Hex(0x6b4226), Hex(0x3a2214));
        f.Part(f.Poly({{-0.15f, -4.68f}, {0.15f, -4.68f}, {0.17f, -4.56f}, {-0.17f, -4.56f}}), Hex(0xf3e9d6), Hex(0x8a7a62));
    } else if (who == MEG) {
        if (seated)
            DrawSpreadOnSeat(f, -3.62f, 0.3f, 0.56f, 0.78f, seat, L.bottom, 1.3f, L.bottomShade);
        else
            DrawLongSkirt(f, L);
        f.Part(f.Smooth(torso), f.Grad(Shade(L.top, 1.15f), L.topShade, {-0.3f, -4.6f}, {0.4f, -3.2f}), Shade(L.top, 0.45f));
        // the square flap of the sailor collar lies over the shoulder blades
        f.Part(f.Poly({{-0.36f, -4.62f}, {0.36f, -4.62f}, {0.33f, -4.0f}, {-0.33f, -4.0f}}), Hex(0xfbf6ee), Hex(0x9a8a7a));
        Path stripe = f.Stroke({{-0.28f, -4.08f}, {0.28f, -4.08f}}, {0.018f, 0.018f});
        stripe.Append(f.Stroke({{-0.28f, -4.08f}, {-0.3f, -4.56f}}, {0.018f, 0.018f}));
        stripe.Append(f.Stroke({{0.28f, -4.08f}, {0.3f, -4.56f}}, {0.018f, 0.018f}));
        f.c.Fill(stripe, Hex(0xd83a4a));
        f.Part(f.Poly({{-0.31f, -3.7f}, {0.31f, -3.7f}, {0.32f, -3.56f}, {-0.32f, -3.56f}}), L.trim, Hex(0x8a6a2a));
    } else {
        // the coat's back: a vent up the middle of its skirts, no placket or buttons
        if (seated)
            DrawSpreadOnSeat(f, -3.6f, 0.44f, 0.6f, 0.72f, seat, L.top, 1.2f, L.topShade);
        else
            DrawCoatSkirts(f, L);
        f.Part(f.Smooth(torso), f.Grad(Shade(L.top, 1.2f), L.topShade, {-0.4f, -4.6f}, {0.5f, -3.1f}), Shade(L.top, 0.45f));
        Path seam = f.Stroke({{0, -4.5f}, {0, -3.7f}}, {0.012f, 0.012f});
        f.c.Fill(seam, WithAlpha(Shade(L.top, 0.45f), 0.7f));
        f.Part(f.Poly({{-0.4f, -3.7f}, {0.4f, -3.7f}, {0.42f, -3.52f}, {-0.42f, -3.52f}}), Hex(0x3a2a22), Hex(0x1a120e));
        // his scabbard hangs at his left side, now on the viewer's left
        DrawSheathedSword(f, {-0.42f, -3.5f}, {-0.85f, -1.7f}, 0.06f, 0.05f, Solid(Hex(0x3a2a2a)), Hex(0x140c0c), L.trim, Hex(0x6b4a1e));
    }
    if (pose.sheathed && who != INSTRUCTOR) {
        const V2 mouth{-0.36f, -3.52f}, tip{-0.78f, -1.66f};
        DrawSheathedSword(f, mouth, tip, 0.055f, 0.045f, f.Grad(Hex(0x6b4a34), Hex(0x3e2a1e), mouth, tip), Hex(0x1e120c), L.trim,
                          Hex(0x6b4a1e));
    }
}

// What covers the back: the instructor's cape, the travel cloak, a pack with its bedroll. Drawn over
// the back and the arms that hang at the sides.
void DrawBackCover(const Fig& f, CharId who, const Look& L, const Pose& pose, float drop) {
    const float sh = L.shoulder;
    const bool seated = SeatedFromBehind(pose);
    const float seat = BackSeatY(drop) - drop;
    auto folds = [&](float top, float bottom, float spread, RGBA colour) {
        for (float x : {-0.55f, -0.2f, 0.2f, 0.55f}) {
            Path fold = f.Stroke({{x * spread * 0.5f, top + 0.4f}, {x * spread, bottom - 0.05f}}, {0.006f, 0.02f});
            f.c.Fill(fold, colour);
        }
    };
    if (who == INSTRUCTOR) {
        // the cape falls from both shoulders over his back, to below the knees or onto the seat
        float hem = seated ? seat : -1.1f, flare = seated ? 0.22f : 0.32f;
        f.Part(f.Smooth({{-sh + 0.05f, -4.62f}, {0, -4.66f}, {sh - 0.05f, -4.62f}, {sh + 0.06f, -4.4f}, {sh + flare, hem + 0.05f},
                         {0, hem + 0.08f}, {-sh - flare, hem + 0.05f}, {-sh - 0.06f, -4.4f}}),
               f.Grad(Hex(0x9a3a4a), Hex(0x4e1822), {-0.3f, -4.6f}, {0.4f, hem}), Hex(0x2a0c12));
        folds(-4.6f, hem, sh + flare, Hex(0x3a0e18, 0.55f));
        // the collar stands above the cape, the shoulder boards sit on its edge
        f.Part(f.Poly({{-0.2f, -4.84f}, {0.2f, -4.84f}, {0.23f, -4.58f}, {-0.23f, -4.58f}}), Shade(L.top, 0.9f), Shade(L.top, 0.4f));
        for (float s : {-1.0f, 1.0f})
            f.Part(f.Poly({{(sh - 0.28f) * s, -4.66f}, {(sh + 0.06f) * s, -4.6f}, {(sh + 0.08f) * s, -4.43f},
                           {(sh - 0.26f) * s, -4.5f}}),
                   L.trim, Hex(0x6b4a1e));
    }
    if (pose.cloak) {
        // the travel cloak from behind: one sheet from the shoulders, its hood lying folded at the nape
        float hem = seated ? seat : -2.2f;
        f.Part(f.Smooth({{-sh + 0.02f, -4.64f}, {0, -4.68f}, {sh - 0.02f, -4.64f}, {sh + 0.08f, -4.42f}, {sh + 0.42f, hem + 0.02f},
                         {0, hem + 0.07f}, {-sh - 0.42f, hem + 0.02f}, {-sh - 0.08f, -4.42f}}),
               f.Grad(Hex(0x6e7d58), Hex(0x34402c), {-0.3f, -4.6f}, {0.5f, hem}), Hex(0x1e2618));
        folds(-4.6f, hem, sh + 0.4f, Hex(0x1e2618, 0.45f));
        f.Part(f.Smooth({{-0.3f, -4.7f}, {0, -4.76f}, {0.3f, -4.7f}, {0.26f, -4.38f}, {0, -4.26f}, {-0.26f, -4.38f}}),
               f.Grad(Hex(0x7a8a62), Hex(0x46533a), {0, -4.75f}, {0, -4.3f}), Hex(0x1e2618));
    }
    if (pose.pack) {
        // the pack itself: canvas body, a flap with two buckled straps, the bedroll across the top
        const RGBA canvasTop = Hex(0x9a7a50), canvasLow = Hex(0x6e5434), packLine = Hex(0x3a2a18);
        for (float s : {-1.0f, 1.0f})
            f.Part(f.Stroke({{(sh - 0.16f) * s, -4.66f}, {(sh - 0.02f) * s, -4.5f}}, {0.05f, 0.05f}), Hex(0x6b4a2a), Hex(0x2e1e10));
        f.Part(f.Smooth({{-sh + 0.04f, -4.75f}, {sh - 0.04f, -4.75f}, {sh + 0.02f, -3.35f}, {0, -3.28f}, {-sh - 0.02f, -3.35f}}),
               f.Grad(canvasTop, canvasLow, {0, -4.75f}, {0, -3.3f}), packLine);
        f.Part(f.Smooth({{-sh + 0.02f, -4.78f}, {sh - 0.02f, -4.78f}, {sh - 0.04f, -4.2f}, {0, -4.12f}, {-sh + 0.04f, -4.2f}}),
               f.Grad(Shade(canvasTop, 1.1f), canvasTop, {0, -4.78f}, {0, -4.15f}), packLine);
        for (float x : {-0.18f, 0.18f}) {
            f.Part(f.Stroke({{x, -4.3f}, {x, -3.6f}}, {0.035f, 0.035f}), Hex(0x6b4a2a), Hex(0x2e1e10));
            f.Part(f.Poly({{x - 0.05f, -3.95f}, {x + 0.05f, -3.95f}, {x + 0.05f, -3.85f}, {x - 0.05f, -3.85f}}), L.trim, Hex(0x6b4a1e));
        }
        f.Part(f.Stroke({{-sh - 0.3f, -4.9f}, {sh + 0.3f, -4.9f}}, {0.13f, 0.13f}), Hex(0x8a4a3a), Hex(0x3a1e16));
        for (float x : {-sh - 0.1f, sh + 0.1f}) f.c.Fill(f.Stroke({{x, -5.02f}, {x, -4.78f}}, {0.012f, 0.012f}), Hex(0x3a1e16, 0.8f));
    }
}

// The lower leg from behind: a fold behind the knee, the boot's back seam, its heel and heel block;
// the foot points away, so no toe shows.
void DrawBackOfLowerLeg(const Fig& f, V2 knee, V2 ankle, const Profile& shin, float topT, float side, float k, const Look& L) {
    V2 down = Normalized(ankle - knee);
    V2 n = OuterNormal(knee, ankle, side);
    f.c.Fill(f.Stroke({knee - n * 0.06f + down * 0.02f, knee + down * 0.035f, knee + n * 0.06f + down * 0.02f}, {0.005f, 0.008f, 0.005f}, false),
             WithAlpha(Shade(L.legs, 0.5f), 0.5f));
    Path boot = Limb(f, knee, ankle, shin.Grown(0.018f), side, topT, 1, 0.6f);
    const V2 heel[9] = {{-0.08f, -0.02f}, {0.08f, -0.02f}, {0.105f, 0.07f}, {0.112f, 0.15f}, {0.08f, 0.208f},
                        {0, 0.218f}, {-0.08f, 0.208f}, {-0.112f, 0.15f}, {-0.105f, 0.07f}};
    std::vector<V2> cup;
    for (V2 p : heel) cup.push_back(ankle + V2{p.x * side * k, p.y * k});
    boot.Append(f.Smooth(cup, false));
    f.Part(boot, f.Grad(Shade(L.boots, 1.15f), Shade(L.boots, 0.7f), Lerp(knee, ankle, topT), ankle + V2{0, 0.2f}), Shade(L.boots, 0.5f));
    f.c.Fill(Limb(f, knee, ankle, shin.Grown(0.024f), side, topT, topT + 0.07f, 0.4f), Shade(L.boots, 0.62f));
    f.c.Fill(f.Stroke({Lerp(knee, ankle, topT + 0.1f), ankle + V2{0, 0.12f * k}}, {0.007f, 0.009f}, false), WithAlpha(Shade(L.boots, 0.45f), 0.7f));
    Path block;
    block.AddPolygon({f.P(ankle + V2{-0.075f * k, 0.16f * k}), f.P(ankle + V2{0.075f * k, 0.16f * k}), f.P(ankle + V2{0.07f * k, 0.232f * k}),
                      f.P(ankle + V2{-0.07f * k, 0.232f * k})});
    f.Part(block, Shade(L.boots, 0.5f), Shade(L.boots, 0.3f));
}

// Arms crossed, from behind: the forearms and hands are in front of the body, so only the upper
// arms show, down to the elbows that stand out at the sides (メグ's bell sleeves hang below them,
// ネリサ's elbows show bare under her rolled sleeves).
void DrawBackCrossedArms(const Fig& f, CharId who, const Look& L, float drop) {
    const float sh = L.shoulder;
    const Profile upper = who == INSTRUCTOR ? Profile{{0.162f, 0.155f, 0.14f, 0.128f, 0.12f}, {0.14f, 0.13f, 0.12f, 0.112f, 0.108f}}
                                            : Profile{{0.145f, 0.14f, 0.126f, 0.114f, 0.108f}, {0.125f, 0.116f, 0.106f, 0.1f, 0.1f}};
    for (float side : {-1.0f, 1.0f}) {
        V2 shoulder{side * (sh - 0.04f), -4.45f + drop}, elbow{side * (sh + 0.12f), -3.8f + drop};
        if (who == NERISA) {
            f.Part(f.Ell(elbow + V2{side * 0.01f, 0.085f}, 0.068f, 0.062f, false), SKIN_SHADE, Shade(SKIN_SHADE, 0.55f));
            f.Part(Limb(f, shoulder, elbow, upper, side), AcrossLight(f, shoulder, elbow, 0.13f, Hex(0xf3e9d6)), Hex(0x8a7a62));
            f.c.Fill(f.Stroke({Lerp(shoulder, elbow, 0.82f) + OuterNormal(shoulder, elbow, side) * 0.11f,
                               Lerp(shoulder, elbow, 0.84f) - OuterNormal(shoulder, elbow, side) * 0.1f},
                              {0.007f, 0.007f}, false),
                     WithAlpha(Hex(0x8a7a62), 0.8f));
        } else if (who == MEG) {
            // the bell of the sleeve hangs from the forearm below the elbow, its gold hem at the bottom
            const RGBA line = Shade(L.top, 0.45f);
            std::vector<V2> bell = {elbow + V2{side * 0.1f, -0.02f}, elbow + V2{side * 0.16f, 0.2f}, elbow + V2{side * 0.06f, 0.33f},
                                    elbow + V2{-side * 0.1f, 0.3f}, elbow + V2{-side * 0.08f, 0.05f}};
            Path drape = f.Smooth(bell, false);
            f.Part(drape, f.Grad(L.top, L.topShade, elbow - V2{0, drop}, elbow + V2{0, 0.3f - drop}), line);
            f.c.Fill(f.Stroke({elbow + V2{side * 0.15f, 0.24f}, elbow + V2{side * 0.05f, 0.32f}, elbow + V2{-side * 0.08f, 0.29f}},
                              {0.018f, 0.02f, 0.018f}, false),
                     L.trim);
            f.Part(Limb(f, shoulder, elbow, upper, side), AcrossLight(f, shoulder, elbow, 0.13f, L.top), line);
        } else {
            f.Part(Limb(f, shoulder, elbow, upper, side), AcrossLight(f, shoulder, elbow, 0.14f, L.top), Shade(L.top, 0.45f));
        }
    }
}

// The back of the head: hair all over, the ears at the sides where the hair leaves them.
void DrawBackHead(const Fig& f, CharId who, const Look& L, V2 headC, float hs) {
    auto H = [&](float x, float y) { return V2{headC.x + x * hs, headC.y + y * hs}; };
    const RGBA hairLine = Shade(L.hairShade, 0.6f), skinLine = Shade(SKIN_SHADE, 0.55f);
    auto strands = [&](const std::vector<std::vector<V2>>& lines, RGBA colour) {
        for (const auto& ln : lines) {
            std::vector<V2> pts;
            std::vector<float> radii;
            for (size_t i = 0; i < ln.size(); ++i) {
                pts.push_back(H(ln[i].x, ln[i].y));
                radii.push_back(i == 0 || i + 1 == ln.size() ? 0.005f : 0.014f);
            }
            f.c.Fill(f.Stroke(pts, radii), colour);
        }
    };
    // ears stand out at the sides where the hair leaves them (メグ's bob covers hers)
    auto ears = [&]() {
        if (who != MEG)
            for (float s : {-1.0f, 1.0f}) f.Part(f.Ell(H(0.52f * s, 0.08f), 0.055f, 0.1f), SKIN_SHADE, skinLine);
    };
    if (who == NERISA) {
        // drawn up from the nape and the temples to the tie of her ponytail
        const V2 tie{0, -0.22f};
        f.Part(f.Smooth({H(-0.53f, -0.12f), H(-0.42f, -0.48f), H(0, -0.6f), H(0.42f, -0.48f), H(0.53f, -0.12f), H(0.48f, 0.22f),
                         H(0.3f, 0.44f), H(0, 0.5f), H(-0.3f, 0.44f), H(-0.48f, 0.22f)}),
               f.Grad(L.hairLight, L.hairShade, H(-0.3f, -0.6f), H(0.3f, 0.5f)), hairLine);
        strands({{{-0.44f, 0.22f}, {-0.28f, 0.05f}, tie}, {{-0.2f, 0.44f}, {-0.12f, 0.15f}, tie}, {{0.2f, 0.44f}, {0.12f, 0.15f}, tie},
                 {{0.44f, 0.22f}, {0.28f, 0.05f}, tie}, {{-0.4f, -0.45f}, {-0.22f, -0.36f}, tie}, {{0.4f, -0.45f}, {0.22f, -0.36f}, tie}},
                WithAlpha(hairLine, 0.6f));
        Path sheen = f.Stroke({H(-0.34f, -0.4f), H(-0.12f, -0.5f)}, {0.02f, 0.03f});
        f.c.Fill(sheen, WithAlpha(Shade(L.hairLight, 1.3f), 0.5f));
        // the ponytail hangs from the tie down the middle of her back
        f.Part(f.Stroke({H(0, -0.2f), H(0.06f, 0.35f), H(0.02f, 1.2f), H(0.06f, 1.8f), H(0.02f, 2.2f)}, {0.15f, 0.19f, 0.16f, 0.1f, 0.03f}),
               f.Grad(L.hairLight, L.hairShade, H(0, -0.2f), H(0, 2.1f)), hairLine);
        strands({{{0.0f, 0.1f}, {0.04f, 0.9f}, {0.03f, 1.9f}}, {{-0.08f, 0.2f}, {-0.06f, 1.0f}, {0.0f, 1.7f}},
                 {{0.1f, 0.2f}, {0.12f, 1.0f}, {0.06f, 1.7f}}},
                WithAlpha(hairLine, 0.5f));
        f.Part(f.Ell(H(0, -0.2f), 0.11f, 0.07f), Hex(0x2f8f8a), Hex(0x12484a));
        ears();
    } else if (who == MEG) {
        // the bob from behind: full at the nape, the ends turned in
        std::vector<V2> bob = {H(-0.62f, -0.1f), H(-0.46f, -0.5f), H(0, -0.66f), H(0.46f, -0.5f), H(0.62f, -0.1f), H(0.66f, 0.4f)};
        for (int i = 0; i <= 8; ++i) {
            float x = 0.62f - 1.24f * i / 8;
            bob.push_back(H(x, 0.6f + (i % 2 ? 0.06f : 0.0f)));
        }
        bob.push_back(H(-0.66f, 0.4f));
        f.Part(f.Smooth(bob), f.Grad(L.hairLight, L.hairShade, H(-0.3f, -0.6f), H(0.3f, 0.65f)), hairLine);
        strands({{{0, -0.55f}, {-0.36f, 0.0f}, {-0.46f, 0.55f}}, {{0, -0.55f}, {-0.16f, 0.1f}, {-0.18f, 0.6f}},
                 {{0, -0.55f}, {0.04f, 0.1f}, {0.06f, 0.62f}}, {{0, -0.55f}, {0.24f, 0.05f}, {0.3f, 0.6f}},
                 {{0, -0.55f}, {0.44f, 0.0f}, {0.54f, 0.5f}}},
                WithAlpha(hairLine, 0.5f));
        Path sheen = f.Stroke({H(-0.36f, -0.34f), H(0, -0.46f), H(0.36f, -0.34f)}, {0.02f, 0.035f, 0.02f});
        f.c.Fill(sheen, WithAlpha(Shade(L.hairLight, 1.3f), 0.5f));
        // the red ribbon's bow on her left, its tails hanging down the back of her hair
        const V2 r = H(-0.42f, -0.45f);
        const RGBA red = Hex(0xe0404e), redLine = Hex(0x6b1a24);
        f.Part(f.Poly({r, r + V2{-0.1f, 0.34f}, r + V2{0.0f, 0.36f}}), Hex(0xc8323f), redLine);
        f.Part(f.Poly({r, r + V2{0.08f, 0.3f}, r + V2{0.16f, 0.27f}}), Hex(0xc8323f), redLine);
        f.Part(f.Smooth({r, r + V2{-0.22f, -0.2f}, r + V2{-0.28f, 0.02f}}), red, redLine);
        f.Part(f.Smooth({r, r + V2{0.2f, -0.24f}, r + V2{0.26f, -0.02f}}), red, redLine);
        f.Part(f.Ell(r, 0.06f, 0.06f), Hex(0xc02a3a), redLine);
    } else {
        // short dark hair cut close at the nape, his grey streak now on the viewer's left
        f.Part(f.Smooth({H(-0.5f, 0.05f), H(-0.54f, -0.3f), H(-0.36f, -0.56f), H(0, -0.64f), H(0.36f, -0.56f), H(0.54f, -0.3f),
                         H(0.5f, 0.05f), H(0.42f, 0.3f), H(0.2f, 0.4f), H(0.06f, 0.48f), H(-0.06f, 0.48f), H(-0.2f, 0.4f), H(-0.42f, 0.3f)}),
               f.Grad(L.hairLight, L.hairShade, H(-0.3f, -0.6f), H(0.3f, 0.45f)), hairLine);
        strands({{{-0.4f, -0.4f}, {-0.36f, -0.05f}, {-0.32f, 0.26f}}, {{-0.14f, -0.52f}, {-0.12f, -0.1f}, {-0.12f, 0.34f}},
                 {{0.12f, -0.52f}, {0.12f, -0.1f}, {0.12f, 0.34f}}, {{0.4f, -0.4f}, {0.36f, -0.05f}, {0.32f, 0.26f}}},
                WithAlpha(Shade(L.hairShade, 0.5f), 0.6f));
        Path sheen = f.Stroke({H(0.08f, -0.5f), H(0.3f, -0.42f)}, {0.02f, 0.03f});
        f.c.Fill(sheen, WithAlpha(Shade(L.hairLight, 1.25f), 0.55f));
        Path streak = f.Stroke({H(-0.12f, -0.6f), H(-0.26f, -0.4f), H(-0.36f, -0.14f)}, {0.06f, 0.07f, 0.03f});
        f.c.Fill(streak, Hex(0xa8a6b8));
        ears();
    }
}

}  // namespace

// From behind a figure on the floor sits on a ledge, a little higher than on its own heels in front.
float BodyDrop(Legs legs, bool back) {
    if (legs == LEGS_SIT) return 1.45f;
    if (legs == LEGS_SIT_FLOOR) return back ? 2.3f : 2.2f;
    if (legs == LEGS_KNEEL) return 1.5f;
    if (legs == LEGS_KNEEL_BOTH) return 2.15f;
    return 0;
}

Pose PoseIdle() { return Pose(); }
Pose PoseWave(bool rightHand) {
    Pose p;
    Arm& a = rightHand ? p.right : p.left;
    a.hand = {rightHand ? 0.85f : -0.85f, -5.55f};
    return p;
}
Pose PoseCheer() {
    Pose p;
    p.left.hand = {-0.7f, -5.95f};
    p.right.hand = {0.7f, -5.95f};
    return p;
}
Pose PoseSwordReady(Item sword) {
    Pose p;
    p.legs = LEGS_WIDE;
    p.left.hand = {-0.02f, -3.65f};
    p.right.hand = {0.14f, -3.6f};
    p.right.item = sword;
    p.right.itemAngle = 28;
    return p;
}
Pose PoseSwordSwing(Item sword) {
    Pose p;
    p.legs = LEGS_WIDE;
    p.left.hand = {0.5f, -4.35f};
    p.right.hand = {0.75f, -4.45f};
    p.right.item = sword;
    p.right.itemAngle = 75;
    p.lean = 4;
    return p;
}
Pose PoseSwordRaised(Item sword) {
    Pose p;
    p.left.hand = {-0.58f, -3.05f};
    p.right.hand = {0.55f, -6.1f};
    p.right.item = sword;
    p.right.itemAngle = 8;
    return p;
}
Pose PoseArmsCrossed() {
    Pose p;
    p.left.hand = {0.3f, -3.95f};
    p.right.hand = {-0.3f, -4.05f};
    p.crossed = true;
    return p;
}
Pose PoseCast(Item staff) {
    Pose p;
    p.legs = LEGS_WIDE;
    p.left.hand = {-0.72f, -5.0f};
    p.right.hand = {0.6f, -3.55f};
    p.right.item = staff;
    p.right.itemAngle = 12;
    return p;
}
Pose PoseHold(Item item) {
    Pose p;
    p.left.hand = {-0.14f, -3.85f};
    p.right.hand = {0.14f, -3.85f};
    p.right.item = item;
    if (item == ITEM_STAFF) {
        // a staff stands beside the face, both hands on it at the chest
        p.right.hand = {0.5f, -3.55f};
        p.right.itemAngle = 8;
        p.left.hand = {0.36f, -3.4f};
    }
    if (item == ITEM_NONE) {
        // hands clasped: the right hand laid over the left fist
        p.left.hand = {-0.1f, -3.86f};
        p.left.grip = GRIP_FIST;
        p.right.hand = {0.05f, -3.84f};
        p.right.grip = GRIP_RELAXED;
    }
    return p;
}

void HoldHand(Pose& pose, V2 feet, float height, bool mirror, float partnerSide, V2 meet, CharId partner, Grip grip) {
    V2 u = FigurePoint(pose, feet, height, mirror, meet);
    float side = mirror ? -partnerSide : partnerSide;  // the near hand in the figure's own frame
    u.y -= BodyDrop(pose.legs, pose.back);
    u.x -= side * 0.05f;  // the palms overlap, so each wrist stays a little back on its own side
    Arm& a = side < 0 ? pose.left : pose.right;
    a.hand = u;
    a.item = ITEM_NONE;
    a.grip = grip;
    a.partner = partner;
}

void LookAt(Pose& pose, V2 feet, float height, bool mirror, V2 target) {
    V2 d = FigurePoint(pose, feet, height, mirror, target) - V2{0, -5.4f + BodyDrop(pose.legs, pose.back)};
    if (Length(d) < 0.01f) return;
    // the eyes go all the way for a point a head and a half aside, the head turns a little after them;
    // above the level the chin lifts, below it the head bows towards what it looks at
    const float up = std::atan2(-d.y, std::fabs(d.x)) * 180.0f / PI;
    pose.look = std::max(-1.0f, std::min(1.0f, d.x / 1.5f));
    pose.headTurn = pose.look * 0.5f;
    pose.lookUp = std::max(-1.0f, std::min(1.0f, up / 35.0f));
    pose.bow = up < 0 ? std::min(1.0f, -up / 75.0f) * 0.75f : -std::min(0.5f, up / 90.0f);
}

void AimItem(Pose& pose, bool rightArm, V2 feet, float height, bool mirror, V2 target) {
    Arm& a = rightArm ? pose.right : pose.left;
    V2 d = FigurePoint(pose, feet, height, mirror, target) - (a.hand + V2{0, BodyDrop(pose.legs, pose.back)});
    if (Length(d) < 0.01f) return;
    a.itemAngle = std::atan2(d.x, -d.y) * 180.0f / PI;
}

void PointAt(Pose& pose, bool rightArm, V2 feet, float height, bool mirror, V2 target, float reach) {
    const float drop = BodyDrop(pose.legs, pose.back), side = rightArm ? 1.0f : -1.0f;
    const V2 shoulder{side * 0.45f, -4.45f + drop};
    V2 d = FigurePoint(pose, feet, height, mirror, target) - shoulder;
    // the fingertip reaches about 0.3 past the hand: a near point is touched, a far one pointed at
    float len = std::max(0.5f, std::min(1.42f * reach, Length(d) - 0.3f));
    Arm& a = rightArm ? pose.right : pose.left;
    a.hand = shoulder + Normalized(d) * len - V2{0, drop};
    a.item = ITEM_NONE;
    a.grip = GRIP_POINT;
}

void DrawFigure(Canvas& canvas, CharId who, V2 feet, float height, const Pose& pose, Expr expr, bool mirror) {
    canvas.BeginFigure();
    Look L = LookOf(who);
    if (pose.lift > 0) {
        // off the ground: the shadow stays where the feet would stand, smaller and fainter the higher
        // the figure is
        float u = height / 6.25f, k = 1.0f / (1.0f + 0.35f * pose.lift);
        Path shadow;
        shadow.AddEllipse(feet, 0.7f * u * k, 0.13f * u * k);
        canvas.Fill(shadow, RadialE(feet, 0.7f * u * k, 0.13f * u * k, WithAlpha(INK, 0.45f * k), WithAlpha(INK, 0)));
    }
    Fig f{canvas, RaisedFeet(pose, feet, height), height / 6.25f, pose.lean * PI / 180.0f, mirror, 0.0f, 1.0f};
    f.line = std::max(0.45f, f.U * 0.024f);
    f.bodyDrop = BodyDrop(pose.legs, pose.back);
    const float drop = f.bodyDrop;
    // seen from the front, a seated or kneeling figure shows its lap: the garment drapes over it
    const bool lap = !pose.back && pose.legs != LEGS_STAND && pose.legs != LEGS_WIDE && pose.legs != LEGS_WALK;
    const bool male = who == INSTRUCTOR;
    const float sh = L.shoulder;
    const float hs = L.headScale;
    const V2 headC{0, -5.42f + (1 - hs) * 0.5f};
    auto H = [&](float x, float y) { return V2{headC.x + x * hs, headC.y + y * hs}; };  // head-local to body units
    // the head turned, bowed or tilted; from behind the back of the head turns the other way
    HeadWarp warp{headC, hs};
    const bool headMoves = pose.headTurn != 0 || pose.headTilt != 0 || pose.bow != 0;
    {
        const float facing = pose.back ? -1.0f : 1.0f, deg = PI / 180.0f;
        const float yaw = std::max(-1.0f, std::min(1.0f, pose.headTurn)) * 20 * deg;
        const float pitch = std::max(-0.5f, std::min(1.0f, pose.bow)) * 24 * deg;
        const float tilt = (mirror ? -pose.headTilt : pose.headTilt) * deg;
        warp.sinYaw = std::sin(yaw) * facing, warp.cosYaw = std::cos(yaw);
        warp.sinPitch = std::sin(pitch) * facing, warp.cosPitch = std::cos(pitch);
        warp.sinTilt = std::sin(tilt), warp.cosTilt = std::cos(tilt);
        warp.drop = std::max(0.0f, std::min(1.0f, pose.bow)) * 0.16f;
    }
    const HeadWarp* headWarp = headMoves ? &warp : nullptr;
    const RGBA skinLine = Shade(SKIN_SHADE, 0.55f);
    const RGBA hairLine = Shade(L.hairShade, 0.6f);
    if (lap) {
        // a soft shadow where the body rests: on the seat under the lap, or on the ground
        V2 rest = pose.legs == LEGS_SIT ? V2{0, -3.05f + drop + 0.32f} : V2{0, -0.12f};
        float rx = pose.legs == LEGS_SIT ? 0.85f : 0.95f, ry = pose.legs == LEGS_SIT ? 0.2f : 0.13f;
        f.c.Fill(f.Ell(rest, rx, ry, false), RadialE(f.P(rest), rx * f.U, ry * f.U, WithAlpha(INK, 0.35f), WithAlpha(INK, 0)));
    }

    // ---- behind the body: a prop held before a figure seen from behind (the body hides its middle)
    for (const Arm* a : {&pose.left, &pose.right})
        if (HeldBehindBody(pose, *a, L.shoulder)) {
            DrawItemGlow(f, a->item, HeldItemAt(*a, drop));
            DrawItem(f, a->item, HeldItemAt(*a, drop), a->itemAngle);
        }
    // long hair, cape, cloak back (from behind they are drawn over the back)
    if (who == MEG && !pose.back) {
        f.head = headWarp;
        f.Part(f.Smooth({H(-0.6f, -0.1f), H(-0.62f, 0.45f), H(-0.4f, 0.62f), H(0.4f, 0.62f), H(0.62f, 0.45f), H(0.6f, -0.1f),
                         H(0, -0.6f)}),
               L.hairShade, hairLine);
        f.head = nullptr;
    }
    if (male && !pose.back) {
        // on a seat the cape gathers behind him at the seat instead of falling to his calves
        const float capeEnd = lap ? -2.75f : -1.1f;
        f.Part(f.Poly({{-sh - 0.02f, -4.5f}, {sh + 0.02f, -4.5f}, {sh + 0.32f, capeEnd}, {0.2f, capeEnd + 0.1f},
                       {-0.2f, capeEnd + 0.05f}, {-sh - 0.32f, capeEnd - 0.05f}}),
               f.Grad(Hex(0x8e3442), Hex(0x4e1822), {0, -4.5f}, {0, capeEnd}), Hex(0x2a0c12));
    }
    if (pose.pack && !pose.back) {
        // the pack is no wider than his back: only its rounded top shows, rising over each shoulder
        // beside the neck, its flap's edge across it and the bedroll's rolled ends on top
        const RGBA canvasTop = Hex(0x9a7a50), canvasLow = Hex(0x6e5434), packLine = Hex(0x3a2a18);
        f.Part(f.Smooth({{-sh + 0.12f, -5.1f}, {sh - 0.12f, -5.1f}, {sh - 0.02f, -4.7f}, {sh - 0.04f, -3.4f}, {-sh + 0.04f, -3.4f},
                         {-sh + 0.02f, -4.7f}}),
               f.Grad(canvasTop, canvasLow, {0, -5.1f}, {0, -3.4f}), packLine);
        f.Part(f.Smooth({{-sh + 0.1f, -5.06f}, {sh - 0.1f, -5.06f}, {sh - 0.04f, -4.78f}, {-sh + 0.04f, -4.78f}}),
               Shade(canvasTop, 1.1f), packLine);
        f.Part(f.Stroke({{-sh, -5.14f}, {sh, -5.14f}}, {0.1f, 0.1f}), Hex(0x8a4a3a), Hex(0x3a1e16));
        for (float s : {-1.0f, 1.0f}) {
            f.Part(f.Ell({s * (sh + 0.04f), -5.14f}, 0.05f, 0.1f), Hex(0xa8685a), Hex(0x3a1e16));
            f.c.Fill(f.Ell({s * (sh + 0.04f), -5.14f}, 0.02f, 0.045f), Hex(0x3a1e16, 0.6f));
        }
    }

    if (who == NERISA && !pose.back) {
        // ponytail, swinging out to the right of her back (seen from behind it hangs down the middle)
        f.head = headWarp;
        f.Part(f.Stroke({H(0.28f, -0.42f), H(0.62f, -0.1f), H(0.72f, 0.55f), H(0.62f, 1.35f), H(0.42f, 2.0f)},
                        {0.16f, 0.2f, 0.18f, 0.12f, 0.03f}),
               f.Grad(L.hairLight, L.hairShade, H(0.3f, -0.4f), H(0.6f, 1.8f)), hairLine);
        f.head = nullptr;
    }
    if (pose.cloak && !pose.back) {
        f.Part(f.Poly({{-sh - 0.05f, -4.55f}, {sh + 0.05f, -4.55f}, {sh + 0.45f, -2.2f}, {-sh - 0.45f, -2.2f}}),
               f.Grad(Hex(0x5d6b4a), Hex(0x34402c), {0, -4.5f}, {0, -2.2f}), Hex(0x1e2618));
    }

    // The instructor's scabbard at his left hip. Seated it hangs at his side to the ground; kneeling
    // low it lies out along the ground; on one knee it hangs behind his raised thigh, drawn first.
    auto scabbard = [&]() {
        const V2 mouth{0.42f, -3.5f};
        const float len = 1.85f, dy = std::min(len * 0.97f, -mouth.y - drop - 0.1f);
        V2 tip = lap ? mouth + V2{std::sqrt(len * len - dy * dy), dy} : V2{0.85f, -1.7f};
        if (pose.legs == LEGS_KNEEL) tip = mouth + V2{1.0f, dy};
        DrawSheathedSword(f, mouth, tip, 0.06f, 0.05f, Solid(Hex(0x3a2a2a)), Hex(0x140c0c), L.trim, Hex(0x6b4a1e));
    };
    if (male && pose.legs == LEGS_KNEEL && !pose.back) scabbard();

    // ---- legs
    // Thigh and calf taper to the knee and the ankle; a knee bent hard draws the shin over the thigh.
    // LEG_KNEE_FRONT: the thigh comes towards the viewer (seated), so the knee is drawn over the
    // shin; LEG_KNEE_DOWN: a knee on the ground, the shin running back behind it; LEG_SHIN: only the
    // shin and boot, for a raised knee in front of the lap drawn after the body.
    enum LegDraw { LEG_JOINTED, LEG_KNEE_FRONT, LEG_KNEE_DOWN, LEG_SHIN };
    auto leg = [&](float side, V2 hip, V2 knee, V2 ankle, bool foreshortenedFoot, LegDraw how = LEG_JOINTED) {
        const Profile thigh = male ? Profile{{0.18f, 0.172f, 0.158f, 0.14f, 0.125f}, {0.16f, 0.15f, 0.135f, 0.122f, 0.112f}}
                                   : Profile{{0.17f, 0.166f, 0.15f, 0.126f, 0.104f}, {0.15f, 0.14f, 0.122f, 0.102f, 0.09f}};
        const Profile shin = male ? Profile{{0.12f, 0.128f, 0.118f, 0.106f, 0.096f}, {0.112f, 0.116f, 0.106f, 0.096f, 0.09f}}
                                  : Profile{{0.096f, 0.112f, 0.1f, 0.084f, 0.068f}, {0.09f, 0.1f, 0.088f, 0.074f, 0.064f}};
        RGBA legLine = Shade(L.legs, 0.5f);
        static const float LEG_LIGHT[3] = {0.15f, 0.1f, 0.13f};
        auto boot = [&]() {
            if (Length(ankle - knee) < 0.05f) return;  // tucked under the thigh
            if (pose.back) {
                DrawBackOfLowerLeg(f, knee, ankle, shin, male ? 0.12f : 0.3f, side, foreshortenedFoot ? 0.82f : 1.0f, L);
                return;
            }
            // boot: its shaft follows the calf, the foot is seen from the front
            float topT = male ? 0.12f : 0.3f;
            Path boot = Limb(f, knee, ankle, shin.Grown(0.018f), side, topT, 1, 0.6f);
            float k = foreshortenedFoot ? 0.82f : 1.0f;
            if (ankle.y < knee.y - 0.1f) {
                // a shin lying on the ground behind its knee: the foot stands on its toe, the heel up
                V2 toe{ankle.x - 0.02f * side, knee.y - 0.12f};
                boot.Append(f.Stroke({ankle, toe}, {0.1f * k, 0.085f * k}, false));
                f.Part(boot, f.Grad(Shade(L.boots, 1.1f), Shade(L.boots, 0.7f), ankle, toe), Shade(L.boots, 0.5f));
                f.c.Fill(Limb(f, knee, ankle, shin.Grown(0.024f), side, topT, topT + 0.07f, 0.4f), Shade(L.boots, 0.62f));
                f.c.Fill(f.Stroke({toe + V2{-0.07f * k, 0.05f}, toe + V2{0.07f * k, 0.05f}}, {0.014f, 0.014f}, false),
                         WithAlpha(Shade(L.boots, 0.4f), 0.9f));
                return;
            }
            std::vector<V2> shoe;
            const V2 outline[9] = {{-0.075f, -0.02f}, {0.075f, -0.02f}, {0.11f, 0.06f}, {0.19f, 0.13f}, {0.2f, 0.185f},
                                   {0.14f, 0.215f}, {-0.06f, 0.215f}, {-0.11f, 0.17f}, {-0.1f, 0.08f}};
            for (V2 p : outline) shoe.push_back(ankle + V2{p.x * side * k, p.y * k});
            boot.Append(f.Smooth(shoe, false));
            V2 foot = ankle + V2{0.05f * side, 0.12f};
            f.Part(boot, f.Grad(Shade(L.boots, 1.25f), Shade(L.boots, 0.75f), Lerp(knee, ankle, topT), foot), Shade(L.boots, 0.5f));
            // the turned-down top of the boot and the sole
            f.c.Fill(Limb(f, knee, ankle, shin.Grown(0.024f), side, topT, topT + 0.07f, 0.4f), Shade(L.boots, 0.62f));
            f.c.Fill(f.Stroke({ankle + V2{-0.07f * side * k, 0.2f * k}, ankle + V2{0.14f * side * k, 0.2f * k}}, {0.012f, 0.012f}, false),
                     WithAlpha(Shade(L.boots, 0.45f), 0.8f));
        };
        auto kneeLight = [&]() {
            if (male || pose.back) return;  // from behind the fold behind the knee shows instead
            // a soft light on the kneecap and a shadow under it
            V2 down = Length(ankle - knee) < 0.05f ? V2{0, 1} : Normalized(ankle - knee);
            V2 k = knee - down * 0.01f;
            f.c.Fill(f.Ell(k, 0.07f, 0.1f, false),
                     RadialE(f.P(k), 0.07f * f.U, 0.1f * f.U, WithAlpha(Shade(L.legs, 1.6f), 0.24f), WithAlpha(L.legs, 0)));
            if (how == LEG_KNEE_DOWN) return;
            V2 n = OuterNormal(knee, ankle, side);
            f.c.Fill(f.Stroke({knee + down * 0.09f - n * 0.05f, knee + down * 0.11f, knee + down * 0.09f + n * 0.05f},
                              {0.006f, 0.01f, 0.006f}, false),
                     WithAlpha(Shade(L.legs, 0.55f), 0.45f));
        };
        auto kneeCap = [&](float grow) {
            // the knee nearest the viewer: a round cap at the front end of the thigh
            f.Part(f.Ell(knee + V2{0, 0.02f}, 0.115f + grow, 0.1f + grow, false),
                   RadialE(f.P(knee + V2{-0.03f, -0.01f}), 0.13f * f.U, 0.11f * f.U, Shade(L.legs, 1.45f), L.legs), legLine);
        };
        switch (how) {
            case LEG_KNEE_DOWN:
                // the shin and boot run back along the ground behind the knee, under the thigh
                if (Length(ankle - knee) > 0.05f)
                    f.Part(Limb(f, knee, ankle, shin, side), AcrossLight(f, knee, ankle, LEG_LIGHT[1], L.legs), legLine);
                boot();
                f.Part(Limb(f, hip, knee, thigh, side), AcrossLight(f, hip, knee, LEG_LIGHT[0], L.legs), legLine);
                f.c.Fill(f.Ell(knee + V2{0, 0.1f}, 0.17f, 0.035f, false), WithAlpha(INK, 0.35f));
                kneeLight();
                break;
            case LEG_KNEE_FRONT:
                f.Part(Limb(f, knee, ankle, shin, side), AcrossLight(f, knee, ankle, LEG_LIGHT[1], L.legs), legLine);
                boot();
                f.Part(Limb(f, hip, knee, thigh.Grown(0.02f), side), AcrossLight(f, hip, knee, LEG_LIGHT[0], L.legs), legLine);
                kneeCap(0);
                kneeLight();
                break;
            case LEG_SHIN:
                f.Part(Limb(f, knee, ankle, shin, side), AcrossLight(f, knee, ankle, LEG_LIGHT[1], L.legs), legLine);
                kneeCap(0.01f);
                kneeLight();
                boot();
                break;
            default:
                DrawTwoBoneLimb(f, hip, knee, ankle, thigh, shin, side, BendDegrees(hip, knee, ankle) > 50, LEG_LIGHT, L.legs,
                                legLine);
                kneeLight();
                boot();
                break;
        }
    };
    const float hipY = -3.05f + drop;
    // where the knees come to rest (figure units); the lap garment follows them
    V2 kneeL{-0.3f, -1.35f}, kneeR{0.3f, -1.35f};
    const float kneeX = male ? 0.42f : 0.36f;
    switch (pose.legs) {
        case LEGS_SIT: kneeL = {-kneeX, -1.05f}, kneeR = {kneeX, -1.05f}; break;
        case LEGS_SIT_FLOOR: kneeL = {-0.16f, -1.5f}, kneeR = {0.16f, -1.5f}; break;
        case LEGS_KNEEL: kneeL = {-0.28f, -0.16f}, kneeR = {kneeX + 0.56f, -1.42f}; break;
        case LEGS_KNEEL_BOTH: kneeL = {-kneeX + 0.02f, -0.14f}, kneeR = {kneeX - 0.02f, -0.14f}; break;
        default: break;
    }
    const float turn = mirror ? -pose.kneeTurn : pose.kneeTurn;  // the figure's units mirror with it
    kneeL.x += turn;
    kneeR.x += turn;
    // in a jump the knees bend and the feet tuck up and out: the shins shorten as they swing back
    const float tuck = pose.lift > 0 ? std::min(1.0f, pose.lift / 0.6f) : 0.0f;
    auto standingLeg = [&](float side, V2 hip, V2 knee, V2 ankle, bool foreshortenedFoot) {
        if (tuck > 0) {
            knee = knee + V2{0.05f * side, -0.1f} * tuck;
            ankle = ankle + V2{0.17f * side, -0.32f} * tuck;
            foreshortenedFoot = true;
        }
        leg(side, hip, knee, ankle, foreshortenedFoot);
    };
    if (SeatedFromBehind(pose)) {
        // seen from behind the thighs run away from the viewer and the shins hang beyond the seat
    } else
    switch (pose.legs) {
        case LEGS_WIDE:
            standingLeg(-1, {-0.2f, hipY}, {-0.42f, -1.62f}, {-0.6f, -0.22f}, false);
            standingLeg(1, {0.2f, hipY}, {0.42f, -1.62f}, {0.6f, -0.22f}, false);
            break;
        case LEGS_WALK:
            standingLeg(-1, {-0.18f, hipY}, {-0.22f, -1.62f}, {-0.22f, -0.22f}, false);
            standingLeg(1, {0.18f, hipY}, {0.3f, -1.75f}, {0.26f, -0.45f}, true);
            break;
        case LEGS_SIT:
            leg(-1, {-0.2f, hipY}, kneeL, {kneeL.x + 0.05f + turn * 0.5f, -0.2f}, true, LEG_KNEE_FRONT);
            leg(1, {0.2f, hipY}, kneeR, {kneeR.x - 0.05f + turn * 0.5f, -0.2f}, true, LEG_KNEE_FRONT);
            break;
        case LEGS_SIT_FLOOR:
            // the thighs now; the shins stand in front of the lap and are drawn after the body,
            // except under メグ's long skirt, which falls over them from the knees
            leg(-1, {-0.2f, hipY}, kneeL, kneeL, true, LEG_KNEE_DOWN);
            leg(1, {0.2f, hipY}, kneeR, kneeR, true, LEG_KNEE_DOWN);
            if (who == MEG) {
                leg(-1, {-0.2f, hipY}, kneeL, {-0.24f, -0.16f}, false, LEG_SHIN);
                leg(1, {0.2f, hipY}, kneeR, {0.24f, -0.16f}, false, LEG_SHIN);
            }
            break;
        case LEGS_KNEEL:
            // the left knee down under the hip, its shin on the ground behind and the toe of the boot
            // showing beyond the knee; the right thigh level and turned out a little, so it shows, its
            // shin upright and the foot flat
            leg(-1, {-0.2f, hipY}, kneeL, kneeL + V2{-0.3f, -0.4f}, true, LEG_KNEE_DOWN);
            leg(1, {0.2f, hipY}, kneeR, {kneeR.x + 0.03f, -0.2f}, true, LEG_KNEE_FRONT);
            break;
        case LEGS_KNEEL_BOTH:
            // sitting back on the heels: the shins lie under the thighs, the knees on the ground
            leg(-1, {-0.2f, hipY}, kneeL, kneeL, false, LEG_KNEE_DOWN);
            leg(1, {0.2f, hipY}, kneeR, kneeR, false, LEG_KNEE_DOWN);
            break;
        default:
            standingLeg(-1, {-0.17f, hipY}, {-0.2f, -1.62f}, {-0.21f, -0.22f}, false);
            standingLeg(1, {0.17f, hipY}, {0.2f, -1.62f}, {0.21f, -0.22f}, false);
            break;
    }

    // ---- body
    const float w = male ? 1.18f : 1.0f;  // breadth of the chest
    std::vector<V2> torso = {{-0.13f * w, -4.66f}, {-sh + 0.06f, -4.6f}, {-sh - 0.03f, -4.42f}, {-0.4f * w, -4.05f},
                             {-0.3f * w, -3.62f}, {-0.41f * w, -3.2f}, {-0.4f * w, -3.0f},  {0.4f * w, -3.0f},
                             {0.41f * w, -3.2f},  {0.3f * w, -3.62f}, {0.4f * w, -4.05f},  {sh + 0.03f, -4.42f},
                             {sh - 0.06f, -4.6f}, {0.13f * w, -4.66f}};
    // neck first, the collar covers its base
    f.Part(f.Poly({{-0.11f, -5.05f}, {0.11f, -5.05f}, {0.13f, -4.55f}, {-0.13f, -4.55f}}),
           f.Grad(SKIN_SHADE, SKIN, {0, -4.95f}, {0, -4.7f}), skinLine);

    // the skirt over the lap: a leg kneeling straight down keeps it hanging as when standing
    // (メグ's long skirt falls to the ground round it); ネリサ's short skirt covers half the level thigh
    V2 lapKneeL = kneeL, lapKneeR = kneeR;
    if (pose.legs == LEGS_KNEEL && who == NERISA) {
        lapKneeL = Lerp({-0.2f, hipY}, kneeL, 0.5f);
        lapKneeR = Lerp({0.2f, hipY}, kneeR, 0.75f);
    }
    if (lap) DrawLap(f, who, L, -3.62f + drop, hipY, lapKneeL, lapKneeR, -0.42f);
    if (pose.back) {
        DrawBackClothes(f, who, L, pose, torso, drop);
    } else if (who == NERISA) {
        // skirt
        if (!lap) f.Part(f.Poly({{-0.32f, -3.62f}, {0.32f, -3.62f}, {0.64f, -2.55f}, {0.32f, -2.5f}, {0, -2.55f}, {-0.32f, -2.5f},
                       {-0.64f, -2.55f}}),
               f.Grad(Shade(L.bottom, 1.25f), L.bottomShade, {-0.3f, -3.6f}, {0.5f, -2.6f}), Shade(L.bottom, 0.45f));
        for (float x : {-0.32f, 0.0f, 0.32f}) {
            if (lap) break;
            Path pleat = f.Stroke({{x * 0.45f, -3.45f}, {x, -2.58f}}, {0.012f, 0.012f});
            f.c.Fill(pleat, WithAlpha(Shade(L.bottom, 0.55f), 0.7f));
        }
        // blouse, then the teal vest with a V neck
        f.Part(f.Smooth(torso), f.Grad(Hex(0xfbf3e4), Hex(0xd9ccb4), {-0.3f, -4.6f}, {0.4f, -3.2f}), Hex(0x8a7a62));
        for (float s : {-1.0f, 1.0f}) {
            std::vector<V2> vest = {{0.04f * s, -3.95f}, {0.17f * s, -4.6f}, {(sh - 0.08f) * s, -4.55f}, {(sh - 0.02f) * s, -4.38f},
                                    {0.38f * s, -4.05f}, {0.3f * s, -3.62f}, {0.41f * s, -3.2f},  {0.4f * s, -3.02f},
                                    {0.02f * s, -3.02f}};
            f.Part(f.Poly(vest), f.Grad(Shade(L.top, 1.2f), L.topShade, {0.1f * s, -4.6f}, {0.4f * s, -3.1f}), Shade(L.top, 0.45f));
            Path trim = f.Stroke({{0.05f * s, -3.95f}, {0.17f * s, -4.58f}}, {0.022f, 0.022f});
            f.c.Fill(trim, L.trim);
        }
        // belt
        f.Part(f.Poly({{-0.31f, -3.68f}, {0.31f, -3.68f}, {0.33f, -3.54f}, {-0.33f, -3.54f}}), Hex(0x6b4226), Hex(0x3a2214));
        f.Part(f.Poly({{-0.06f, -3.7f}, {0.06f, -3.7f}, {0.06f, -3.52f}, {-0.06f, -3.52f}}), L.trim, Hex(0x6b4a1e));
        // collar
        f.c.Fill(f.Poly({{-0.13f, -4.66f}, {0, -4.45f}, {0.13f, -4.66f}, {0.05f, -4.62f}, {0, -4.55f}, {-0.05f, -4.62f}}),
                 Hex(0xfffaf0));
    } else if (who == MEG) {
        // long skirt with a gold hem
        if (!lap) DrawLongSkirt(f, L);
        f.Part(f.Smooth(torso), f.Grad(Shade(L.top, 1.15f), L.topShade, {-0.3f, -4.6f}, {0.4f, -3.2f}), Shade(L.top, 0.45f));
        // white sailor collar and a ribbon tie
        f.Part(f.Poly({{-0.36f, -4.6f}, {0.36f, -4.6f}, {0.22f, -4.3f}, {0, -4.12f}, {-0.22f, -4.3f}}), Hex(0xfbf6ee), Hex(0x9a8a7a));
        f.Part(f.Poly({{0, -4.2f}, {-0.12f, -4.3f}, {-0.12f, -4.08f}}), Hex(0xd83a4a), Hex(0x6b1a24));
        f.Part(f.Poly({{0, -4.2f}, {0.12f, -4.3f}, {0.12f, -4.08f}}), Hex(0xd83a4a), Hex(0x6b1a24));
        f.Part(f.Poly({{-0.31f, -3.7f}, {0.31f, -3.7f}, {0.32f, -3.56f}, {-0.32f, -3.56f}}), L.trim, Hex(0x8a6a2a));
    } else {
        // long coat over dark trousers
        if (!lap) DrawCoatSkirts(f, L);
        f.Part(f.Smooth(torso), f.Grad(Shade(L.top, 1.2f), L.topShade, {-0.4f, -4.6f}, {0.5f, -3.1f}), Shade(L.top, 0.45f));
        Path placket = f.Stroke({{0, -4.5f}, {0, -3.0f}}, {0.025f, 0.025f});
        f.c.Fill(placket, L.trim);
        for (int i = 0; i < 4; ++i) f.c.Fill(f.Ell({0.08f, -4.35f + i * 0.3f}, 0.035f, 0.035f), L.trim);
        // high collar and shoulder boards
        f.Part(f.Poly({{-0.2f, -4.82f}, {0.2f, -4.82f}, {0.24f, -4.55f}, {0, -4.45f}, {-0.24f, -4.55f}}), Shade(L.top, 0.9f),
               Shade(L.top, 0.4f));
        for (float s : {-1.0f, 1.0f})
            f.Part(f.Poly({{(sh - 0.28f) * s, -4.66f}, {(sh + 0.06f) * s, -4.6f}, {(sh + 0.08f) * s, -4.43f},
                           {(sh - 0.26f) * s, -4.5f}}),
                   L.trim, Hex(0x6b4a1e));
        f.Part(f.Poly({{-0.4f, -3.7f}, {0.4f, -3.7f}, {0.42f, -3.52f}, {-0.42f, -3.52f}}), Hex(0x3a2a22), Hex(0x1a120e));
        f.Part(f.Poly({{-0.07f, -3.72f}, {0.07f, -3.72f}, {0.07f, -3.5f}, {-0.07f, -3.5f}}), L.trim, Hex(0x6b4a1e));
        if (pose.legs != LEGS_KNEEL) scabbard();
    }
    if (pose.sheathed && !male && !pose.back) {
        // a sword in its scabbard at the left hip, the hilt up by the belt
        const V2 mouth{0.36f, -3.52f}, tip{0.78f, -1.66f};
        DrawSheathedSword(f, mouth, tip, 0.055f, 0.045f, f.Grad(Hex(0x6b4a34), Hex(0x3e2a1e), mouth, tip), Hex(0x1e120c), L.trim,
                          Hex(0x6b4a1e));
    }
    if (pose.cloak && !pose.back) {
        // cloak front flaps and clasp, bag strap
        for (float s : {-1.0f, 1.0f})
            f.Part(f.Poly({{0.15f * s, -4.62f}, {(sh + 0.06f) * s, -4.55f}, {(sh + 0.42f) * s, -2.25f}, {(sh - 0.05f) * s, -2.3f}}),
                   f.Grad(Hex(0x6e7d58), Hex(0x3e4a30), {0.2f * s, -4.6f}, {0.8f * s, -2.3f}), Hex(0x1e2618));
        f.Part(f.Ell({0, -4.58f}, 0.07f, 0.07f), L.trim, Hex(0x6b4a1e));
        f.Part(f.Stroke({{-0.42f, -4.5f}, {0.4f, -3.4f}}, {0.04f, 0.04f}), Hex(0x7b4a2e), Hex(0x3a2214));
    }

    if (pose.pack && !pose.back) {
        // the pack's two shoulder straps
        for (float s : {-1.0f, 1.0f})
            f.Part(f.Stroke({{(sh - 0.14f) * s, -4.62f}, {(sh - 0.2f) * s, -3.75f}}, {0.055f, 0.05f}), Hex(0x6b4a2a),
                   Hex(0x2e1e10));
    }

    if (lap && pose.legs == LEGS_SIT_FLOOR && who != MEG) {
        // sitting on the ground with the knees drawn up before the belly: the shins come down
        // towards the viewer in front of the lap
        leg(-1, {-0.2f, hipY}, kneeL, {-0.24f, -0.16f}, false, LEG_SHIN);
        leg(1, {0.2f, hipY}, kneeR, {0.24f, -0.16f}, false, LEG_SHIN);
    }

    // ---- head
    const RGBA eyeLine = Shade(L.hair, 0.35f);
    f.head = headWarp;
    if (!pose.back) {
        // face: round skull narrowing to the chin
        std::vector<V2> face = {H(-0.46f, -0.22f), H(-0.47f, 0.02f), H(-0.4f, 0.26f), H(-0.22f, 0.45f), H(0, 0.53f),
                                H(0.22f, 0.45f),   H(0.4f, 0.26f),   H(0.47f, 0.02f), H(0.46f, -0.22f), H(0.3f, -0.48f),
                                H(0, -0.55f),      H(-0.3f, -0.48f)};
        if (male) {
            face[3] = H(-0.26f, 0.44f);
            face[5] = H(0.26f, 0.44f);
        }
        warp.outline = true;
        f.Part(f.Smooth(face), f.Grad(SKIN, SKIN_SHADE, H(-0.2f, -0.2f), H(0.3f, 0.6f)), skinLine);
        // ears
        for (float s : {-1.0f, 1.0f}) f.Part(f.Ell(H(0.47f * s, 0.05f), 0.07f, 0.11f), SKIN_SHADE, skinLine);
        warp.outline = false;
    }

    // ---- face features
    if (!pose.back) {
        const float ey = 0.06f, ex = 0.21f;
        float eh = 0.15f * L.eyeH, ew = 0.12f;
        float lookX = pose.look * 0.035f;
        // up or down: a bowed head casts the eyes down, and the upper lids come down with them
        const float gazeUp = std::max(-1.0f, std::min(1.0f, pose.lookUp - std::max(0.0f, pose.bow) * 0.9f));
        const float lookY = -gazeUp * 0.35f * 0.15f * L.eyeH;
        bool closedArc = expr == EXPR_LAUGH || expr == EXPR_CONTENT;
        bool ouch = expr == EXPR_OUCH;
        for (float s : {-1.0f, 1.0f}) {
            V2 e = H(ex * s, ey);
            if (closedArc) {
                float dir = expr == EXPR_LAUGH ? -1.0f : 1.0f;  // ^ for laughing, gentle u for content
                f.c.Fill(f.Stroke({e + V2{-ew, 0.02f}, e + V2{0, dir * 0.07f + 0.02f}, e + V2{ew, 0.02f}},
                                  {0.022f, 0.028f, 0.022f}),
                         eyeLine);
                if (pose.tears) {
                    // tears of joy: a drop at the outer corner of each closed eye
                    V2 d = e + V2{ew * s * 1.1f, 0.1f};
                    f.Part(f.Smooth({d + V2{0, -0.065f}, d + V2{0.032f, 0.015f}, d + V2{0, 0.05f}, d + V2{-0.032f, 0.015f}}),
                           Hex(0xbfe6ff, 0.95f), Hex(0x4a8ab0));
                }
                continue;
            }
            if (ouch) {
                float k = s;  // > on the left, < on the right
                f.c.Fill(f.Stroke({e + V2{-ew * k, -0.07f}, e + V2{ew * k * 0.8f, 0}, e + V2{-ew * k, 0.07f}},
                                  {0.022f, 0.026f, 0.022f}),
                         eyeLine);
                continue;
            }
            float scale = (expr == EXPR_SURPRISED || expr == EXPR_AMAZED) ? 1.12f : 1.0f;
            float rx = ew * scale, ry = eh * scale;
            f.c.Fill(f.Ell(e, rx, ry), Hex(0xffffff));
            float irisRy = ry * 0.85f, irisRx = rx * 0.72f;
            if (expr == EXPR_SURPRISED) {
                irisRx *= 0.75f;
                irisRy *= 0.75f;
            }
            V2 ic = e + V2{lookX, ry * 0.1f + lookY};
            Path iris = f.Ell(ic, irisRx, irisRy);
            if (lookY != 0) {
                // an iris turned up or down stays inside the eye's white
                std::vector<V2> pts;
                for (int i = 0; i < 32; ++i) {
                    float a = 2 * PI * i / 32;
                    V2 q = ic + V2{irisRx * std::cos(a), irisRy * std::sin(a)} - e;
                    float out = std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
                    if (out > 0.97f) q = q * (0.97f / out);
                    pts.push_back(e + q);
                }
                iris = f.Smooth(pts);
            }
            f.c.Fill(iris, f.Grad(L.eyeDark, Shade(L.eye, 1.25f), ic - V2{0, irisRy}, ic + V2{0, irisRy}));
            f.c.Fill(f.Ell(ic + V2{0, 0.01f}, irisRx * 0.45f, irisRy * 0.5f), Shade(L.eyeDark, 0.6f));
            f.c.Fill(f.Ell(ic + V2{-irisRx * 0.35f, -irisRy * 0.35f}, irisRx * 0.32f, irisRx * 0.32f), Hex(0xffffff, 0.95f));
            f.c.Fill(f.Ell(ic + V2{irisRx * 0.35f, irisRy * 0.4f}, irisRx * 0.16f, irisRx * 0.16f), Hex(0xffffff, 0.8f));
            if (expr == EXPR_AMAZED)
                f.c.Fill(f.Ell(ic + V2{irisRx * 0.3f, -irisRy * 0.3f}, irisRx * 0.2f, irisRx * 0.2f), Hex(0xffffff, 0.9f));
            // lids: stern, determined and tired eyes are narrowed by skin over the top
            float lid = 0;
            if (expr == EXPR_DETERMINED || expr == EXPR_STERN) lid = 0.38f;
            if (expr == EXPR_TIRED) lid = 0.5f;
            if (male && lid < 0.25f) lid = 0.25f;
            if (lid > 0 && gazeUp < 0) lid = std::max(lid, -gazeUp * 0.4f);
            if (lid == 0 && gazeUp < 0) {
                // eyes cast down: the upper lid comes down over the iris, its lashes still arched
                float ly = e.y - ry + 2 * ry * (-gazeUp * 0.4f);
                std::vector<V2> lidShape = {{e.x - rx - 0.03f, e.y - ry - 0.05f}, {e.x + rx + 0.03f, e.y - ry - 0.05f},
                                            {e.x + rx + 0.03f, ly + 0.04f}, {e.x + rx * 0.45f, ly - 0.012f},
                                            {e.x - rx * 0.45f, ly - 0.012f}, {e.x - rx - 0.03f, ly + 0.04f}};
                f.c.Fill(f.Poly(lidShape), SKIN);
                f.c.Fill(f.Stroke({e + V2{-rx * s, ly - e.y + 0.05f}, e + V2{-rx * s * 0.4f, ly - e.y - 0.008f},
                                   e + V2{rx * s * 0.5f, ly - e.y - 0.01f}, e + V2{rx * s * 1.1f, ly - e.y + 0.035f}},
                                  {0.012f, 0.022f, 0.028f, 0.03f}),
                         eyeLine);
            } else if (lid > 0) {
                float ly = e.y - ry + 2 * ry * lid;
                float tilt = (expr == EXPR_DETERMINED || expr == EXPR_STERN) ? 0.05f : 0.0f;
                float leftY = ly + (s > 0 ? tilt : -tilt), rightY = ly + (s > 0 ? -tilt : tilt);
                f.c.Fill(f.Poly({{e.x - rx - 0.03f, e.y - ry - 0.05f}, {e.x + rx + 0.03f, e.y - ry - 0.05f},
                                 {e.x + rx + 0.03f, rightY}, {e.x - rx - 0.03f, leftY}}),
                         SKIN);
                f.c.Fill(f.Stroke({{e.x - rx, leftY}, {e.x + rx, rightY}}, {0.026f, 0.026f}), eyeLine);
            } else if (gazeUp >= 0) {
                // upper lash line, heavier at the outer corner
                f.c.Fill(f.Stroke({e + V2{-rx * s * 1.0f, -ry * 0.2f}, e + V2{-rx * s * 0.4f, -ry * 0.95f},
                                   e + V2{rx * s * 0.5f, -ry * 0.9f}, e + V2{rx * s * 1.1f, -ry * 0.35f}},
                                  {0.012f, 0.022f, 0.028f, 0.03f}),
                         eyeLine);
            }
            if (pose.tears) f.c.Fill(f.Ell(e + V2{rx * 0.6f * s, ry + 0.07f}, 0.028f, 0.045f), Hex(0x9fd8ff, 0.9f));
        }
        if (pose.tears && ouch) {
            for (float s : {-1.0f, 1.0f}) {
                V2 e = H(ex * s, ey);
                f.c.Fill(f.Stroke({e + V2{0, 0.08f}, e + V2{0.02f * s, 0.2f}}, {0.02f, 0.035f}), Hex(0x9fd8ff, 0.85f));
            }
        }
        // brows
        for (float s : {-1.0f, 1.0f}) {
            V2 inner = H(0.08f * s, -0.16f), outer = H(0.32f * s, -0.17f);
            float lift = 0;
            if (expr == EXPR_DETERMINED || expr == EXPR_STERN) {
                inner.y += 0.05f;
                outer.y -= 0.02f;
            }
            if (expr == EXPR_SAD || expr == EXPR_OUCH || expr == EXPR_TIRED) {
                inner.y -= 0.05f;
                outer.y += 0.02f;
            }
            if (expr == EXPR_SURPRISED || expr == EXPR_AMAZED) lift = -0.06f;
            if (expr == EXPR_PUZZLED && s > 0) lift = -0.07f;
            inner.y += lift;
            outer.y += lift;
            float thick = male ? 0.03f : 0.018f;
            f.c.Fill(f.Stroke({inner, Lerp(inner, outer, 0.5f) + V2{0, -0.025f}, outer}, {thick, thick * 1.1f, thick * 0.6f}),
                     Shade(L.hairShade, 0.8f));
        }
        // nose
        f.c.Fill(f.Stroke({H(0.01f, 0.2f), H(-0.01f, 0.23f)}, {0.012f, 0.01f}), Hex(0xd89a86));
        // mouth
        V2 m = H(0, 0.36f);
        RGBA lip = Hex(0x9a4a4a);
        switch (expr) {
            case EXPR_SMILE:
            case EXPR_CONTENT:
                f.c.Fill(f.Stroke({m + V2{-0.08f, -0.015f}, m + V2{0, 0.025f}, m + V2{0.08f, -0.015f}}, {0.014f, 0.016f, 0.014f}), lip);
                break;
            case EXPR_LAUGH:
            case EXPR_AMAZED:
                f.c.Fill(f.Smooth({m + V2{-0.1f, -0.03f}, m + V2{0.1f, -0.03f}, m + V2{0.05f, 0.08f}, m + V2{-0.05f, 0.08f}}),
                         Hex(0x9a3a44));
                f.c.Fill(f.Ell(m + V2{0, 0.05f}, 0.045f, 0.025f), Hex(0xe07a80));
                break;
            case EXPR_SURPRISED:
                f.c.Fill(f.Ell(m + V2{0, 0.01f}, 0.04f, 0.055f), Hex(0x8a3040));
                break;
            case EXPR_SAD:
            case EXPR_TIRED:
                f.c.Fill(f.Stroke({m + V2{-0.06f, 0.02f}, m + V2{0, -0.01f}, m + V2{0.06f, 0.02f}}, {0.013f, 0.014f, 0.013f}), lip);
                break;
            case EXPR_OUCH:
                f.c.Fill(f.Stroke({m + V2{-0.09f, 0.0f}, m + V2{-0.045f, -0.025f}, m + V2{0, 0.0f}, m + V2{0.045f, -0.025f},
                                   m + V2{0.09f, 0.0f}},
                                  {0.013f, 0.013f, 0.013f, 0.013f, 0.013f}),
                         lip);
                break;
            case EXPR_PUZZLED:
                f.c.Fill(f.Stroke({m + V2{-0.06f, 0.01f}, m + V2{0.06f, -0.015f}}, {0.013f, 0.013f}), lip);
                break;
            case EXPR_DETERMINED:
                f.c.Fill(f.Stroke({m + V2{-0.07f, 0.0f}, m + V2{0, 0.008f}, m + V2{0.07f, 0.0f}}, {0.015f, 0.015f, 0.015f}), lip);
                break;
            default:
                f.c.Fill(f.Stroke({m + V2{-0.06f, 0.0f}, m + V2{0, 0.012f}, m + V2{0.06f, 0.0f}}, {0.013f, 0.013f, 0.013f}), lip);
                break;
        }
        if (pose.blush || expr == EXPR_LAUGH || expr == EXPR_AMAZED || (!male && (expr == EXPR_SMILE || expr == EXPR_CONTENT))) {
            float a = pose.blush ? 0.55f : 0.3f;
            for (float s : {-1.0f, 1.0f}) {
                V2 b = H(0.27f * s, 0.24f);
                f.c.Fill(f.Ell(b, 0.11f, 0.06f), Radial(f.B(b.x, b.y), 0.11f * f.U, WithAlpha(BLUSH, a), WithAlpha(BLUSH, 0)));
                if (pose.blush)
                    for (int k = 0; k < 3; ++k)
                        f.c.Fill(f.Stroke({b + V2{-0.06f + k * 0.05f, -0.02f}, b + V2{-0.08f + k * 0.05f, 0.03f}}, {0.008f, 0.008f}),
                                 Hex(0xd05060, 0.6f));
            }
        }
    }

    // ---- front hair
    {
        std::vector<V2> cap;
        const float R = who == MEG ? 0.62f : 0.58f;
        const float sideDrop = who == MEG ? 0.48f : (male ? 0.02f : 0.35f);
        // outer arc from the left side over the top to the right side
        for (int i = 0; i <= 16; ++i) {
            float a = PI * (1.08f + 0.84f * i / 16.0f);
            cap.push_back(H(std::cos(a) * R, std::sin(a) * R * 1.02f - 0.04f));
        }
        if (!pose.back) {
            cap.push_back(H(R - 0.02f, sideDrop));  // right side lock
            cap.push_back(H(R - 0.12f, sideDrop + 0.06f));
            cap.push_back(H(0.38f, -0.1f));
            // fringe from right to left: tips hang towards the eyes
            const int spikes = male ? 5 : 7;
            for (int i = 0; i <= spikes; ++i) {
                float x = 0.38f - 0.76f * i / spikes;
                float notch = male ? -0.3f : -0.22f;
                cap.push_back(H(x, notch - 0.03f * std::cos(x * 4)));
                if (i < spikes) {
                    float tx = x - 0.38f / spikes;
                    float tip = male ? -0.17f : (-0.06f + 0.03f * std::sin(i * 2.1f));
                    cap.push_back(H(tx + 0.02f, tip));
                }
            }
            cap.push_back(H(-0.38f, -0.1f));
            cap.push_back(H(-R + 0.12f, sideDrop + 0.06f));
            cap.push_back(H(-R + 0.02f, sideDrop));
            Path hair = f.Poly(cap);
            f.Part(hair, f.Grad(L.hairLight, L.hairShade, H(-0.2f, -0.7f), H(0.2f, 0.3f)), hairLine);
            // a sheen band across the crown
            Path sheen = f.Stroke({H(-0.32f, -0.42f), H(0, -0.5f), H(0.32f, -0.42f)}, {0.02f, 0.035f, 0.02f});
            f.c.Fill(sheen, WithAlpha(Shade(L.hairLight, 1.3f), 0.55f));
            if (male) {
                Path streak = f.Stroke({H(0.1f, -0.55f), H(0.22f, -0.35f), H(0.3f, -0.2f)}, {0.03f, 0.03f, 0.015f});
                f.c.Fill(streak, Hex(0x9a98a8));
            }
        }
        if (who == MEG && !pose.back) {
            // red ribbon on the right of her head
            V2 r = H(0.42f, -0.45f);
            f.Part(f.Poly({r, r + V2{0.25f, -0.18f}, r + V2{0.28f, 0.1f}}), Hex(0xe0404e), Hex(0x6b1a24));
            f.Part(f.Poly({r, r + V2{-0.12f, -0.26f}, r + V2{0.1f, -0.28f}}), Hex(0xe0404e), Hex(0x6b1a24));
            f.Part(f.Ell(r, 0.06f, 0.06f), Hex(0xc02a3a), Hex(0x6b1a24));
        }
        if (who == NERISA && !pose.back) {
            // hair tie of the ponytail peeking out
            f.Part(f.Ell(H(0.42f, -0.4f), 0.06f, 0.05f), Hex(0x2f8f8a), Hex(0x12484a));
        }
    }

    f.head = nullptr;

    // ---- arms
    // Upper arm and forearm taper from shoulder to elbow and elbow to wrist; a bent arm draws its
    // forearm over the upper arm, so a hand brought up to the head stays in front.
    const HandLook handLook = HandLookOf(who);
    const float handSize = handLook.size;
    auto arm = [&](const Arm& a, float side, const Arm& other) {
        V2 sb{side * (sh - 0.04f), -4.45f + drop};
        V2 hand = a.hand + V2{0, drop};
        Item item = a.item;
        Grip grip = a.grip;
        // a free hand that reaches for the other hand's sword or staff takes the grip below it
        if (item == ITEM_NONE && grip == GRIP_AUTO && IsStick(other.item) && other.item != ITEM_OAR &&
            Length(a.hand - other.hand) < 0.42f) {
            hand = other.hand + V2{0, drop} - ItemDirection(other.itemAngle) * (IsBlade(other.item) ? 0.17f : 0.24f);
            grip = GRIP_FIST;
        }
        if (grip == GRIP_AUTO) grip = item != ITEM_NONE ? GRIP_FIST : (a.hand.y < -4.95f && !pose.crossed) ? GRIP_OPEN : GRIP_RELAXED;
        float upper = 0.8f * L.armLen, lower = 0.74f * L.armLen;
        V2 e = Elbow(sb, hand, upper, lower, side);
        V2 dir = Normalized(hand - e);
        V2 wrist = hand - dir * (0.09f * handSize);
        bool bent = BendDegrees(sb, e, wrist) > 55;
        bool itemFirst = item != ITEM_NONE && item != ITEM_BOOK && item != ITEM_MAP && item != ITEM_CUP && item != ITEM_CUP_COOL &&
                         item != ITEM_EMBLEM && (item != ITEM_CHARM || grip == GRIP_FIST);
        V2 itemAt = HeldItemAt(a, drop);
        if (HeldBehindBody(pose, a, sh)) item = ITEM_NONE;  // drawn before the body
        DrawItemGlow(f, item, itemAt);
        if (itemFirst) DrawItem(f, item, itemAt, a.itemAngle);
        RGBA handCol = handLook.skin, handLine = handLook.line;
        if (who == MEG) {
            // robe sleeve, opening into a bell from the elbow; the hand comes out of its lined opening
            const Profile up{{0.14f, 0.135f, 0.125f, 0.115f, 0.108f}, {0.118f, 0.112f, 0.106f, 0.1f, 0.098f}};
            const Profile bell{{0.104f, 0.108f, 0.125f, 0.158f, 0.2f}, {0.096f, 0.098f, 0.106f, 0.128f, 0.16f}};
            RGBA line = Shade(L.top, 0.45f);
            V2 opening = wrist + dir * 0.01f;
            Path upperPath = Limb(f, sb, e, up, side);
            if (bent) f.Part(upperPath, AcrossLight(f, sb, e, 0.13f, L.top), line);
            f.Part(Limb(f, e, opening, bell, side, 0, 1, 0.25f), AcrossLight(f, e, opening, 0.17f, L.top), line);
            V2 across = OuterNormal(e, opening, side);
            V2 mouth = opening + across * ((bell.outer[4] - bell.inner[4]) * 0.5f) - dir * 0.01f;
            V2 pm = f.P(mouth), pa = f.P(mouth + across) - pm;
            float rx = (bell.outer[4] + bell.inner[4]) * 0.5f * f.U;
            Path lining, hem;
            lining.AddEllipse(pm, rx * 0.9f, rx * 0.26f, std::atan2(pa.y, pa.x));
            hem.AddOutlineOf(lining, std::max(0.6f, 0.014f * f.U));
            f.c.Fill(lining, Shade(L.topShade, 0.6f));
            f.c.Fill(hem, L.trim);
            DrawHand(f, wrist, dir, side, grip, handSize, handCol, handLine, pose.back);
            if (!bent) f.Part(upperPath, AcrossLight(f, sb, e, 0.13f, L.top), line);
        } else if (who == NERISA) {
            // rolled blouse sleeve to the elbow, bare forearm with a leather bracer
            const Profile up{{0.15f, 0.145f, 0.128f, 0.114f, 0.108f}, {0.128f, 0.118f, 0.106f, 0.1f, 0.1f}};
            const Profile fore{{0.07f, 0.083f, 0.074f, 0.062f, 0.052f}, {0.066f, 0.074f, 0.066f, 0.056f, 0.048f}};
            Paint sleevePaint = AcrossLight(f, sb, e, 0.13f, Hex(0xf3e9d6));
            RGBA sleeveLine = Hex(0x8a7a62);
            auto sleeve = [&]() {
                f.Part(Limb(f, sb, e, up, side), sleevePaint, sleeveLine);
                // the rolled cuff above the elbow
                f.c.Fill(f.Stroke({Lerp(sb, e, 0.8f) + OuterNormal(sb, e, side) * 0.11f, Lerp(sb, e, 0.82f) - OuterNormal(sb, e, side) * 0.1f},
                                  {0.007f, 0.007f}, false),
                         WithAlpha(sleeveLine, 0.8f));
            };
            if (bent) sleeve();
            f.Part(Limb(f, e, wrist, fore, side), AcrossLight(f, e, wrist, 0.075f, SKIN), skinLine);
            f.Part(Limb(f, e, wrist, fore.Grown(0.01f), side, 0.52f, 0.93f, 0.35f), AcrossLight(f, e, wrist, 0.08f, Hex(0x7b4a2e)),
                   Hex(0x3a2214));
            if (!bent) sleeve();
            DrawHand(f, wrist, dir, side, grip, handSize, handCol, handLine, pose.back);
        } else {
            // coat sleeve, gold cuff, leather glove
            const Profile up{{0.162f, 0.155f, 0.14f, 0.126f, 0.116f}, {0.14f, 0.13f, 0.12f, 0.11f, 0.106f}};
            const Profile fore{{0.114f, 0.122f, 0.112f, 0.1f, 0.094f}, {0.106f, 0.11f, 0.1f, 0.092f, 0.086f}};
            RGBA line = Shade(L.top, 0.45f);
            static const float ARM_LIGHT[3] = {0.14f, 0.11f, 0.13f};
            DrawTwoBoneLimb(f, sb, e, wrist, up, fore, side, bent, ARM_LIGHT, L.top, line);
            f.c.Fill(Limb(f, e, wrist, fore.Grown(0.006f), side, 0.8f, 0.9f, 0.2f), L.trim);
            DrawHand(f, wrist, dir, side, grip, handSize, handCol, handLine, pose.back);
        }
        if (!bent && who != INSTRUCTOR && BendDegrees(sb, e, wrist) > 18) {
            // a crease on the inner side of the elbow
            V2 n = OuterNormal(e, wrist, side);
            f.c.Fill(f.Stroke({e - n * 0.05f + dir * 0.015f, e - n * 0.085f + dir * 0.03f}, {0.006f, 0.004f}, false),
                     WithAlpha(who == NERISA ? Hex(0x8a7a62) : Shade(L.top, 0.45f), 0.6f));
        }
        if (grip == GRIP_HOLD_OVER) DrawPartnerFingers(f, a.partner, wrist, dir, side, handSize);
        if (!itemFirst) DrawItem(f, item, itemAt, a.itemAngle);
        if (item == ITEM_CUP || item == ITEM_CUP_COOL) DrawCupHand(f, hand, dir, handLook);
    };
    // a hand that takes the other hand's grip is drawn last, over the first fist's wrist
    auto supports = [&](const Arm& a, const Arm& other) {
        return a.item == ITEM_NONE && a.grip == GRIP_AUTO && IsStick(other.item) && other.item != ITEM_OAR &&
               Length(a.hand - other.hand) < 0.42f;
    };
    bool rightFirst = pose.crossed || supports(pose.left, pose.right);
    if (supports(pose.right, pose.left)) rightFirst = false;
    if (pose.back) {
        // from behind, arms that hang or rest go under the cape, cloak, pack and hair; a raised arm
        // comes out over them
        // crossed arms show only their elbows
        auto raised = [&](const Arm& a) { return a.hand.y < -4.45f; };
        if (pose.crossed) DrawBackCrossedArms(f, who, L, drop);
        if (!pose.crossed && !raised(pose.left)) arm(pose.left, -1, pose.right);
        if (!pose.crossed && !raised(pose.right)) arm(pose.right, 1, pose.left);
        DrawBackCover(f, who, L, pose, drop);
        f.head = headWarp;
        DrawBackHead(f, who, L, headC, hs);
        f.head = nullptr;
        if (!pose.crossed && raised(pose.left)) arm(pose.left, -1, pose.right);
        if (!pose.crossed && raised(pose.right)) arm(pose.right, 1, pose.left);
    } else if (rightFirst) {
        arm(pose.right, 1, pose.left);
        arm(pose.left, -1, pose.right);
    } else {
        arm(pose.left, -1, pose.right);
        arm(pose.right, 1, pose.left);
    }

    // ---- extras
    f.head = headWarp;
    if (pose.sweat && !pose.back) {
        // on the left temple, away from the ponytail's tie and メグ's ribbon on the right
        V2 d = H(-0.5f, -0.35f);
        f.Part(f.Smooth({d + V2{0, -0.12f}, d + V2{0.06f, 0.02f}, d + V2{0, 0.07f}, d + V2{-0.06f, 0.02f}}), Hex(0xc8ecff, 0.95f),
               Hex(0x4a8ab0));
    }
    if (pose.slimed) {
        Path goo;
        goo.Append(f.Smooth({H(-0.5f, -0.5f), H(0, -0.75f), H(0.5f, -0.5f), H(0.45f, -0.2f), H(0.3f, -0.3f), H(0.2f, 0.1f),
                             H(0.1f, -0.25f), H(-0.15f, -0.2f), H(-0.25f, 0.05f), H(-0.35f, -0.25f), H(-0.52f, -0.2f)}));
        f.c.Fill(goo, f.Grad(Hex(0x9ff0c8, 0.85f), Hex(0x3fb88a, 0.85f), H(0, -0.7f), H(0, 0.1f)));
        f.c.Fill(f.Ell(H(-0.2f, -0.55f), 0.08f, 0.04f), Hex(0xffffff, 0.7f));
    }
    canvas.EndFigure();
}

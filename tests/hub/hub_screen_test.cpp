// The hub screen: the gauge fill, the thresholds and the level-up effects, what each frame draws,
// the hover with its glow, and the message window's close button and re-show.
#include <gtest/gtest.h>
#include <math.h>
#include <vector>
#include "hub_drive.h"
#include "game/hub.h"
#include "game/message_window.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "../harness/trace_query.h"

namespace {

// Hub run frame f is game frame f + 1.
int F(int runFrame) { return runFrame + 1; }

int Glow(double t, double k, double base) { return (int)(k * sin(t * 3.14159 * (1.0 / 180.0)) + base); }

struct FillCase {
    const char* name;
    int startGauge, pending, startLevel;
    int endGauge, endLevel, levelUpFrame;  // -1: no level-up
};

const FillCase FILL_CASES[] = {
    {"worked example: 140 from 0", 0, 140, 0, 140, 1, 17},
    {"60 from 380 crosses 440 on the last step", 380, 60, 3, 440, 4, 19},
    {"80 from 460 crosses 500", 460, 80, 4, 540, 5, 9},
    {"nothing pending", 200, 0, 1, 200, 1, -1},
    {"a remainder is lost", 0, 30, 0, 20, 0, -1},
};

TEST(HubFill, AddsTheGainOverTwentyFramesAndRaisesTheLevel)
{
    for (const FillCase& c : FILL_CASES) {
        SCOPED_TRACE(c.name);
        std::vector<int> gauges, levels, pendings, fades;
        HubDrive d;
        d.gaugeValue = c.startGauge;
        d.pending = c.pending;
        d.lvl = c.startLevel;
        d.frames = 24;
        d.trace = false;
        d.observe = [&](int) {
            gauges.push_back(gauge);
            levels.push_back(level);
            pendings.push_back(gaugePending);
            fades.push_back(levelUpFade);
        };
        ASSERT_EQ(0, RunHub(d));
        ASSERT_GE(gauges.size(), 22u);
        int step = c.pending / 20;
        for (int f = 0; f < 22; f++) {
            SCOPED_TRACE(f);
            EXPECT_EQ(c.startGauge + step * (f < 20 ? f + 1 : 20), gauges[f]);
            EXPECT_EQ(f < 20 ? c.pending : 0, pendings[f]);
            bool raised = c.levelUpFrame >= 0 && f >= c.levelUpFrame;
            EXPECT_EQ(c.startLevel + (raised ? 1 : 0), levels[f]);
            // The effect starts at 20 in the frame of the level-up; the frame's end lowers it.
            EXPECT_EQ(raised ? 19 - (f - c.levelUpFrame) : 0, fades[f]);
        }
        EXPECT_EQ(c.endGauge, gauges.back());
        EXPECT_EQ(c.endLevel, levels.back());
    }
}

// A gauge that jumps over several thresholds since the hub's last frame counts each of them.
TEST(HubFill, EveryThresholdCrossedInOneFrameAddsALevel)
{
    int levelAfterFirst = -1;
    HubDrive d;
    d.gaugeValue = 500;
    d.gaugePrevValue = 0;
    d.frames = 3;
    d.trace = false;
    d.observe = [&](int k) {
        if (k == F(0)) levelAfterFirst = level;
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(5, levelAfterFirst);
}

struct LevelUpCase {
    int newLevel;
    int oldBg, oldX, oldY, newBg;  // background pictures (index into hubBgImages)
    int mark;                      // commandImages index of the zoomed mark, -1 for none
    std::vector<int> fadedPanels;
};

const LevelUpCase LEVEL_UP_CASES[] = {
    {1, 0, 0, 0, 1, 11, {3, 4, 5}},
    {2, 1, -70, 20, 2, 12, {6, 7, 8}},
    {3, 2, -70, 20, 3, 13, {9}},
    {4, 3, -70, 20, 4, -1, {}},
    {5, 4, -70, 20, 4, -1, {}},
};

// Frames with levelUpFade 20, 19 and 1 draw the effects at those strengths; the 21st frame only
// the new state.
TEST(HubLevelUp, CrossFadeMarkZoomAndPanelFade)
{
    for (const LevelUpCase& c : LEVEL_UP_CASES) {
        SCOPED_TRACE(c.newLevel);
        int threshold = LeastGaugeOfLevel(c.newLevel);
        HubDrive d;
        d.lvl = c.newLevel - 1;
        d.gaugeValue = threshold;
        d.gaugePrevValue = threshold - 1;
        d.frames = 23;
        ASSERT_EQ(0, RunHub(d));

        const struct { int runFrame, fade; } STEPS[] = {{0, 20}, {1, 19}, {19, 1}, {20, 0}};
        for (auto s : STEPS) {
            SCOPED_TRACE(s.runFrame);
            int k = F(s.runFrame);
            int alpha = (int)(s.fade * 255 * 0.05);
            const TraceEntry* newBg = RotatedAt(FAKE_HUB_BG + c.newBg, k, -70, 20);
            ASSERT_NE(nullptr, newBg);
            EXPECT_EQ(BlendNone, newBg->blendMode);
            const TraceEntry* oldBg = nullptr;
            for (const TraceEntry* e : DrawsOf(FAKE_HUB_BG + c.oldBg, k))
                if (e->blendMode == BlendAlpha) oldBg = e;
            if (s.fade == 0) {
                EXPECT_EQ(nullptr, oldBg);
            } else {
                ASSERT_NE(nullptr, oldBg);
                EXPECT_EQ(c.oldX, oldBg->args[0]);
                EXPECT_EQ(c.oldY, oldBg->args[1]);
                EXPECT_EQ(alpha, oldBg->blendParam);
                EXPECT_GT(TraceIndexOf(oldBg), TraceIndexOf(newBg));
            }

            if (c.mark >= 0) {
                const TraceEntry* zoom = RotatedAt(FAKE_COMMAND + c.mark, k, 514 + 82 * (c.newLevel - 1), 109);
                if (s.fade == 0) {
                    EXPECT_EQ(nullptr, zoom);
                } else {
                    ASSERT_NE(nullptr, zoom);
                    EXPECT_EQ(16, zoom->args[2]);
                    EXPECT_EQ(9, zoom->args[3]);
                    EXPECT_NEAR(1 + (20 - s.fade) * 0.05, zoom->scale, 1e-9);
                    EXPECT_EQ(BlendAdd, zoom->blendMode);
                    EXPECT_EQ(alpha, zoom->blendParam);
                }
            }
            // Levels 4 and 5 have no mark zoom and open no panel.
            int zooms = 0;
            for (int m = 11; m <= 13; m++)
                for (const TraceEntry* e : DrawsOf(FAKE_COMMAND + m, k)) zooms += e->scale != 1.0 || e->args[2] != 0;
            EXPECT_EQ(c.mark >= 0 && s.fade > 0 ? 1 : 0, zooms);

            int faded = 0;
            for (const TraceEntry* e : DrawsOf(FAKE_COMMAND + 42, k)) {
                if (e->blendMode != BlendAlpha) continue;
                faded++;
                EXPECT_EQ(alpha, e->blendParam);
            }
            EXPECT_EQ(s.fade > 0 ? (int)c.fadedPanels.size() : 0, faded);
            for (int p : c.fadedPanels) {
                // The newly open panel lies under its fading locked picture.
                const TraceEntry* open = RotatedAt(FAKE_COMMAND + 41, k, panelX[p], panelY[p]);
                const TraceEntry* locked = RotatedAt(FAKE_COMMAND + 42, k, panelX[p], panelY[p]);
                ASSERT_NE(nullptr, open);
                if (s.fade > 0) {
                    ASSERT_NE(nullptr, locked);
                    EXPECT_GT(TraceIndexOf(locked), TraceIndexOf(open));
                } else {
                    EXPECT_EQ(nullptr, locked);
                }
            }
        }
        // The draw state is neutral again at the end of every frame.
        const TraceEntry* last = nullptr;
        for (int i = 0; i < TraceCount(); i++)
            if (TraceAt(i)->frame == F(0) && TraceIsDraw(TraceAt(i))) last = TraceAt(i);
        ASSERT_NE(nullptr, last);
        EXPECT_EQ(BlendNone, last->blendMode);
    }
}

// Background, panels and gauge bar follow the level and gauge of each frame; no level-up plays
// when they are set together with gaugePrev.
TEST(HubDrawing, BackgroundPanelsAndGaugeBar)
{
    const struct { int lvl, gaugeValue, bg, bgX, barWidth, openPanels; } CASES[] = {
        {0, 0, 0, 0, 0, 2}, {0, 1, 0, 0, 0, 2}, {1, 125, 1, -70, 80, 5}, {2, 250, 2, -70, 161, 8},
        {3, 380, 3, -70, 245, 9}, {4, 440, 4, -70, 284, 9}, {5, 500, 4, -70, 323, 9}, {5, 620, 4, -70, 400, 9},
    };
    const int n = sizeof CASES / sizeof CASES[0];
    HubDrive d;
    d.frames = n;
    d.input = [&](int k) {
        level = CASES[k - 1].lvl;
        gauge = gaugePrev = CASES[k - 1].gaugeValue;
    };
    ASSERT_EQ(0, RunHub(d));
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        int k = i + 1;
        EXPECT_NE(nullptr, RotatedAt(FAKE_HUB_BG + CASES[i].bg, k, CASES[i].bgX, CASES[i].bgX ? 20 : 0));
        EXPECT_EQ(1, TraceCountDraws(FAKE_HUB_BG + CASES[i].bg, k));
        EXPECT_NE(nullptr, RotatedAt(FAKE_COMMAND + 14, k, 0, 0));
        const TraceEntry* bar = TraceFindDraw(FAKE_GAUGE_BAR, k);
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(TRACE_DRAW_PART, bar->kind);
        const int expected[6] = {456, 35, 0, 0, CASES[i].barWidth, 41};
        for (int a = 0; a < 6; a++) EXPECT_EQ(expected[a], bar->args[a]);
        EXPECT_NE(nullptr, RotatedAt(FAKE_GAUGE_FRAME, k, 450, 30));
        for (int m = 0; m < 3; m++) EXPECT_NE(nullptr, RotatedAt(FAKE_COMMAND + 11 + m, k, 498 + 82 * m, 100));
        for (int p = 1; p <= 9; p++) {
            bool open = p <= CASES[i].openPanels;
            EXPECT_EQ(open, RotatedAt(FAKE_COMMAND + 41, k, panelX[p], panelY[p]) != nullptr) << p;
            EXPECT_EQ(open, RotatedAt(FAKE_COMMAND + p, k, panelX[p] + 9, panelY[p] + 9) != nullptr) << p;
            EXPECT_EQ(!open, RotatedAt(FAKE_COMMAND + 42, k, panelX[p], panelY[p]) != nullptr) << p;
        }
        EXPECT_NE(nullptr, RotatedAt(FAKE_COMMAND + 10, k, 556, 409));
        // The message window with its bar comes last.
        EXPECT_NE(nullptr, TraceFindDraw(FAKE_CLOSE, k));
        EXPECT_EQ(0, levelUpFade);
    }
}

// The days zoom in on every entry from twice their size onto their places; the tens digit only
// from 10 days on.
TEST(HubDrawing, DaysLeftDigitsAndTheirZoom)
{
    const struct { int days, tens, units; } CASES[] = {{7, -1, 7}, {10, 1, 0}, {0, -1, 0}, {99, 9, 9}, {42, 4, 2}};
    for (auto c : CASES) {
        SCOPED_TRACE(c.days);
        HubDrive d;
        d.days = c.days;
        d.frames = 12;
        ASSERT_EQ(0, RunHub(d));
        for (int f = 0; f <= 10; f++) {
            SCOPED_TRACE(f);
            int k = F(f);
            const TraceEntry* units = TraceFindDraw(FAKE_DIGIT + c.units, k, c.tens == c.units ? 1 : 0);
            ASSERT_NE(nullptr, units);
            int digits = 0;
            for (int dgt = 0; dgt < 10; dgt++) digits += TraceCountDraws(FAKE_DIGIT + dgt, k);
            EXPECT_EQ(c.tens < 0 ? 1 : 2, digits);
            if (f < 10) {
                EXPECT_EQ(317, units->args[0]);
                EXPECT_EQ(43, units->args[1]);
                EXPECT_EQ(20, units->args[2]);
                EXPECT_EQ(20, units->args[3]);
                EXPECT_NEAR(1 + (10 - f) * 0.1, units->scale, 1e-9);
                EXPECT_EQ(BlendAdd, units->blendMode);
                const int STRENGTH[10] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
                EXPECT_EQ(STRENGTH[f], units->blendParam);
            } else {
                EXPECT_EQ(297, units->args[0]);
                EXPECT_EQ(23, units->args[1]);
                EXPECT_EQ(1.0, units->scale);
                EXPECT_EQ(BlendNone, units->blendMode);
            }
            if (c.tens >= 0) {
                const TraceEntry* tens = TraceFindDraw(FAKE_DIGIT + c.tens, k);
                ASSERT_NE(nullptr, tens);
                EXPECT_EQ(f < 10 ? 282 : 262, tens->args[0]);
                EXPECT_EQ(f < 10 ? 43 : 23, tens->args[1]);
                EXPECT_LT(TraceIndexOf(tens), TraceIndexOf(units));
            }
        }
    }
}

// Where the mouse stands, frame by frame, and the hover the hub finds there (level 0).
TEST(HubHover, PanelsAndBarUnderTheMouse)
{
    const struct { int x, y, id; } STEPS[] = {
        {PanelCentreX(1), PanelCentreY(1), 1},
        {PanelCentreX(2), PanelCentreY(2), 2},
        {PanelCentreX(3), PanelCentreY(3), HOVER_NONE},  // locked at level 0
        {PanelCentreX(9), PanelCentreY(9), HOVER_NONE},
        {PanelCentreX(10), PanelCentreY(10), 10},        // open at every level
        {460, 176, HOVER_NONE},                          // the panel's left border
        {461, 176, 1},
        {531, 211, 1},
        {532, 176, HOVER_NONE},
        {BarCentreX(0), BarCentreY(0), HOVER_BAR_SAVE},
        {BarCentreX(1), BarCentreY(1), HOVER_BAR_LOAD},
        {BarCentreX(2), BarCentreY(2), HOVER_NONE},      // skip and auto take no hover on the hub
        {BarCentreX(3), BarCentreY(3), HOVER_NONE},
        {BarCentreX(4), BarCentreY(4), HOVER_BAR_MENU},
        {BarCentreX(5), BarCentreY(5), HOVER_BAR_SETTINGS},
        {BarCentreX(6), BarCentreY(6), HOVER_BAR_SPARE},
        {BarCentreX(7), BarCentreY(7), HOVER_BAR_CLOSE},
        {35, 585, HOVER_NONE},
        {100, 300, HOVER_NONE},
    };
    const int n = sizeof STEPS / sizeof STEPS[0];
    std::vector<int> seen;
    HubDrive d;
    d.frames = n;
    d.trace = false;
    d.input = [&](int k) { MoveMouse(STEPS[k - 1].x, STEPS[k - 1].y); };
    d.observe = [&](int) { seen.push_back(hoverId); };
    ASSERT_EQ(0, RunHub(d));
    ASSERT_GE((int)seen.size(), n);
    for (int i = 0; i < n; i++) EXPECT_EQ(STEPS[i].id, seen[i]) << "step " << i;
}

// A panel glows from the frame after the hover reaches it, with its timer restarted when the hover
// arrives; the wide panel glows with its own picture; locked panels and the skip button never light.
TEST(HubHover, GlowOfPanelsAndHighlightsOfTheBar)
{
    HubDrive d;
    d.frames = 30;
    d.input = [](int k) {
        if (k == 2) MoveMouse(PanelCentreX(1), PanelCentreY(1));
        if (k == 8) MoveMouse(PanelCentreX(10), PanelCentreY(10));
        if (k == 12) MoveMouse(PanelCentreX(1), PanelCentreY(1));
        if (k == 16) MoveMouse(PanelCentreX(3), PanelCentreY(3));
        if (k == 20) MoveMouse(BarCentreX(2), BarCentreY(2));
        if (k == 24) MoveMouse(BarCentreX(7), BarCentreY(7));
    };
    ASSERT_EQ(0, RunHub(d));

    // The glow: a stretched additive draw of a picture over a panel's rectangle.
    auto glowAt = [](int image, int k, int x1, int y1) -> const TraceEntry* {
        for (const TraceEntry* e : DrawsOf(image, k))
            if (e->kind == TRACE_DRAW_STRETCHED && e->blendMode == BlendAdd && e->args[0] == x1 && e->args[1] == y1)
                return e;
        return nullptr;
    };
    // Hover on panel 1 found in frame 2 (timer 0, then 1 at the frame's end): glow from frame 3.
    EXPECT_EQ(nullptr, glowAt(FAKE_EFFECT, 2, 460, 140));
    for (int k = 3; k <= 8; k++) {
        SCOPED_TRACE(k);
        const TraceEntry* g = glowAt(FAKE_EFFECT, k, 460, 140);
        ASSERT_NE(nullptr, g);
        int t = k - 2;
        EXPECT_EQ(532, g->args[2]);
        EXPECT_EQ(212, g->args[3]);
        EXPECT_EQ(255, g->brightness[0]);
        EXPECT_EQ(Glow(t, 120, 120), g->brightness[1]);
        EXPECT_EQ(Glow(2 * t, 120, 120), g->brightness[2]);
        EXPECT_EQ(Glow(t, 40, 70), g->blendParam);
    }
    // Panel 10: its glow picture over the panel moved by (9, 9).
    const TraceEntry* wide = glowAt(FAKE_COMMAND + 30, 9, 556, 409);
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(753, wide->args[2]);
    EXPECT_EQ(454, wide->args[3]);
    EXPECT_EQ(nullptr, glowAt(FAKE_EFFECT, 9, 460, 140));
    // Back on panel 1 in frame 12: its timer starts again.
    const TraceEntry* again = glowAt(FAKE_EFFECT, 13, 460, 140);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(Glow(1, 120, 120), again->brightness[1]);
    // A locked panel and the skip button: no glow, no highlight (six white backings, no magenta frame).
    for (int k = 17; k <= 23; k++) {
        EXPECT_EQ(nullptr, glowAt(FAKE_EFFECT, k, 542, 140)) << k;
        EXPECT_EQ(nullptr, glowAt(FAKE_EFFECT, k, 460, 140)) << k;
        EXPECT_EQ(6, TraceCountKind(TRACE_DRAW_RECT, k)) << k;
    }
    // The close button glows with the clock of the last panel drawn (panel 10, restarted when the
    // hover reached it in frame 8); the hover found in frame 24 shows from frame 25.
    EXPECT_EQ(nullptr, TraceFindDraw(FAKE_CLOSE_GLOW, 24));
    for (int k = 25; k <= 27; k++) {
        const TraceEntry* closeGlow = TraceFindDraw(FAKE_CLOSE_GLOW, k);
        ASSERT_NE(nullptr, closeGlow) << k;
        EXPECT_EQ(BlendAdd, closeGlow->blendMode);
        EXPECT_EQ(Glow(k - 8, 120, 120), closeGlow->brightness[1]) << k;
        EXPECT_EQ(Glow(k - 8, 40, 70), closeGlow->blendParam) << k;
    }
}

// The close button hides the window while a mouse button is held (here the left, then the right);
// the frame in which both are up shows it again from the next frame on. The press starts the cooldown.
TEST(HubWindow, CloseButtonAndReShow)
{
    std::vector<int> visible, cooldown, hover;
    HubDrive d;
    d.frames = 14;
    d.input = [](int k) {
        if (k == 3) {
            MoveMouse(BarCentreX(7), BarCentreY(7));
            HoldButtons(MouseLeft);
        }
        if (k == 7) HoldButtons(MouseRight);
        if (k == 9) HoldButtons(0);
    };
    d.observe = [&](int) {
        visible.push_back(messageWindowVisible);
        cooldown.push_back(clickCooldown);
        hover.push_back(hoverId);
    };
    ASSERT_EQ(0, RunHub(d));
    auto panelDrawn = [](int k) {
        for (const TraceEntry* e : DrawsOf(FAKE_EFFECT, k))
            if (e->args[0] == 20 && e->args[1] == 480) return true;
        return false;
    };
    EXPECT_EQ(1, visible[2 - 1]);
    EXPECT_EQ(0, visible[3 - 1]);
    EXPECT_EQ(9, cooldown[3 - 1]);
    EXPECT_TRUE(panelDrawn(3));
    for (int k = 4; k <= 9; k++) {
        EXPECT_FALSE(panelDrawn(k)) << k;
        EXPECT_EQ(HOVER_NONE, hover[k - 1]) << k;  // the hidden bar takes no hover
    }
    for (int k = 4; k <= 8; k++) EXPECT_EQ(0, visible[k - 1]) << k;
    EXPECT_EQ(1, visible[9 - 1]);
    EXPECT_TRUE(panelDrawn(10));
    EXPECT_EQ(HOVER_BAR_CLOSE, hover[10 - 1]);
}

// A window the reader left hidden shows again as soon as no button is held.
TEST(HubWindow, HiddenWindowReturnsWithoutButtons)
{
    HubDrive d;
    d.frames = 3;
    d.setup = [] { messageWindowVisible = 0; };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(nullptr, TraceFindDraw(FAKE_CLOSE, 1));
    EXPECT_NE(nullptr, TraceFindDraw(FAKE_CLOSE, 2));
}

// Held down, a press acts on the 1st and the 11th frame of the hold and never from the 20th on.
TEST(HubClicks, HeldButtonActsOnFrameOneAndEleven)
{
    std::vector<int> cooldown;
    HubDrive d;
    d.frames = 30;
    d.input = [](int k) { HoldButtons(k >= 2 ? MouseLeft : 0); };
    d.observe = [&](int) { cooldown.push_back(clickCooldown); };
    ASSERT_EQ(0, RunHub(d));
    // Hold frame h is scene frame h + 1; an accepted press leaves 9 after the frame's end.
    for (int h = 1; h <= 28; h++) {
        int expected = h <= 10 ? 10 - h : h <= 20 ? 20 - h : 0;
        EXPECT_EQ(expected, cooldown[h]) << "hold frame " << h;
    }
}

}  // namespace

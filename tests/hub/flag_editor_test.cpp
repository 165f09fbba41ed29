// The flag editor: its screen, the unlock toggles with the save file, the level buttons with the
// gauge, the days, the route flag, and the ways back to the hub.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>
#include <vector>
#include "hub_drive.h"
#include "game/hub.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "../harness/trace_query.h"

namespace {

const ColorValue WHITE = 0xFFFFFF, HOVER = 0xFF6464, ON = 0x64FF64, OFF = 0x646464;

// The text drawn with its top left at (x, y) in a frame, or null.
const TraceEntry* TextAt(int frame, int x, int y)
{
    const TraceEntry* found = nullptr;
    for (int n = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_TEXT, frame, n); n++)
        if (e->args[0] == x && e->args[1] == y) found = e;
    return found;
}

void ExpectText(int frame, int x, int y, const char* utf8, ColorValue colour)
{
    SCOPED_TRACE(utf8);
    const TraceEntry* e = TextAt(frame, x, y);
    ASSERT_NE(nullptr, e) << x << "," << y;
    char sjis[256];
    ASSERT_GE(Utf8ToSjis(utf8, sjis, sizeof sjis), 0);
    EXPECT_STREQ(sjis, e->text);
    EXPECT_EQ(colour, (ColorValue)e->args[2]);
}

// Reads one byte of the save file, -1 when there is no whole file.
int SavedByte(int offset)
{
    FILE* f = fopen("prgss.dat", "rb");
    if (!f) return -1;
    unsigned char bytes[12395];
    size_t n = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    return n == sizeof bytes ? bytes[offset] : -1;
}

const int SAVED_CG_OFFSET = 2110, SAVED_REPLAY_OFFSET = 2130;

int LabelX(int k) { return 10 + 100 * ((k - 1) % 7); }
int CgLabelY(int k) { return 30 + 30 * ((k - 1) / 7); }
int ReplayLabelY(int k) { return 150 + 30 * ((k - 1) / 7); }

HubDrive Editor(int frames)
{
    HubDrive d;
    d.scene = SCENE_FLAG_EDITOR;
    d.frames = frames;
    return d;
}

TEST(FlagEditor, DrawsEveryElement)
{
    HubDrive d = Editor(2);
    d.lvl = 2;
    d.days = 12;
    d.route = 1;
    d.setup = [] {
        cgUnlocked[1] = 1;
        cgUnlocked[3] = 1;
        cgUnlocked[12] = 2;  // only exactly 1 shows "ON"
        replayUnlocked[23] = 1;
    };
    ASSERT_EQ(0, RunHub(d));
    ExpectText(1, 10, 10, "CGモード解放フラグ", WHITE);
    ExpectText(1, 10, 30, "CG01", WHITE);
    ExpectText(1, 60, 30, "ON", ON);
    ExpectText(1, 110, 30, "CG02", WHITE);
    ExpectText(1, 160, 30, "ON", ON);
    ExpectText(1, 210, 30, "CG03", WHITE);
    ExpectText(1, 260, 30, "OFF", OFF);
    ExpectText(1, 310, 60, "CG11", WHITE);
    ExpectText(1, 360, 60, "OFF", OFF);
    ExpectText(1, 10, 120, "REPLAY解放フラグ", WHITE);
    ExpectText(1, 10, 150, "RE01", WHITE);
    ExpectText(1, 610, 180, "RE14", WHITE);
    ExpectText(1, 110, 240, "RE23", WHITE);
    ExpectText(1, 160, 240, "ON", ON);
    ExpectText(1, 10, 300, "レベル", WHITE);
    ExpectText(1, 100, 330, "Lv 2", WHITE);
    ExpectText(1, 10, 330, "down", WHITE);
    ExpectText(1, 200, 330, "up", WHITE);
    ExpectText(1, 10, 400, "日数", WHITE);
    ExpectText(1, 100, 430, "12日", WHITE);
    ExpectText(1, 10, 430, "down", WHITE);
    ExpectText(1, 200, 430, "up", WHITE);
    ExpectText(1, 10, 500, "産卵フラグ", WHITE);
    ExpectText(1, 150, 500, "ON", ON);
    ExpectText(1, 610, 560, "OK", WHITE);
    EXPECT_EQ(4 + 11 * 2 + 23 * 2 + 3 + 3 + 2 + 1, TraceCountKind(TRACE_DRAW_TEXT, 1));
    EXPECT_EQ(1, TraceCountKind(TRACE_CLEAR, 1));
    EXPECT_EQ(0, TraceCountKind(TRACE_PLAY_SOUND, ANY_FRAME) + TraceCountKind(TRACE_STOP_SOUND, ANY_FRAME));
}

// The hovered label turns to the hover colour one frame later; borders and the grid's gaps hover
// nothing.
TEST(FlagEditor, HoverColour)
{
    const struct { int mx, my, tx, ty; } STEPS[] = {
        {30, 345, 10, 330},    // level down
        {220, 445, 200, 430},  // days up
        {50, 500 + 15, 10, 500},  // inside the route label's wide box
        {650, 575, 610, 560},  // OK
        {130, 45, 110, 30},    // CG02
        {10, 45, -1, -1},      // left border of CG01
        {70, 45, -1, -1},      // between CG01 and CG02
        {30, 60, -1, -1},      // bottom border of CG01
        {130, 255, 110, 240},  // RE23
        {230, 255, -1, -1},    // where RE24 would be
    };
    const int n = sizeof STEPS / sizeof STEPS[0];
    HubDrive d = Editor(n + 1);
    d.input = [&](int k) {
        if (k <= n) MoveMouse(STEPS[k - 1].mx, STEPS[k - 1].my);
    };
    ASSERT_EQ(0, RunHub(d));
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        int k = i + 2;  // drawn in the frame after the hover test
        int hovered = 0;
        for (int m = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_TEXT, k, m); m++) {
            if ((ColorValue)e->args[2] != HOVER) continue;
            hovered++;
            EXPECT_EQ(STEPS[i].tx, e->args[0]);
            EXPECT_EQ(STEPS[i].ty, e->args[1]);
        }
        EXPECT_EQ(STEPS[i].tx < 0 ? 0 : 1, hovered);
    }
}

// Each press on an unlock label flips its flag and rewrites the save file; the second press
// flips it back. Replay flags past the twentieth live only in memory.
TEST(FlagEditor, UnlockTogglesAreSaved)
{
    const struct { const char* name; bool cg; int label, flag; } CASES[] = {
        {"CG01", true, 1, 1}, {"CG02", true, 2, 3}, {"CG11", true, 11, 12},
        {"RE01", false, 1, 1}, {"RE19", false, 19, 19}, {"RE23", false, 23, 23},
    };
    for (auto c : CASES) {
        SCOPED_TRACE(c.name);
        std::vector<int> flag, saved;
        std::vector<bool> fileThere;
        int offset = (c.cg ? SAVED_CG_OFFSET : SAVED_REPLAY_OFFSET) + c.flag;
        HubDrive d = Editor(30);
        d.input = [&](int k) {
            int y = c.cg ? CgLabelY(c.label) : ReplayLabelY(c.label);
            MoveMouse(LabelX(c.label) + 20, y + 15);
            HoldButtons(k == 3 || k == 15 ? MouseLeft : 0);
            if (k == 14) unlink("prgss.dat");
        };
        d.observe = [&](int) {
            flag.push_back(c.cg ? cgUnlocked[c.flag] : replayUnlocked[c.flag]);
            saved.push_back(c.flag < 20 ? SavedByte(offset) : -2);
            fileThere.push_back(access("prgss.dat", F_OK) == 0);
        };
        ASSERT_EQ(0, RunHub(d));
        EXPECT_EQ(0, flag[2 - 1]);
        EXPECT_FALSE(fileThere[2 - 1]);
        EXPECT_EQ(1, flag[3 - 1]);
        EXPECT_TRUE(fileThere[3 - 1]);
        EXPECT_EQ(c.flag < 20 ? 1 : -2, saved[3 - 1]);
        EXPECT_EQ(1, flag[14 - 1]);
        EXPECT_EQ(0, flag[15 - 1]);
        EXPECT_TRUE(fileThere[15 - 1]);  // written again
        EXPECT_EQ(c.flag < 20 ? 0 : -2, saved[15 - 1]);
        // Nothing else moved.
        int others = 0;
        for (int i = 0; i < 50; i++) others += cgUnlocked[i] + replayUnlocked[i];
        EXPECT_EQ(0, others);
    }
}

// Held down, a label toggles on the 1st and the 11th frame of the hold; a press on empty space
// only starts the cooldown.
TEST(FlagEditor, HeldPressAndEmptySpace)
{
    std::vector<int> flag, cooldown;
    HubDrive d = Editor(30);
    d.input = [](int k) {
        MoveMouse(k < 25 ? 30 : 500, k < 25 ? 45 : 400);
        HoldButtons((k >= 2 && k <= 22) || k == 26 ? MouseLeft : 0);
    };
    d.observe = [&](int) {
        flag.push_back(cgUnlocked[1]);
        cooldown.push_back(clickCooldown);
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(1, flag[2 - 1]);
    EXPECT_EQ(1, flag[11 - 1]);
    EXPECT_EQ(0, flag[12 - 1]);
    EXPECT_EQ(0, flag[22 - 1]);  // not again from the 20th frame of the hold
    EXPECT_EQ(9, cooldown[26 - 1]);
    EXPECT_EQ(0, flag[26 - 1]);
}

// The level buttons step the level within 0..5 and put the gauge at the new level's least value,
// with nothing pending and gaugePrev alongside; at the ends they change nothing.
TEST(FlagEditor, LevelButtons)
{
    const int DOWN = 0, UP = 1;
    const struct { int button, lvl, gaugeValue, pending; } STEPS[] = {
        {DOWN, 0, 60, 40},  // at level 0 nothing changes
        {UP, 1, 125, 0}, {UP, 2, 253, 0}, {UP, 3, 380, 0}, {UP, 4, 440, 0}, {UP, 5, 500, 0},
        {UP, 5, 500, 0},
        {DOWN, 4, 440, 0}, {DOWN, 3, 380, 0}, {DOWN, 2, 253, 0},
    };
    const int n = sizeof STEPS / sizeof STEPS[0];
    std::vector<int> lvl, g, prev, pend;
    HubDrive d = Editor(12 * n + 4);
    d.gaugeValue = 60;
    d.gaugePrevValue = 50;
    d.pending = 40;
    d.input = [&](int k) {
        int i = (k - 2) / 12;
        bool press = k >= 2 && (k - 2) % 12 == 0 && i < n;
        if (i < n) MoveMouse(STEPS[i].button == UP ? 220 : 30, 345);
        HoldButtons(press ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k < 2 || (k - 2) % 12 != 0) return;
        lvl.push_back(level);
        g.push_back(gauge);
        prev.push_back(gaugePrev);
        pend.push_back(gaugePending);
    };
    ASSERT_EQ(0, RunHub(d));
    ASSERT_GE((int)lvl.size(), n);
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(STEPS[i].lvl, lvl[i]);
        EXPECT_EQ(STEPS[i].gaugeValue, g[i]);
        EXPECT_EQ(i == 0 ? 50 : STEPS[i].gaugeValue, prev[i]);
        EXPECT_EQ(STEPS[i].pending, pend[i]);
    }
    ExpectText(2 + 12 * 5 + 1, 100, 330, "Lv 5", WHITE);
}

// A level past the top (a gauge that ran over thresholds from a high level): "up" does nothing,
// "down" steps back one level at a time, with the top's gauge until it is within the levels.
TEST(FlagEditor, LevelPastTheTopStepsDown)
{
    const struct { int x, lvl, gaugeValue; } PRESSES[] = {
        {220, 7, 520}, {30, 6, 500}, {30, 5, 500}, {30, 4, 440},
    };
    const int n = sizeof PRESSES / sizeof PRESSES[0];
    std::vector<int> lvl, g;
    HubDrive d = Editor(12 * n + 4);
    d.lvl = 7;
    d.gaugeValue = 520;
    d.input = [&](int k) {
        int i = (k - 2) / 12;
        if (i < n) MoveMouse(PRESSES[i].x, 345);
        HoldButtons(k >= 2 && (k - 2) % 12 == 0 && i < n ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k < 2 || (k - 2) % 12 != 0) return;
        lvl.push_back(level);
        g.push_back(gauge);
    };
    ASSERT_EQ(0, RunHub(d));
    ASSERT_GE((int)lvl.size(), n);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(PRESSES[i].lvl, lvl[i]) << i;
        EXPECT_EQ(PRESSES[i].gaugeValue, g[i]) << i;
    }
}

// Back on the hub after "down" from level 3: background, open commands and gauge bar follow at
// once, with no level-up effect and no old gain added.
TEST(FlagEditor, LevelSetHereShowsOnTheHubWithoutEffect)
{
    int fade = -1, lvl = -1, g = -1, next = -1, cooldown = -1;
    HubDrive d = Editor(16);
    d.lvl = 3;
    d.gaugeValue = 400;
    d.pending = 60;
    d.input = [](int k) {
        MoveMouse(k < 14 ? 30 : 650, k < 14 ? 345 : 575);  // "down", then "OK"
        HoldButtons(k == 2 || k == 14 ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k == 14) {
            next = nextScene;
            cooldown = clickCooldown;
        }
        if (k == 15) {
            fade = levelUpFade;
            lvl = level;
            g = gauge;
        }
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(SCENE_HUB, next);
    EXPECT_EQ(9, cooldown);
    EXPECT_EQ(0, fade);
    EXPECT_EQ(2, lvl);
    EXPECT_EQ(253, g);
    EXPECT_EQ(1, TraceCountDraws(FAKE_HUB_BG + 2, 15));
    EXPECT_EQ(0, TraceCountDraws(FAKE_HUB_BG + 3, 15));
    EXPECT_NE(nullptr, RotatedAt(FAKE_COMMAND + 41, 15, panelX[8], panelY[8]));
    EXPECT_NE(nullptr, RotatedAt(FAKE_COMMAND + 42, 15, panelX[9], panelY[9]));
    const TraceEntry* bar = TraceFindDraw(FAKE_GAUGE_BAR, 15);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(163, bar->args[4]);
}

// Days stay within 0..99; the route flag label flips the flag.
TEST(FlagEditor, DaysAndRouteFlag)
{
    const struct { int x, y; int days, route; } PRESSES[] = {
        {30, 445, 0, 0}, {30, 445, 0, 0},  // from 1 day: down, down
        {220, 445, 99, 0}, {220, 445, 99, 0},  // from 98 days: up, up
        {50, 515, 99, 1}, {50, 515, 99, 0},
    };
    const int n = sizeof PRESSES / sizeof PRESSES[0];
    std::vector<int> days, route;
    HubDrive d = Editor(12 * n + 4);
    d.days = 1;
    d.input = [&](int k) {
        int i = (k - 2) / 12;
        if (i < n) MoveMouse(PRESSES[i].x, PRESSES[i].y);
        if (k == 2 + 12 * 2) daysLeft = 98;
        HoldButtons(k >= 2 && (k - 2) % 12 == 0 && i < n ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k < 2 || (k - 2) % 12 != 0) return;
        days.push_back(daysLeft);
        route.push_back(routeFlag);
    };
    ASSERT_EQ(0, RunHub(d));
    ASSERT_GE((int)days.size(), n);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(PRESSES[i].days, days[i]) << i;
        EXPECT_EQ(PRESSES[i].route, route[i]) << i;
    }
    ExpectText(3, 100, 430, "0日", WHITE);
    ExpectText(2 + 12 * 3 + 1, 100, 430, "99日", WHITE);
    ExpectText(2 + 12 * 4 + 1, 150, 500, "ON", ON);
    ExpectText(2 + 12 * 5 + 1, 150, 500, "OFF", OFF);
}

// A right press leaves at once, also during the cooldown, and starts none; the hub enters on the
// next frame.
TEST(FlagEditor, RightPressLeavesDuringTheCooldown)
{
    int next = -1, cooldown = -1, editorPhases = -1, hubEnteredNext = -1;
    HubDrive d = Editor(6);
    d.input = [](int k) {
        MoveMouse(500, 400);
        HoldButtons(k == 2 ? MouseLeft : k == 4 ? MouseRight : 0);
    };
    d.observe = [&](int k) {
        if (k == 4) {
            next = nextScene;
            cooldown = clickCooldown;
            editorPhases = scenePhase[SCENE_FLAG_EDITOR][0] + scenePhase[SCENE_FLAG_EDITOR][1] +
                           scenePhase[SCENE_FLAG_EDITOR][2];
        }
        if (k == 5) hubEnteredNext = scenePhase[SCENE_HUB][PHASE_RUN];
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(SCENE_HUB, next);
    EXPECT_EQ(7, cooldown);  // the left press's cooldown runs on
    EXPECT_EQ(0, editorPhases);
    EXPECT_EQ(0, TraceCountDraws(FAKE_COMMAND + 14, 4));
    EXPECT_EQ(1, hubEnteredNext);
    EXPECT_EQ(1, TraceCountDraws(FAKE_COMMAND + 14, 5));
}

}  // namespace

// The hub's commands: the unlock and command tables, the rest pick, the departures from the panels
// and the bar, the system menu's screen copy, the Q+I chord, and the music on entering and leaving.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "hub_drive.h"
#include "game/hub.h"
#include "game/message_window.h"
#include "game/reader.h"
#include "game/scene_machine.h"
#include "assets/asset_loader.h"
#include "assets/savefile.h"
#include "platform/sound.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "../harness/trace_query.h"

namespace {

TEST(HubCommands, UnlockTable)
{
    const int OPEN[6] = {2, 5, 8, 9, 9, 9};  // commands 1..OPEN[level] are open
    for (int lv = 0; lv <= 5; lv++) {
        level = lv;
        SetCommandUnlocks();
        for (int k = 1; k <= 9; k++) EXPECT_EQ(k <= OPEN[lv] ? 1 : 0, commandUnlocked[k]) << "level " << lv << " command " << k;
    }
}

TEST(HubCommands, CommandTable)
{
    // Scenario of commands 1..9 at levels 0..5 (command 5 with the route flag clear).
    const int TABLE[9][6] = {
        {4, 5, 6, 6, 6, 6},       {7, 8, 9, 9, 9, 9},       {10, 10, 11, 11, 11, 11},
        {12, 12, 13, 13, 13, 13}, {16, 16, 17, 17, 17, 17}, {20, 20, 20, 21, 21, 21},
        {24, 24, 24, 25, 25, 25}, {22, 22, 22, 23, 23, 23}, {26, 26, 26, 26, 26, 26},
    };
    const int ROUTE_COMMAND_5[6] = {18, 18, 18, 18, 19, 19};
    const int COMMAND_10[6] = {0, 0, 14, 14, 15, 15};  // 0: a rest pick
    for (int lv = 0; lv <= 5; lv++) {
        level = lv;
        routeFlag = 0;
        for (int c = 1; c <= 9; c++) EXPECT_EQ(TABLE[c - 1][lv], CommandScenario(c)) << "level " << lv << " command " << c;
        routeFlag = 1;
        EXPECT_EQ(ROUTE_COMMAND_5[lv], CommandScenario(5)) << "level " << lv << " with the route flag";
        routeFlag = 0;
        int rest = CommandScenario(10);
        if (COMMAND_10[lv] == 0) {
            EXPECT_GE(rest, 30);
            EXPECT_LE(rest, 32);
        } else {
            EXPECT_EQ(COMMAND_10[lv], rest) << "level " << lv;
        }
    }
}

// One rand() per rest pick, remainder by 3; the higher levels draw nothing.
TEST(HubCommands, RestPickTakesOneRandomNumberEach)
{
    std::vector<int> expected;
    srand(1);
    for (int i = 0; i < 12; i++) expected.push_back(30 + rand() % 3);
    srand(1);
    for (int i = 0; i < 12; i++) {
        level = i % 2;
        int pick = CommandScenario(10);
        EXPECT_EQ(expected[i], pick) << i;
        EXPECT_EQ(pick - 30, panelIndex) << i;
        level = 2 + i % 4;
        CommandScenario(10);
    }
}

// The game never seeds the generator: a run's first pick is the generator's first number.
TEST(HubCommands, RestPickInTheGameUsesTheUnseededSequence)
{
    srand(1);
    int first = 30 + rand() % 3;
    srand(1);  // as at program start
    int picked = -1;
    bool m02AfterHandOver = false;
    HubDrive d;
    d.frames = 6;
    d.input = [](int k) {
        if (k == 2) MoveMouse(PanelCentreX(10), PanelCentreY(10));
        HoldButtons(k == 3 ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k == 3) picked = currentScenario;
        if (k == 5) m02AfterHandOver = Playing(SOUND_M02);
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(first, picked);
    // A rest scenario is read under the hub's music.
    EXPECT_EQ(0, StopsOf(SOUND_M02, 3));
    EXPECT_EQ(0, StopsOf(SOUND_M02, 4));
    EXPECT_TRUE(m02AfterHandOver);
}

struct Departure {
    const char* name;
    int x, y;
    int next;  // -1: the hub stays
    int scenario;
};

// A press at the given spot in scene frame 3 (the hover is that frame's own), level 0.
TEST(HubCommands, PressesOnPanelsAndBar)
{
    const Departure CASES[] = {
        {"panel 1", PanelCentreX(1), PanelCentreY(1), SCENE_READER, 4},
        {"panel 2", PanelCentreX(2), PanelCentreY(2), SCENE_READER, 7},
        {"locked panel 3", PanelCentreX(3), PanelCentreY(3), -1, 99},
        {"save", BarCentreX(0), BarCentreY(0), SCENE_SAVE, 99},
        {"load", BarCentreX(1), BarCentreY(1), SCENE_LOAD, 99},
        {"skip", BarCentreX(2), BarCentreY(2), -1, 99},
        {"auto", BarCentreX(3), BarCentreY(3), -1, 99},
        {"system menu", BarCentreX(4), BarCentreY(4), SCENE_SYSTEM_MENU, 99},
        {"settings", BarCentreX(5), BarCentreY(5), SCENE_SETTINGS, 99},
        {"spare", BarCentreX(6), BarCentreY(6), -1, 99},
        {"background", 100, 300, -1, 99},
    };
    for (const Departure& c : CASES) {
        SCOPED_TRACE(c.name);
        int next = -2, args0 = -2, args2 = -2, cooldown = -1, scenario = -1, autoAfter = -1;
        byte hub[3] = {9, 9, 9}, entered[3] = {9, 9, 9}, target[2] = {0, 0};
        HubDrive d;
        d.frames = 4;
        d.trace = false;
        d.setup = [] {
            sceneArgs[0] = SCENE_TITLE;
            sceneArgs[2] = 77;
            currentScenario = 99;
            autoMode = 1;
        };
        d.input = [&](int k) {
            MoveMouse(c.x, c.y);
            HoldButtons(k == 3 ? MouseLeft : 0);
        };
        d.observe = [&](int k) {
            if (k != 3) return;
            next = nextScene;
            args0 = sceneArgs[0];
            args2 = sceneArgs[2];
            cooldown = clickCooldown;
            scenario = currentScenario;
            autoAfter = autoMode;
            for (int p = 0; p < 3; p++) {
                hub[p] = scenePhase[SCENE_HUB][p];
                entered[p] = phaseEntered[SCENE_HUB][p];
            }
            if (c.next >= 0) {
                target[0] = scenePhase[c.next][PHASE_ENTER];
                target[1] = scenePhase[c.next][PHASE_RUN];
            }
        };
        ASSERT_EQ(0, RunHub(d));
        EXPECT_EQ(9, cooldown);  // every accepted press starts the cooldown
        EXPECT_EQ(0, autoAfter);  // the entry cleared the reader's modes
        EXPECT_EQ(c.scenario, scenario);
        if (c.next < 0) {
            EXPECT_EQ(1, hub[PHASE_RUN]);
            EXPECT_EQ(SCENE_TITLE, args0);
            EXPECT_EQ(77, args2);
            continue;
        }
        EXPECT_EQ(c.next, next);
        EXPECT_EQ(SCENE_HUB, args0);
        EXPECT_EQ(EXIT_CAUSE_NONE, args2);
        for (int p = 0; p < 3; p++) {
            EXPECT_EQ(0, hub[p]) << p;
            EXPECT_EQ(0, entered[p]) << p;
        }
        // The reader's block comes before the hub's: it starts next frame; the others in this one.
        EXPECT_EQ(1, target[0] + target[1]);
        if (c.next == SCENE_READER) {
            EXPECT_EQ(1, target[0]);
        }
    }
}

// The system menu gets a copy of the hub as drawn in the frame of the press, highlight included,
// and the previous copy is released first.
TEST(HubCommands, SystemMenuTakesAScreenCopy)
{
    ImageHandle old = 0, made = 0;
    HubDrive d;
    d.frames = 4;
    d.setup = [&] { captureImage = old = CreateBlankImage(800, 600, 0); };
    d.input = [](int k) {
        if (k == 2) MoveMouse(BarCentreX(4), BarCentreY(4));
        HoldButtons(k == 3 ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k == 3) made = captureImage;
    };
    ASSERT_EQ(0, RunHub(d));
    ASSERT_GT(old, 0);
    const TraceEntry* release = TraceFindKind(TRACE_RELEASE_IMAGE, 3);
    const TraceEntry* create = TraceFindKind(TRACE_CREATE_IMAGE, 3);
    const TraceEntry* capture = TraceFindKind(TRACE_CAPTURE, 3);
    ASSERT_NE(nullptr, release);
    ASSERT_NE(nullptr, create);
    ASSERT_NE(nullptr, capture);
    EXPECT_EQ(old, release->args[0]);
    EXPECT_EQ(made, create->result);
    const int area[6] = {0, 0, 800, 600, made, 1};
    for (int a = 0; a < 6; a++) EXPECT_EQ(area[a], capture->args[a]);
    EXPECT_LT(TraceIndexOf(release), TraceIndexOf(create));
    // After the whole hub: the close button and the magenta frame of the hovered menu button.
    const TraceEntry* close = TraceFindDraw(FAKE_CLOSE, 3);
    ASSERT_NE(nullptr, close);
    EXPECT_GT(TraceIndexOf(capture), TraceIndexOf(close));
    const TraceEntry* frame = nullptr;
    for (int n = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_RECT, 3, n); n++)
        if ((ColorValue)e->args[4] == GetColorValue(255, 0, 255)) frame = e;
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(434, frame->args[0]);
    EXPECT_GT(TraceIndexOf(capture), TraceIndexOf(frame));
}

// Q with I opens the flag editor in the same frame; the editor's right press brings the hub back
// with its enter phase on the next frame.
TEST(HubChord, OpensTheFlagEditorAndComesBack)
{
    std::vector<int> next, args0, editorRunning, hubRunning;
    HubDrive d;
    d.frames = 10;
    d.input = [](int k) {
        HoldKey(DIK_Q, k == 1 || k == 3);  // Q alone and I alone open nothing
        HoldKey(DIK_I, k == 2 || k == 3);
        HoldButtons(k == 7 ? MouseRight : 0);
    };
    d.observe = [&](int) {
        next.push_back(nextScene);
        args0.push_back(sceneArgs[0]);
        editorRunning.push_back(scenePhase[SCENE_FLAG_EDITOR][PHASE_RUN]);
        hubRunning.push_back(scenePhase[SCENE_HUB][PHASE_RUN]);
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(1, hubRunning[0]);
    EXPECT_EQ(1, hubRunning[1]);
    EXPECT_EQ(SCENE_FLAG_EDITOR, next[2]);
    EXPECT_EQ(SCENE_HUB, args0[2]);
    EXPECT_EQ(1, editorRunning[2]);
    EXPECT_NE(nullptr, TraceFindText("OK", 3));  // the editor drew in the chord's frame
    EXPECT_EQ(1, StopsOf(SOUND_M02, 3));
    for (int k = 4; k <= 6; k++) EXPECT_EQ(1, editorRunning[k - 1]) << k;
    // Right press in frame 7: the hub enters in frame 8 and starts its music and days zoom again.
    EXPECT_EQ(0, editorRunning[7 - 1]);
    EXPECT_EQ(1, hubRunning[8 - 1]);
    EXPECT_EQ(1, PlaysOf(SOUND_M02, 8));
    const TraceEntry* units = TraceFindDraw(FAKE_DIGIT + 7, 8);
    ASSERT_NE(nullptr, units);
    EXPECT_NEAR(2.0, units->scale, 1e-9);
}

// The chord comes after the click step: it takes over the click's target, but the scenario that
// the click chose stays. Held on the return, it opens the editor again in the hub's first frame.
TEST(HubChord, OverridesAClickAndReopensWhileHeld)
{
    std::vector<int> next, scenario, hubEntered;
    HubDrive d;
    d.frames = 8;
    d.input = [](int k) {
        MoveMouse(PanelCentreX(2), PanelCentreY(2));
        HoldButtons(k == 3 ? MouseLeft : k == 5 ? MouseRight : 0);
        HoldKey(DIK_Q, k >= 3);
        HoldKey(DIK_I, k >= 3);
    };
    d.observe = [&](int) {
        next.push_back(nextScene);
        scenario.push_back(currentScenario);
        hubEntered.push_back(phaseEntered[SCENE_HUB][PHASE_RUN]);
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(SCENE_FLAG_EDITOR, next[3 - 1]);
    EXPECT_EQ(7, scenario[3 - 1]);
    EXPECT_EQ(SCENE_FLAG_EDITOR, next[6 - 1]);
    EXPECT_EQ(1, TraceCountDraws(FAKE_COMMAND + 14, 6));    // after one hub frame
    EXPECT_NE(nullptr, TraceFindText("OK", 6));
}

struct MusicCase {
    const char* name;
    int scenario;         // currentScenario at entry
    int playingAtEntry;   // sound index playing before the hub's entry, -1 none
    int playsM02, stops;  // in the entry frame
};

TEST(HubMusic, EnterPhase)
{
    const MusicCase CASES[] = {
        {"after an event", 4, SOUND_M01, 1, 1},
        {"straight from the hub introduction", 3, SOUND_M02, 0, 0},
        {"scenario 3 after a silent screen", 3, -1, 1, 0},
        {"after a rest scenario", 31, -1, 1, 0},
    };
    for (const MusicCase& c : CASES) {
        SCOPED_TRACE(c.name);
        bool m02 = false, other = true;
        HubDrive d;
        d.scenario = c.scenario;
        d.frames = 3;
        d.setup = [&] {
            if (c.playingAtEntry >= 0) PlaySoundHandle(soundHandles[c.playingAtEntry], PlayLoop, 1);
        };
        d.observe = [&](int k) {
            if (k != 1) return;
            m02 = Playing(SOUND_M02);
            other = c.playingAtEntry >= 0 && c.playingAtEntry != SOUND_M02 && Playing(c.playingAtEntry);
        };
        ASSERT_EQ(0, RunHub(d));
        EXPECT_TRUE(m02);
        EXPECT_FALSE(other);
        EXPECT_EQ(c.playsM02, PlaysOf(SOUND_M02, 1));
        EXPECT_EQ(c.stops, TraceCountKind(TRACE_STOP_SOUND, 1));
        const TraceEntry* play = TraceFindSound(TRACE_PLAY_SOUND, soundHandles[SOUND_M02], 1);
        if (play) {
            EXPECT_EQ(PlayLoop, play->args[1]);
            EXPECT_EQ(1, play->args[2]);
        }
    }
}

// Leaving stops the six tracks, except into a rest scenario.
TEST(HubMusic, LeavePhase)
{
    const struct { const char* name; int lvl, x, y; bool keys; bool m02Kept; } CASES[] = {
        {"rest scenario", 1, PanelCentreX(10), PanelCentreY(10), false, true},
        {"event from panel 10", 2, PanelCentreX(10), PanelCentreY(10), false, false},
        {"event from panel 1", 0, PanelCentreX(1), PanelCentreY(1), false, false},
        {"settings", 0, BarCentreX(5), BarCentreY(5), false, false},
        {"flag editor", 0, 100, 300, true, false},
    };
    for (auto c : CASES) {
        SCOPED_TRACE(c.name);
        bool kept = !c.m02Kept;
        HubDrive d;
        d.lvl = c.lvl;
        d.gaugeValue = LeastGaugeOfLevel(c.lvl);
        d.frames = 4;
        d.input = [&](int k) {
            MoveMouse(c.x, c.y);
            HoldButtons(!c.keys && k == 3 ? MouseLeft : 0);
            HoldKey(DIK_Q, c.keys && k == 3);
            HoldKey(DIK_I, c.keys && k == 3);
        };
        d.observe = [&](int k) {
            if (k == 3) kept = Playing(SOUND_M02);
        };
        ASSERT_EQ(0, RunHub(d));
        EXPECT_EQ(c.m02Kept, kept);
        EXPECT_EQ(c.m02Kept ? 0 : 1, StopsOf(SOUND_M02, 3));
        EXPECT_EQ(c.m02Kept ? 0 : 1, TraceCountKind(TRACE_STOP_SOUND, 3));
    }
}

// A hub left during its fill adds the rest of the gain on the way out, once, and raises the level
// that gain earns on the way out too; its effect plays when the hub is back.
TEST(HubFill, LeavingEarlyKeepsTheWholeGainOnce)
{
    const struct { int leaveRunFrame; } CASES[] = {{0}, {5}, {19}};
    for (auto c : CASES) {
        SCOPED_TRACE(c.leaveRunFrame);
        int leaveFrame = c.leaveRunFrame + 1;
        int gaugeAfterLeave = -1, pendingAfterLeave = -1, levelAfterLeave = -1, levelBack = -1, fadeBack = -1,
            gaugeEnd = -1;
        HubDrive d;
        d.pending = 140;
        d.frames = leaveFrame + 30;
        d.input = [&](int k) {
            HoldKey(DIK_Q, k == leaveFrame);
            HoldKey(DIK_I, k == leaveFrame);
            HoldButtons(k == leaveFrame + 2 ? MouseRight : 0);
        };
        d.observe = [&](int k) {
            if (k == leaveFrame) {
                gaugeAfterLeave = gauge;
                pendingAfterLeave = gaugePending;
                levelAfterLeave = level;
            }
            if (k == leaveFrame + 3) {
                levelBack = level;
                fadeBack = levelUpFade;
            }
            gaugeEnd = gauge;
        };
        ASSERT_EQ(0, RunHub(d));
        EXPECT_EQ(140, gaugeAfterLeave);
        EXPECT_EQ(0, pendingAfterLeave);
        EXPECT_EQ(1, levelAfterLeave);
        EXPECT_EQ(1, levelBack);
        // An effect under way when the hub was left goes on where it stopped.
        EXPECT_EQ(c.leaveRunFrame >= 17 ? 19 - (c.leaveRunFrame - 17) - 1 : 19, fadeBack);
        EXPECT_EQ(140, gaugeEnd);
    }
}

// Saved from the screen the hub opens during its fill, a slot holds the level with the gauge: a
// slot with gauge 140 and level 0 would never cross 125 again once loaded.
TEST(HubFill, ASlotSavedDuringTheFillHoldsTheLevelItsGaugeEarns)
{
    const int SAVE_ROW_X = 300, SAVE_ROW_Y = 57;  // row 0 of the save screen
    int levelInMemory = -1, gaugeInMemory = -1, used = -1;
    int filedLevel = -1, filedGauge = -1;
    HubDrive d;
    d.pending = 140;
    d.frames = 18;
    d.input = [&](int k) {
        if (k == 3) MoveMouse(BarCentreX(0), BarCentreY(0));  // hub run frame 2: the bar's save
        if (k == 15) MoveMouse(SAVE_ROW_X, SAVE_ROW_Y);
        HoldButtons(k == 3 || k == 15 ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        if (k == 3) {
            levelInMemory = level;
            gaugeInMemory = gauge;
        }
        if (k == 16) {
            used = slotUsed[0];
            FILE* f = fopen("prgss.dat", "rb");
            unsigned char bytes[SAVE_FILE_SIZE] = {};
            if (f) {
                if (fread(bytes, 1, sizeof bytes, f) != sizeof bytes) bytes[12265] = 0xEE;
                fclose(f);
            }
            filedLevel = bytes[12265] | bytes[12266] << 8 | bytes[12267] << 16 | bytes[12268] << 24;  // slotLevel[0]
            filedGauge = bytes[12305] | bytes[12306] << 8 | bytes[12307] << 16 | bytes[12308] << 24;  // slotGauge[0]
        }
    };
    ASSERT_EQ(0, RunHub(d));
    EXPECT_EQ(140, gaugeInMemory);
    EXPECT_EQ(1, levelInMemory);
    ASSERT_EQ(1, used);
    EXPECT_EQ(140, filedGauge);
    EXPECT_EQ(1, filedLevel);
}

}  // namespace

// The message window and its command bar in the reader: strict hit boxes, the highlight and the
// close button's glow, the drawing of the panel, and the bar's actions with the replay convention.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "game/message_window.h"
#include "game/hub.h"
#include "assets/asset_loader.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "../harness/trace_query.h"

namespace {

// Scenario slot that OnePageScenario fills with test pages, so no story content is involved.
const int S = 40;
// The six bar buttons take 911 through 916, apart from the effect and the close button handles.
const ImageHandle EFFECT = 920, CLOSE = 901, CLOSE_GLOW = 902, BUTTON0 = 911;

// Handles that name no picture still show in the trace, so each draw can be told apart.
void MarkWindowPictures()
{
    effectImage = EFFECT;
    closeButtonImage = CLOSE;
    closeButtonGlowImage = CLOSE_GLOW;
    for (int i = 0; i < 6; i++) barButtonImages[i] = BUTTON0 + i;
}

// Two pages of one three-character line each. The second page gives a click something to turn to,
// so an unchanged page proves the click did nothing.
void OnePageScenario()
{
    SetTestScenario(S, 2);
    SetTestPage(S, 0, {3});
    SetTestPage(S, 1, {3});
}

// Each case sits one pixel on either side of an edge. Button 21 hovers for x 36..114 and y
// 581..589, so the box 35..115 by 580..590 excludes all four of its edges. The close button (28)
// behaves the same way for 755..773 by 572..589.
TEST(MessageWindow, HoverIsStrictOnAllSides)
{
    struct Case {
        int x, y, hover;
    } cases[] = {
        {35, 585, HOVER_NONE}, {36, 585, 21}, {114, 585, 21}, {115, 585, HOVER_NONE},
        {75, 580, HOVER_NONE}, {75, 581, 21}, {75, 589, 21}, {75, 590, HOVER_NONE},
        {135, 585, HOVER_NONE}, {136, 585, 22}, {275, 585, 23}, {375, 585, 24}, {475, 585, 25},
        {575, 585, 26}, {636, 585, 27}, {714, 585, 27}, {715, 585, HOVER_NONE},
        {755, 580, HOVER_NONE}, {756, 580, 28}, {772, 580, 28}, {773, 580, HOVER_NONE},
        {764, 572, HOVER_NONE}, {764, 573, 28}, {764, 588, 28}, {764, 589, HOVER_NONE},
        {400, 300, HOVER_NONE},
    };
    const int n = sizeof cases / sizeof cases[0];
    // Sized n + 1 so that frame k indexes directly. The value -99 marks a frame that was never
    // observed.
    std::vector<int> hover(n + 1, -99);
    ReaderDrive d;
    d.scenario = S;
    d.frames = n;
    d.setup = OnePageScenario;
    // The mouse moves before frame k and hoverId is read after it, so hover is checked in the very
    // frame the mouse arrives.
    d.input = [&](int k) { MoveMouse(cases[k - 1].x, cases[k - 1].y); };
    d.observe = [&](int k) { hover[k] = hoverId; };
    ASSERT_EQ(0, RunReader(d));
    for (int k = 1; k <= n; k++) {
        EXPECT_EQ(cases[k - 1].hover, hover[k]) << "at (" << cases[k - 1].x << ", " << cases[k - 1].y << ")";
    }
}

// Returns the first rectangle of the frame whose colour argument is magenta, which is the
// highlight, or null when the frame has none.
const TraceEntry* MagentaFrame(int frame)
{
    ColorValue magenta = GetColorValue(255, 0, 255);
    // The declaration in the condition ends the loop when TraceFindKind runs out of rectangles for
    // that frame.
    for (int i = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_RECT, frame, i); i++) {
        if ((ColorValue)e->args[4] == magenta) return e;
    }
    return nullptr;
}

// The highlight shows the previous frame's hover; the spare rectangle takes the hover but draws
// nothing and a click on it only starts the cooldown.
TEST(MessageWindow, HighlightOneFrameLateAndSpareRectangle)
{
    int pageAfterSpareClick = -1, cooldownAfterSpareClick = -1;
    bool highlight[20] = {};
    int rect[4] = {};
    ReaderDrive d;
    d.scenario = S;
    d.frames = 16;
    d.trace = true;
    d.setup = OnePageScenario;
    d.input = [&](int k) {
        if (k == 5) MoveMouse(375, 585);   // auto
        if (k == 10) MoveMouse(675, 585);  // the spare rectangle
        // The left button is held only in frame 14, so that is a single click on the spare
        // rectangle.
        HoldButtons(k == 14 ? MouseLeft : 0);
    };
    d.observe = [&](int k) {
        const TraceEntry* e = MagentaFrame(k);
        highlight[k] = e != nullptr;
        // Frame 6 is the first highlighted frame, one after the move to the auto button.
        if (k == 6 && e) {
            for (int i = 0; i < 4; i++) rect[i] = e->args[i];
        }
        if (k == 14) {
            pageAfterSpareClick = currentPage;
            cooldownAfterSpareClick = clickCooldown;
        }
    };
    ASSERT_EQ(0, RunReader(d));
    EXPECT_FALSE(highlight[5]);
    for (int k = 6; k <= 10; k++) EXPECT_TRUE(highlight[k]) << k;
    for (int k = 11; k <= 16; k++) EXPECT_FALSE(highlight[k]) << k;
    // The auto button's box is 335..415 by 580..590 (35 + 100 * 3). The highlight grows it by one
    // pixel on each side.
    EXPECT_EQ(334, rect[0]);
    EXPECT_EQ(579, rect[1]);
    EXPECT_EQ(416, rect[2]);
    EXPECT_EQ(591, rect[3]);
    // The click on the spare rectangle leaves the page at 0. Only the cooldown is set, and it
    // reads 9 after the click frame.
    EXPECT_EQ(0, pageAfterSpareClick);
    EXPECT_EQ(9, cooldownAfterSpareClick);
}

// The panel, the close button's square, the two strips, the six buttons and the close button, in
// that order, each tint undone before the next piece; the text starts on a neutral draw state.
TEST(MessageWindow, DrawsItsPiecesInOrder)
{
    ReaderDrive d;
    d.scenario = S;
    d.frames = 3;
    d.trace = true;
    d.setup = [] {
        OnePageScenario();
        MarkWindowPictures();
    };
    ASSERT_EQ(0, RunReader(d));
    // Every draw order check below looks at frame 2 only.
    const int F = 2;
    // The panel, then the close button's square, then the left and right strips. All four are the
    // effect picture, stretched and tinted, with the blend given.
    struct Strip {
        int x1, y1, x2, y2, r, g, b, mode, param;
    } strips[] = {
        {20, 480, 780, 594, 60, 60, 90, BlendAlpha, 128},
        {753, 570, 775, 591, 60, 60, 60, BlendAdd, 128},
        {22, 482, 24, 592, 60, 60, 60, BlendAdd, 128},
        {776, 482, 778, 592, 60, 60, 60, BlendAdd, 128},
    };
    int last = -1;
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const TraceEntry* e = TraceFindKind(TRACE_DRAW_STRETCHED, F, i);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(EFFECT, TraceImageOf(e));
        const Strip& s = strips[i];
        EXPECT_EQ(s.x1, e->args[0]);
        EXPECT_EQ(s.y1, e->args[1]);
        EXPECT_EQ(s.x2, e->args[2]);
        EXPECT_EQ(s.y2, e->args[3]);
        EXPECT_EQ(s.r, e->brightness[0]);
        EXPECT_EQ(s.g, e->brightness[1]);
        EXPECT_EQ(s.b, e->brightness[2]);
        EXPECT_EQ(s.mode, e->blendMode);
        EXPECT_EQ(s.param, e->blendParam);
        // A strictly rising trace index enforces the drawing order. The buttons and the close
        // button continue the same chain through last.
        EXPECT_GT(TraceIndexOf(e), last);
        last = TraceIndexOf(e);
    }
    ColorValue white = GetColorValue(255, 255, 255);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const TraceEntry* r = TraceFindKind(TRACE_DRAW_RECT, F, i);
        const TraceEntry* p = TraceFindDraw(BUTTON0 + i, F);
        ASSERT_NE(nullptr, r);
        ASSERT_NE(nullptr, p);
        // Button i spans x to x + 80. For i = 2 that is 235..315, with a white frame drawn before
        // its picture.
        int x = 35 + 100 * i;
        EXPECT_EQ(x, r->args[0]);
        EXPECT_EQ(580, r->args[1]);
        EXPECT_EQ(x + 80, r->args[2]);
        EXPECT_EQ(590, r->args[3]);
        EXPECT_EQ(white, (ColorValue)r->args[4]);
        EXPECT_EQ(x, p->args[0]);
        EXPECT_EQ(580, p->args[1]);
        // Drawn unscaled, at full brightness and unblended, so the strips' tint and additive blend
        // have been reset.
        EXPECT_EQ(1.0, p->scale);
        EXPECT_EQ(255, p->brightness[0]);
        EXPECT_EQ(BlendNone, p->blendMode);
        EXPECT_GT(TraceIndexOf(r), last);
        EXPECT_GT(TraceIndexOf(p), TraceIndexOf(r));
        last = TraceIndexOf(p);
    }
    const TraceEntry* close = TraceFindDraw(CLOSE, F);
    ASSERT_NE(nullptr, close);
    EXPECT_EQ(755, close->args[0]);
    EXPECT_EQ(572, close->args[1]);
    EXPECT_GT(TraceIndexOf(close), last);
    // The mouse stays at the default 400, 300, away from the bar, so no glow is drawn.
    EXPECT_EQ(0, TraceCountDraws(CLOSE_GLOW, F));
    const TraceEntry* text = TraceFindKind(TRACE_DRAW_TEXT, F);
    ASSERT_NE(nullptr, text);
    EXPECT_GT(TraceIndexOf(text), TraceIndexOf(close));
    EXPECT_EQ(255, text->brightness[1]);
    EXPECT_EQ(BlendNone, text->blendMode);
}

// Over the close button the glow stands still at the hub's clock of its last panel.
TEST(MessageWindow, CloseButtonGlowUsesHubClock)
{
    // Each case gives a hub clock value and the glow's green, blue and additive strength. For
    // example, 90 gives 239, 120 and 109.
    struct Case {
        int t, g, b, strength;
    } cases[] = {{0, 120, 120, 70}, {90, 239, 120, 109}, {270, 0, 120, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ReaderDrive d;
        d.scenario = S;
        d.frames = 4;
        d.trace = true;
        // This point lies inside the close button's box, hover 28.
        d.mouseX = 764;
        d.mouseY = 580;
        d.setup = [&] {
            OnePageScenario();
            MarkWindowPictures();
            // Set before the enter phase, so the reader reads the clock of panel 10 from its first
            // frame.
            panelIndex = 10;
            glowTimer[10] = c.t;
        };
        ASSERT_EQ(0, RunReader(d));
        // Frames 2 and 3 must show the same values, which shows the clock does not advance while
        // the reader runs.
        for (int f = 2; f <= 3; f++) {
            const TraceEntry* glow = TraceFindDraw(CLOSE_GLOW, f);
            ASSERT_NE(nullptr, glow);
            EXPECT_EQ(755, glow->args[0]);
            EXPECT_EQ(572, glow->args[1]);
            EXPECT_EQ(255, glow->brightness[0]);
            EXPECT_EQ(c.g, glow->brightness[1]);
            EXPECT_EQ(c.b, glow->brightness[2]);
            EXPECT_EQ(BlendAdd, glow->blendMode);
            EXPECT_EQ(c.strength, glow->blendParam);
        }
        EXPECT_EQ(0, TraceCountDraws(CLOSE_GLOW, 1));  // the hover of frame 1 shows from frame 2
        // The text after the glow must again start at full brightness with no blend.
        const TraceEntry* text = TraceFindKind(TRACE_DRAW_TEXT, 3);
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(255, text->brightness[1]);
        EXPECT_EQ(BlendNone, text->blendMode);
    }
}

// Each bar button pressed in the reader; during a replay the return scene goes into sceneArgs[1]
// so that [0] keeps naming the gallery.
TEST(MessageWindow, BarActionsAndReturnConvention)
{
    struct Case {
        int index;
        int next;  // -1: the reader stays
        // The expected skipMode, skipLatched and autoMode after the click. Only button 2 sets skip
        // and latches it, and only button 3 turns auto on.
        int skip, latched, autoOn;
    } cases[] = {
        {0, SCENE_SAVE, 0, 0, 0}, {1, SCENE_LOAD, 0, 0, 0}, {2, -1, 1, 1, 0}, {3, -1, 0, 0, 1},
        {4, SCENE_SYSTEM_MENU, 0, 0, 0}, {5, SCENE_SETTINGS, 0, 0, 0},
    };
    for (bool replay : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index + (replay ? 100 : 0));
            // Sentinels that no expected value matches, so an observation that never happened
            // fails.
            int next = -2, args0 = -1, args1 = -1, runs = -1, skip = -1, latched = -1, autoOn = -1, captures = -1;
            ReaderDrive d;
            d.scenario = 4;
            d.returnScene = replay ? SCENE_REPLAY_GALLERY : SCENE_HUB;
            d.speed = 5;  // nothing completes, so skip and auto cannot turn a page
            d.frames = 6;
            d.trace = true;
            d.setup = [] {
                // 77 marks sceneArgs[1], to see whether an action writes it.
                sceneArgs[1] = 77;
                nextScene = -1;
            };
            d.input = [&](int k) {
                // The mouse arrives in frame 3 and the click comes in frame 5, two frames later.
                if (k == 3) MoveMouse(BarCentreX(c.index), BarCentreY(c.index));
                HoldButtons(k == 5 ? MouseLeft : 0);
            };
            d.observe = [&](int k) {
                if (k != 5) return;
                next = nextScene;
                args0 = sceneArgs[0];
                args1 = sceneArgs[1];
                // 1 while the reader is still running after the click frame. 0 once it has handed
                // over.
                runs = scenePhase[SCENE_READER][PHASE_RUN];
                skip = skipMode;
                latched = skipLatched;
                autoOn = autoMode;
                // Capture entries in the click frame. Only the system menu is expected to take
                // one.
                captures = TraceCountKind(TRACE_CAPTURE, 5);
            };
            ASSERT_EQ(0, RunReader(d));
            EXPECT_EQ(c.next, next);
            EXPECT_EQ(c.skip, skip);
            EXPECT_EQ(c.latched, latched);
            EXPECT_EQ(c.autoOn, autoOn);
            EXPECT_EQ(c.next == SCENE_SYSTEM_MENU ? 1 : 0, captures);
            // When the reader stays, both args are untouched. When it leaves outside a replay, [0]
            // becomes SCENE_READER and [1] keeps 77. In a replay, [0] keeps SCENE_REPLAY_GALLERY
            // and [1] becomes SCENE_READER.
            if (c.next < 0) {
                EXPECT_EQ(1, runs);
                EXPECT_EQ(replay ? SCENE_REPLAY_GALLERY : SCENE_HUB, args0);
                EXPECT_EQ(77, args1);
            } else {
                EXPECT_EQ(0, runs);
                EXPECT_EQ(replay ? SCENE_REPLAY_GALLERY : SCENE_READER, args0);
                EXPECT_EQ(replay ? SCENE_READER : 77, args1);
            }
        }
    }
}

// During a replay the settings screen returns to the reader, and the replay's end still returns
// to the gallery without recording anything.
TEST(MessageWindow, ReplayComesBackFromSettingsAndEndsInGallery)
{
    // Each vector starts with one entry, so after push_back index k holds the state after frame k.
    std::vector<int> readerRuns(1), settingsRuns(1);
    int galleryAt = -1;
    // Starts true, so the check fails if the gallery is never reached without the file test
    // running.
    bool savedAtEnd = true;
    ReaderDrive d;
    d.scenario = 5;
    d.returnScene = SCENE_REPLAY_GALLERY;
    d.speed = 5;  // no line moves, so the first press passes the gate
    d.frames = 80;
    // Any change to daysLeft at the end would show that the replay recorded something.
    d.setup = [] { daysLeft = 3; };
    d.input = [&](int k) {
        // The settings button gets the mouse in frame 3 and is clicked in frame 5.
        if (k == 3) MoveMouse(BarCentreX(5), BarCentreY(5));
        int mask = k == 5 ? MouseLeft : 0;
        if (k >= 16 && k <= 17) mask = MouseRight;  // released at 18, after the cooldown: back to the reader
        // The mouse leaves the bar once the reader is back.
        if (k == 20) MoveMouse(400, 300);
        // Once the reader runs again, it jumps to the last page with messageSpeed 0. Right control
        // is then held from frame 26 until the run ends.
        if (k == 25 && scenePhase[SCENE_READER][PHASE_RUN]) {
            currentPage = scenarioPageCount[5] - 1;
            messageSpeed = 0;
        }
        HoldButtons(mask);
        HoldKey(DIK_RCONTROL, k >= 26);
    };
    d.observe = [&](int k) {
        readerRuns.push_back(scenePhase[SCENE_READER][PHASE_RUN]);
        settingsRuns.push_back(scenePhase[SCENE_SETTINGS][PHASE_RUN]);
        // The first frame the gallery runs records whether the progress file exists in the working
        // folder.
        if (galleryAt < 0 && scenePhase[SCENE_REPLAY_GALLERY][PHASE_RUN]) {
            galleryAt = k;
            struct stat st;
            savedAtEnd = stat("prgss.dat", &st) == 0;
        }
    };
    ASSERT_EQ(0, RunReader(d));
    // The settings screen runs after the click frame and the reader does not. The reader is back
    // by frame 20.
    EXPECT_EQ(1, settingsRuns[5]);
    EXPECT_EQ(0, readerRuns[5]);
    EXPECT_EQ(1, readerRuns[20]);
    ASSERT_GE(galleryAt, 26);
    // In the frame the gallery is reached, the reader has stopped. No progress file, no change to
    // daysLeft and no unlock entry are left behind.
    EXPECT_EQ(0, readerRuns[galleryAt]);
    EXPECT_FALSE(savedAtEnd);
    EXPECT_EQ(3, daysLeft);
    EXPECT_EQ(0, replayUnlocked[2]);
    EXPECT_EQ(SCENE_READER, sceneArgs[0]);
}

}  // namespace

// The reader's text: reveal timings, the click gate, held buttons, auto and skip, the hidden
// window and the right-click actions, and when the page-turn effect sounds.
#include <gtest/gtest.h>
#include <limits.h>
#include <string>
#include <vector>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "game/message_window.h"
#include "game/reader.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "../harness/trace_query.h"

namespace {

const int S = 40;  // a scenario number past the story, free for test pages

// Row lengths per frame, recorded after each reader frame.
struct Shown {
    int page, row0, row1, line;
    bool complete;
};

TEST(ReaderReveal, TypewriterTimingsPerSpeed)
{
    for (int m = 1; m <= MESSAGE_SPEED_MAX; m++) {
        SCOPED_TRACE(m);
        const int c0 = 4, c1 = 3;
        std::vector<Shown> shown(1);
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;  // a fresh reading: typeTick starts at 0
        d.speed = m;
        d.frames = (c0 + c1 + 3) * m + 4 * m + 4;
        d.setup = [&] {
            SetTestScenario(S, 2);
            SetTestPage(S, 0, {c0, c1});
            SetTestPage(S, 1, {3});
            autoMode = 1;  // turns the page in the frame it becomes complete
        };
        d.observe = [&](int) {
            shown.push_back({currentPage, ShownInRow(0), ShownInRow(1), currentLine, PageComplete()});
        };
        ASSERT_EQ(0, RunReader(d));

        // Each character of the first line follows m frames after the one before.
        for (int k = 1; k <= c0; k++) {
            int first = 1 + (k - 1) * m;
            EXPECT_EQ(k, shown[first].row0) << "frame " << first;
            if (first > 1) {
                EXPECT_EQ(k - 1, shown[first - 1].row0) << "frame " << first - 1;
            }
        }
        // The next line starts 2m frames after the last character of the first.
        int secondStart = 1 + (c0 - 1) * m + 2 * m;
        EXPECT_EQ(0, shown[secondStart - 1].row1);
        EXPECT_EQ(1, shown[secondStart].row1);
        EXPECT_EQ(c0, shown[secondStart].row0);
        // The completion slot is marked m frames after the move onto it; auto turns at once.
        int turn = (c0 + c1 + 3) * m;
        EXPECT_EQ(0, shown[turn - 1].page);
        EXPECT_EQ(1, shown[turn].page);
        // On the page reached by the turn the second character follows in the very next frame.
        EXPECT_EQ(1, shown[turn + 1].row0);
        EXPECT_EQ(2, shown[turn + 2].row0);
        EXPECT_EQ(2, shown[turn + 1 + m].row0);
        EXPECT_EQ(3, shown[turn + 2 + m].row0);
    }
}

TEST(ReaderReveal, InstantShowsFirstCharacterForOneFrame)
{
    std::vector<Shown> shown(1);
    int rows2[8] = {};
    ReaderDrive d;
    d.scenario = S;
    d.returnScene = SCENE_HUB;
    d.speed = 0;
    d.frames = 6;
    d.setup = [] {
        SetTestScenario(S, 1);
        SetTestPage(S, 0, {4, 3, 2});
    };
    d.observe = [&](int k) {
        shown.push_back({currentPage, ShownInRow(0), ShownInRow(1), currentLine, PageComplete()});
        rows2[k] = ShownInRow(2);
    };
    ASSERT_EQ(0, RunReader(d));
    EXPECT_EQ(1, shown[1].row0);
    EXPECT_EQ(0, shown[1].row1);
    EXPECT_EQ(4, shown[2].row0);
    EXPECT_EQ(1, shown[2].row1);
    EXPECT_EQ(3, shown[3].row1);
    EXPECT_EQ(1, rows2[3]);
    EXPECT_EQ(2, rows2[4]);
    // A page of n lines is complete in its (n + 1)-th frame.
    EXPECT_FALSE(shown[3].complete);
    EXPECT_TRUE(shown[4].complete);
}

// The first frame in which a button held from `holdFrom` on turns the complete page, for the
// typewriter (speed 2) and instant reveal: the move onto the completion slot blocks clicks for 20 or 10 frames.
TEST(ReaderClicks, EarliestTurnAfterCompletionSlot)
{
    struct Case {
        int speed, block;
    } cases[] = {{0, 10}, {2, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        int movedOnto = -1, turnedAt = -1;
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;
        d.speed = c.speed;
        d.frames = 80;
        d.setup = [] {
            SetTestScenario(S, 2);
            SetTestPage(S, 0, {2, 2});
            SetTestPage(S, 1, {2});
        };
        d.input = [&](int k) { HoldButtons(movedOnto > 0 && k >= movedOnto + 3 ? MouseLeft : 0); };
        d.observe = [&](int k) {
            if (movedOnto < 0 && currentLine == 2) movedOnto = k;
            if (turnedAt < 0 && currentPage == 1) turnedAt = k;
        };
        ASSERT_EQ(0, RunReader(d));
        ASSERT_GT(movedOnto, 0);
        EXPECT_EQ(movedOnto + c.block, turnedAt);
    }
}

TEST(ReaderClicks, ClickWhileRevealingOnlyStartsCooldown)
{
    int pageAfter = -1, cooldownAfter = -1, lineAfter = -1;
    ReaderDrive d;
    d.scenario = S;
    d.returnScene = SCENE_HUB;
    d.speed = 3;
    d.frames = 4;
    d.setup = [] {
        SetTestScenario(S, 2);
        SetTestPage(S, 0, {6});
        SetTestPage(S, 1, {2});
    };
    d.input = [&](int k) { HoldButtons(k == 2 ? MouseLeft : 0); };
    d.observe = [&](int k) {
        if (k == 2) {
            pageAfter = currentPage;
            lineAfter = currentLine;
            cooldownAfter = clickCooldown;  // already lowered once at the end of the frame
        }
    };
    ASSERT_EQ(0, RunReader(d));
    EXPECT_EQ(0, pageAfter);
    EXPECT_EQ(0, lineAfter);
    EXPECT_EQ(9, cooldownAfter);
}

// A held left button turns the complete page on the first frame of the hold; with speed 0 the
// line moves re-arm the cooldown so the next page turns on hold frame n + 11; with the typewriter
// the 20 blocked frames outlast the hold limit.
TEST(ReaderClicks, HeldButtonTurnsPages)
{
    struct Case {
        int speed, secondTurnHoldFrame;  // 0: none
    } cases[] = {{0, 3 + 11}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const int holdFrom = 30;
        std::vector<int> page(1);
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;
        d.speed = c.speed;
        d.frames = holdFrom + 45;
        d.setup = [] {
            SetTestScenario(S, 4);
            SetTestPage(S, 0, {2});
            SetTestPage(S, 1, {2, 2, 2});
            SetTestPage(S, 2, {2});
            SetTestPage(S, 3, {2});
        };
        d.input = [&](int k) { HoldButtons(k >= holdFrom ? MouseLeft : 0); };
        d.observe = [&](int) { page.push_back(currentPage); };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(0, page[holdFrom - 1]);
        EXPECT_EQ(1, page[holdFrom]);
        if (c.secondTurnHoldFrame) {
            int frame = holdFrom + c.secondTurnHoldFrame - 1;
            EXPECT_EQ(1, page[frame - 1]);
            EXPECT_EQ(2, page[frame]);
            EXPECT_EQ(2, page.back());
        } else {
            EXPECT_EQ(1, page.back());
        }
    }
}

TEST(ReaderModes, AutoTurnsEachPageWhenComplete)
{
    std::vector<int> page(1);
    ReaderDrive d;
    d.scenario = S;
    d.returnScene = SCENE_HUB;
    d.speed = 0;
    d.frames = 12;
    d.setup = [] {
        SetTestScenario(S, 4);
        SetTestPage(S, 0, {3});
        SetTestPage(S, 1, {3, 3, 3});
        SetTestPage(S, 2, {3, 3});
        SetTestPage(S, 3, {3});
        autoMode = 1;
    };
    d.observe = [&](int) { page.push_back(currentPage); };
    ASSERT_EQ(0, RunReader(d));
    // A page of n lines every n + 1 frames: 2, then 4, then 3.
    std::vector<int> expected = {0, 0, 1, 1, 1, 1, 2, 2, 2, 3};
    for (size_t k = 1; k < expected.size(); k++) EXPECT_EQ(expected[k], page[k]) << "frame " << k;
    EXPECT_TRUE(pageRead[S][0] && pageRead[S][1] && pageRead[S][2]);
}

// A left press ends auto mode wherever it lands; when it also passes the click gate on a
// complete page it turns that page in the same frame, and nothing turns by itself afterwards.
TEST(ReaderModes, LeftPressEndsAuto)
{
    struct Case {
        int pressFrame;
        bool autoFromStart;  // else auto is switched on right before the press, on the complete page
        int pageAfterPress;
    } cases[] = {{3, true, 0}, {45, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressFrame);
        int autoAfter = -1, pageAfter = -1, pageAtEnd = -1;
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;
        d.speed = 2;
        d.frames = 70;
        d.setup = [&] {
            SetTestScenario(S, 3);
            SetTestPage(S, 0, {8});
            SetTestPage(S, 1, {2});
            SetTestPage(S, 2, {2});
            autoMode = c.autoFromStart;
        };
        d.input = [&](int k) {
            HoldButtons(k == c.pressFrame ? MouseLeft : 0);
            if (k == c.pressFrame && !c.autoFromStart) autoMode = 1;
        };
        d.observe = [&](int k) {
            if (k == c.pressFrame) {
                autoAfter = autoMode;
                pageAfter = currentPage;
            }
            pageAtEnd = currentPage;
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(0, autoAfter);
        EXPECT_EQ(c.pageAfterPress, pageAfter);
        EXPECT_EQ(c.pageAfterPress, pageAtEnd);
    }
}

// Skip started with the right button runs while a button is held, marks nothing read and
// ignores left clicks; the bar's skip runs on its own until the next left press is released.
TEST(ReaderModes, SkipRunsWhileHeldOrLatched)
{
    struct Case {
        bool fromBar;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromBar);
        std::vector<int> page(1), skip(1);
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;
        d.speed = 3;
        d.frames = 40;
        d.setup = [] {
            SetTestScenario(S, 10);
            for (int p = 0; p < 10; p++) SetTestPage(S, p, {2, 2});
            rightClickAction = RCLICK_SKIP;
        };
        // Right: held over frames 5..14. Bar: pressed at 5 over skip, then a left press 15..19 elsewhere.
        d.input = [&](int k) {
            if (c.fromBar) {
                MoveMouse(k == 5 ? BarCentreX(2) : 400, k == 5 ? BarCentreY(2) : 300);
                HoldButtons(k == 5 || (k >= 15 && k <= 19) ? MouseLeft : 0);
            } else {
                HoldButtons(k >= 5 && k <= 14 ? MouseRight : 0);
            }
        };
        d.observe = [&](int) {
            page.push_back(currentPage);
            skip.push_back(skipMode);
        };
        ASSERT_EQ(0, RunReader(d));
        int lastSkipFrame = c.fromBar ? 19 : 14;
        EXPECT_EQ(1, skip[5]);
        EXPECT_EQ(1, skip[lastSkipFrame]);
        EXPECT_EQ(0, skip[lastSkipFrame + 1]);
        // Pages of two lines turn every third frame while skipping.
        EXPECT_EQ(0, page[7]);
        EXPECT_EQ(1, page[8]);
        EXPECT_EQ(2, page[11]);
        int pageWhenStopped = page[lastSkipFrame + 1];
        EXPECT_EQ(pageWhenStopped, page.back());
        for (int p = 0; p < pageWhenStopped; p++) EXPECT_EQ(0, pageRead[S][p]) << p;
    }
}

// With skipUnread 0 a skip stops on an unread page: at once while it is being revealed, or after
// turning a complete page when the next one is unread; read pages are passed.
TEST(ReaderModes, SkipStopsOnUnreadPages)
{
    struct Case {
        int pressFrame;
        int readPages;  // pages 0..readPages-1 marked read
        int pageAtStop;
        int stopFrame;
    } cases[] = {
        {1, 0, 0, 1},   // unread page still being revealed: stops in its first frame
        {6, 0, 1, 6},   // complete unread page: turned, then stopped on the unread next page
        {6, 3, 3, 12},  // read pages pass at one page every third frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressFrame * 10 + c.readPages);
        std::vector<int> page(1), skip(1);
        ReaderDrive d;
        d.scenario = S;
        d.speed = 0;
        d.frames = 25;
        d.setup = [&] {
            SetTestScenario(S, 10);
            for (int p = 0; p < 10; p++) SetTestPage(S, p, {2, 2});
            for (int p = 0; p < 10; p++) pageRead[S][p] = p < c.readPages;
            rightClickAction = RCLICK_SKIP;
            skipUnread = 0;
        };
        d.input = [&](int k) { HoldButtons(k >= c.pressFrame ? MouseRight : 0); };
        d.observe = [&](int) {
            page.push_back(currentPage);
            skip.push_back(skipMode);
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(0, skip[c.stopFrame]);
        if (c.stopFrame > c.pressFrame) {
            EXPECT_EQ(1, skip[c.stopFrame - 1]);
        }
        EXPECT_EQ(c.pageAtStop, page[c.stopFrame]);
        EXPECT_EQ(c.pageAtStop, page.back());
    }
}

// While the window is hidden a left click acts on the bar element hovered in the last frame the
// window was shown: the close button does nothing, another button acts, elsewhere the page turns.
TEST(ReaderWindow, ClickWhileHiddenUsesLastHover)
{
    struct Case {
        int x, y;
        int hover, next, pageAfter;
    } cases[] = {
        {764, 580, HOVER_BAR_CLOSE, -1, 0},
        {175, 585, HOVER_BAR_LOAD, SCENE_LOAD, 0},
        {400, 300, HOVER_NONE, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hover);
        int hiddenAtClick = -1, pageAfter = -1, hoverAfter = -2, next = -2, readerRuns = -1;
        ReaderDrive d;
        d.scenario = S;
        d.returnScene = SCENE_HUB;
        d.frames = 30;
        d.mouseX = c.x;
        d.mouseY = c.y;
        d.setup = [] {
            SetTestScenario(S, 3);
            SetTestPage(S, 0, {2});
            SetTestPage(S, 1, {2});
            SetTestPage(S, 2, {2});
            rightClickAction = RCLICK_HIDE_WINDOW;
            nextScene = -1;
        };
        // The right press at 15 hides the window; the mouse moves to the text and the left presses at 18.
        d.input = [&](int k) {
            int mask = k >= 15 ? MouseRight : 0;
            if (k >= 17) MoveMouse(600, 200);
            if (k == 18) mask |= MouseLeft;
            HoldButtons(mask);
        };
        d.observe = [&](int k) {
            if (k == 18) {
                hiddenAtClick = messageWindowVisible == 0;
                pageAfter = currentPage;
                hoverAfter = hoverId;
                next = nextScene;
                readerRuns = scenePhase[SCENE_READER][PHASE_RUN];
            }
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(c.pageAfter, pageAfter);
        EXPECT_EQ(c.next, next);
        if (c.next < 0) {
            EXPECT_EQ(c.hover, hoverAfter);  // (the screen opened has hovers of its own)
            EXPECT_EQ(1, hiddenAtClick);
            EXPECT_EQ(1, readerRuns);
        } else {
            EXPECT_EQ(0, readerRuns);
        }
    }
}

TEST(ReaderWindow, HiddenWhileButtonOrKeyHeld)
{
    struct Case {
        int action;
        bool space;
    } cases[] = {{RCLICK_HIDE_WINDOW, false}, {RCLICK_SKIP, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        std::vector<int> visible(1);
        ReaderDrive d;
        d.scenario = S;
        d.frames = 20;
        d.setup = [&] {
            SetTestScenario(S, 1);
            SetTestPage(S, 0, {2});
            rightClickAction = c.action;
        };
        d.input = [&](int k) {
            if (c.space) {
                HoldKey(DIK_SPACE, k >= 5 && k <= 9);
            } else {
                HoldButtons(k >= 5 && k <= 9 ? MouseRight : 0);
            }
        };
        d.observe = [&](int) { visible.push_back(messageWindowVisible); };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(1, visible[4]);
        for (int k = 5; k <= 9; k++) EXPECT_EQ(0, visible[k]) << k;
        EXPECT_EQ(1, visible[10]);
    }
}

TEST(ReaderWindow, RightClickActions)
{
    struct Case {
        int action;
        int visible, skip, cooldown, nextLeave;
    } cases[] = {
        {RCLICK_HIDE_WINDOW, 0, 0, 0, 0},
        {RCLICK_SKIP, 1, 1, 0, 0},
        {RCLICK_SYSTEM_MENU, 1, 0, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        int visible = -1, skip = -1, cooldown = -1, next = -1, reader = -1, ret = -1;
        int captures = 0, captureAfterText = 0;
        ReaderDrive d;
        d.scenario = S;
        d.frames = 12;
        d.trace = true;
        d.setup = [&] {
            SetTestScenario(S, 3);
            for (int p = 0; p < 3; p++) SetTestPage(S, p, {20});  // long, so skip cannot finish
            rightClickAction = c.action;
            messageSpeed = 5;
        };
        d.input = [&](int k) { HoldButtons(k == 8 ? MouseRight : 0); };
        d.observe = [&](int k) {
            if (k != 8) return;
            visible = messageWindowVisible;
            skip = skipMode;
            cooldown = clickCooldown;
            next = nextScene;
            reader = scenePhase[SCENE_READER][PHASE_RUN];
            ret = sceneArgs[0];
            captures = TraceCountKind(TRACE_CAPTURE, 8);
            // The capture holds the reader's frame: it follows the speaker name, the last text drawn.
            const TraceEntry* name = nullptr;
            for (int i = 0; const TraceEntry* e = TraceFindKind(TRACE_DRAW_TEXT, 8, i); i++) {
                if (e->args[0] == 25 && e->args[1] == 487) name = e;
            }
            const TraceEntry* capture = TraceFindKind(TRACE_CAPTURE, 8);
            captureAfterText = capture && name && TraceIndexOf(capture) > TraceIndexOf(name);
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(c.visible, visible);
        EXPECT_EQ(c.skip, skip);
        EXPECT_EQ(c.cooldown, cooldown);
        if (c.nextLeave) {
            EXPECT_EQ(SCENE_SYSTEM_MENU, next);
            EXPECT_EQ(0, reader);
            EXPECT_EQ(SCENE_READER, ret);
            EXPECT_EQ(1, captures);
            EXPECT_EQ(1, captureAfterText);
        } else {
            EXPECT_EQ(1, reader);
            EXPECT_EQ(0, captures);
        }
    }
}

// The effect on the turn onto page 4 of scenario 1 sounds for click and auto turns only; m06
// stops on page 4 whoever turned it. Ctrl marks the page read, skip does not.
TEST(ReaderSound, PageFourEffectOnlyOnClickOrAuto)
{
    enum { BY_CLICK, BY_AUTO, BY_CTRL, BY_SKIP };
    struct Case {
        int how;
        int effects;
        int marked;
    } cases[] = {{BY_CLICK, 1, 1}, {BY_AUTO, 1, 1}, {BY_CTRL, 0, 1}, {BY_SKIP, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        int turnedAt = -1;
        bool m06AtEnd = true;
        ReaderDrive d;
        d.scenario = 1;
        d.page = 3;
        d.frames = 30;
        d.trace = true;
        d.setup = [&] {
            if (c.how == BY_AUTO) autoMode = 1;
            rightClickAction = RCLICK_SKIP;
        };
        d.input = [&](int k) {
            bool act = k >= 12 && turnedAt < 0;
            HoldButtons(act && c.how == BY_CLICK ? MouseLeft : act && c.how == BY_SKIP ? MouseRight : 0);
            HoldKey(DIK_LCONTROL, act && c.how == BY_CTRL);
        };
        d.observe = [&](int k) {
            if (turnedAt < 0 && currentPage == 4) turnedAt = k;
            m06AtEnd = Playing(SOUND_M06);
        };
        ASSERT_EQ(0, RunReader(d));
        ASSERT_GT(turnedAt, 0);
        EXPECT_EQ(c.effects, PlaysOf(SOUND_SE01, ANY_FRAME));
        if (c.effects) {
            EXPECT_EQ(1, PlaysOf(SOUND_SE01, turnedAt));
        }
        EXPECT_EQ(c.marked, pageRead[1][3]);
        EXPECT_FALSE(m06AtEnd);
        EXPECT_EQ(1, StopsOf(SOUND_M06, turnedAt + 1));
    }
}

// Only a reading started from the hub or the replay gallery starts afresh, and not when the load or
// save screen hands back to it; every other entry reads on where the position stands.
TEST(ReaderEntry, FreshReadingOnlyFromHubOrGallery)
{
    struct Case {
        int returnScene, exitCause;
        bool fresh;
    } cases[] = {
        {SCENE_HUB, EXIT_CAUSE_NONE, true},
        {SCENE_REPLAY_GALLERY, EXIT_CAUSE_NONE, true},
        {SCENE_REPLAY_GALLERY, EXIT_CAUSE_LOAD, false},
        {SCENE_REPLAY_GALLERY, EXIT_CAUSE_SAVE, false},
        {SCENE_HUB, EXIT_CAUSE_SAVE, false},
        {SCENE_READER, EXIT_CAUSE_NONE, false},
        {SCENE_TITLE, EXIT_CAUSE_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.returnScene << " " << c.exitCause);
        int page = -1, line = -1, readMark = -1, doneMark = -1;
        ReaderDrive d;
        d.scenario = S;
        d.page = 2;
        d.line = 1;
        d.returnScene = c.returnScene;
        d.exitCause = c.exitCause;
        d.speed = 3;  // nothing moves in the first frame
        d.frames = 1;
        d.setup = [] {
            SetTestScenario(S, 3);
            for (int p = 0; p < 3; p++) SetTestPage(S, p, {4, 4});
            pageRead[7][3] = 1;
            lineDone[7][3][0] = 1;
        };
        d.observe = [&](int k) {
            if (k != 1) return;
            page = currentPage;
            line = currentLine;
            readMark = pageRead[7][3];
            doneMark = lineDone[7][3][0];
        };
        ASSERT_EQ(0, RunReader(d));
        EXPECT_EQ(c.fresh ? 0 : 2, page);
        EXPECT_EQ(c.fresh ? 0 : 1, line);
        EXPECT_EQ(c.fresh ? 0 : 1, readMark);
        EXPECT_EQ(c.fresh ? 0 : 1, doneMark);
    }
}

// The five rows in black one pixel down and right, then in white, then the speaker's name the same
// way beside the first row; nothing of it while the window is hidden.
TEST(ReaderText, RowsShadowedThenSpeakerBesideFirstRow)
{
    TraceEntry texts[12] = {};
    int order[12] = {};
    int textCount = -1, hiddenTexts = -1, hiddenRects = -1;
    ColorValue black = 0, white = 0;
    ReaderDrive d;
    d.scenario = S;
    d.frames = 8;
    d.trace = true;
    d.setup = [] {
        SetTestScenario(S, 1);
        SetTestPage(S, 0, {3, 2}, "ネリサ");
        rightClickAction = RCLICK_HIDE_WINDOW;
    };
    d.input = [](int k) { HoldButtons(k >= 6 ? MouseRight : 0); };
    d.observe = [&](int k) {
        if (k == 4) {
            black = GetColorValue(0, 0, 0);
            white = GetColorValue(255, 255, 255);
            textCount = TraceCountKind(TRACE_DRAW_TEXT, 4);
            for (int i = 0; i < 12; i++) {
                const TraceEntry* e = TraceFindKind(TRACE_DRAW_TEXT, 4, i);
                order[i] = TraceIndexOf(e);
                if (e) texts[i] = *e;
            }
        }
        if (k == 7) {
            hiddenTexts = TraceCountKind(TRACE_DRAW_TEXT, 7);
            hiddenRects = TraceCountKind(TRACE_DRAW_RECT, 7);
        }
    };
    ASSERT_EQ(0, RunReader(d));
    ASSERT_EQ(12, textCount);
    char name[64] = {};
    ASSERT_GE(Utf8ToSjis("ネリサ", name, sizeof name), 0);
    for (int i = 0; i < 12; i++) {
        SCOPED_TRACE(i);
        ASSERT_GE(order[i], 0);
        const TraceEntry* e = &texts[i];
        bool shadow = i < 5 || i == 10;
        int row = i < 10 ? i % 5 : -1;
        int x = row >= 0 ? 80 : 25, y = row >= 0 ? 490 + 20 * row : 487;
        EXPECT_EQ(x + (shadow ? 1 : 0), e->args[0]);
        EXPECT_EQ(y + (shadow ? 1 : 0), e->args[1]);
        EXPECT_EQ(shadow ? black : white, (ColorValue)e->args[2]);
        if (row < 0) {
            EXPECT_STREQ(name, e->text);
        } else {
            std::string expected(scriptText[S][0][row], row < 2 ? 2 * lineCharCount[S][0][row] : 0);
            EXPECT_EQ(expected, e->text);
        }
        if (i > 0) {
            EXPECT_GT(order[i], order[i - 1]);
        }
    }
    EXPECT_EQ(0, hiddenTexts);
    EXPECT_EQ(0, hiddenRects);
}

// The typewriter's tick keeps counting on a complete page without ever wrapping round, so the
// page reached by the turn still shows its second character in the very next frame.
TEST(ReaderReveal, TickOnACompletePageNeverWraps)
{
    std::vector<int> tick(1), row0(1), page(1);
    ReaderDrive d;
    d.scenario = S;
    d.line = 1;  // the completion slot of a one-line page
    d.speed = 3;
    d.frames = 5;
    d.setup = [] {
        SetTestScenario(S, 2);
        SetTestPage(S, 0, {2});
        SetTestPage(S, 1, {4});
        typeTick = INT_MAX - 1;
    };
    d.input = [](int k) { HoldKey(DIK_LCONTROL, k == 3); };
    d.observe = [&](int) {
        tick.push_back(typeTick);
        row0.push_back(ShownInRow(0));
        page.push_back(currentPage);
    };
    ASSERT_EQ(0, RunReader(d));
    EXPECT_EQ(INT_MAX, tick[1]);
    EXPECT_EQ(INT_MAX, tick[2]);
    EXPECT_EQ(1, page[3]);
    EXPECT_EQ(1, row0[4]);
    EXPECT_EQ(2, row0[5]);
}

}  // namespace

namespace {

// A position from a damaged slot never takes the reader outside its tables: it reads on from a
// position inside them and can still end the scenario.
TEST(ReaderRobustness, PositionOutsideTheTables)
{
    struct Case {
        int scenario, page, line;
    } cases[] = {{5000, 0, 0}, {-1, 0, 0}, {4, 150, 0}, {4, -2, 0}, {4, 3, 9}, {4, 3, -1}, {4, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scenario << " " << c.page << " " << c.line);
        bool inside = true;
        ReaderDrive d;
        d.scenario = c.scenario;
        d.page = c.page;
        d.line = c.line;
        d.frames = 20;
        d.input = [](int) { HoldKey(DIK_LCONTROL, 1); };
        d.observe = [&](int) {
            inside = inside && currentScenario >= 0 && currentScenario < MAX_SCENARIOS && currentPage >= 0 &&
                     currentPage < MAX_PAGES && currentLine >= 0 && currentLine < MAX_PAGE_LINES;
        };
        EXPECT_EQ(0, RunReader(d));
        EXPECT_TRUE(inside);
    }
}

}  // namespace

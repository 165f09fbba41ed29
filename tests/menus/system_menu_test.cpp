// The system menu: its still backdrop, the three items, the two confirmations, the quit that
// ends the program mid-frame, the return convention and the click rules of both buttons.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include "menu_drive.h"
#include "game/message_window.h"
#include "game/scene_machine.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/trace_query.h"

namespace {

// Centres of the items' hit rectangles and of the answers.
const int RETURN_X = 350, RETURN_Y = 150;
const int TITLE_X = 350, TITLE_Y = 250;
const int QUIT_X = 350, QUIT_Y = 350;
const int YES_X = 398, YES_Y = 247;
const int NO_X = 390, NO_Y = 282;

// Builds a drive that starts in the system menu. The reader is the default origin, given in
// returnScene and replayReturn as for the settings screen.
MenuDrive SystemMenu(int returnScene = SCENE_READER, int replayReturn = 0)
{
    MenuDrive d;
    d.scene = SCENE_SYSTEM_MENU;
    d.returnScene = returnScene;
    d.replayReturn = replayReturn;
    // The tests that leave the menu check that this value reaches sceneArgs[2] unchanged.
    d.exitCause = EXIT_CAUSE_SAVE;  // the menu neither reads nor writes it
    return d;
}

// True only when none of the menu's first three phases is active or marked entered. The tests use
// it to show the menu has fully shut down within the frame it was left.
bool SysMenuIdle()
{
    for (int p = 0; p < 3; p++)
        if (scenePhase[SCENE_SYSTEM_MENU][p] || phaseEntered[SCENE_SYSTEM_MENU][p]) return false;
    return true;
}

// The brightness of the hovered answer: 45 * sin(4 degrees per frame) + 205, truncated to int, so
// it stays between 160 and 250. For example, frame count 31 gives 124 degrees, 0.829 * 45 = 37.3,
// and a result of 242.
int Pulse(int frameCountValue)
{
    return (int)(sin(4.0 * frameCountValue * 3.14159 * (1.0 / 180.0)) * 45 + 205);
}

TEST(SystemMenu, OpenedFromTheReaderShowsItsCaptureDimmedUnderThePanelAndItems)
{
    const int OPEN = 25;  // the reader's line completion has let its cooldown run out
    // Starts in the reader and opens the menu through the reader's own menu button, so the capture
    // path runs as in play.
    MenuDrive d;
    d.scene = SCENE_READER;
    d.returnScene = SCENE_TITLE;
    d.frames = 34;
    d.input = [](int k) {
        if (k == OPEN) {
            // Pressing the menu button opens the menu in that same frame, and the menu then runs
            // its run phase before the frame ends.
            MoveMouse(BarCentreXOf(HOVER_BAR_MENU), BarCentreYOf(HOVER_BAR_MENU));
            HoldButtons(MouseLeft);
        }
        if (k == OPEN + 2) HoldButtons(0);  // released inside the cooldown: the menu ignores it
    };
    ImageHandle capture = 0;
    d.observe = [&](int k) {
        if (k != OPEN) return;
        // The capture handle is read in the opening frame so the trace can later be searched for
        // its draws.
        capture = captureImage;
        EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]) << "the menu runs in the frame of the click";
        EXPECT_EQ(SCENE_READER, sceneArgs[0]);
    };
    ASSERT_EQ(0, RunMenu(d));
    ASSERT_GT(capture, 0);

    // The capture is made after the reader drew, before the menu clears the screen.
    const TraceEntry* grab = TraceFindKind(TRACE_CAPTURE, OPEN);
    ASSERT_NE(nullptr, grab);
    EXPECT_EQ(0, grab->args[0]);
    EXPECT_EQ(800, grab->args[2]);
    EXPECT_EQ(600, grab->args[3]);
    EXPECT_EQ(capture, grab->args[4]);
    // The first clear after the capture must exist. The reader's picture is grabbed before the
    // menu wipes the screen for its own drawing.
    const TraceEntry* clear = nullptr;
    for (int i = TraceIndexOf(grab) + 1; i < TraceCount() && !clear; i++)
        if (TraceAt(i)->kind == TRACE_CLEAR) clear = TraceAt(i);
    ASSERT_NE(nullptr, clear) << "the menu draws over a cleared screen in the same frame";

    // The opening frame and a later frame must both show the same still. The capture is drawn
    // rotated at the origin with brightness 100, under a panel at 60 with alpha 128.
    for (int f : {OPEN, OPEN + 7}) {
        SCOPED_TRACE(f);
        const TraceEntry* still = TraceFindDraw(capture, f);
        ASSERT_NE(nullptr, still);
        EXPECT_EQ(TRACE_DRAW_ROTATED, still->kind);
        EXPECT_EQ(0, still->args[0]);
        EXPECT_EQ(0, still->args[1]);
        EXPECT_EQ(100, still->brightness[0]);
        EXPECT_EQ(100, still->brightness[2]);
        const TraceEntry* panel = StretchedAt(f, 100, 100, 700, 400);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(60, panel->brightness[0]);
        EXPECT_EQ(BlendAlpha, panel->blendMode);
        EXPECT_EQ(128, panel->blendParam);
        const char* items[3] = { "ゲームに戻る", "タイトルに戻る", "ゲーム終了" };
        for (int i = 0; i < 3; i++) {
            // Items sit at y 140, 240 and 340, each on an additive bar from x 140 to 660.
            int y = 140 + 100 * i;
            const TraceEntry* bar = StretchedAt(f, 140, y - 10, 660, y + 30);
            ASSERT_NE(nullptr, bar) << i;
            EXPECT_EQ(BlendAdd, bar->blendMode);
            EXPECT_EQ(128, bar->blendParam);
            const TraceEntry* shadow = TextAt(f, 301, y + 1);
            const TraceEntry* text = TextAt(f, 300, y);
            ASSERT_NE(nullptr, shadow);
            ASSERT_NE(nullptr, text);
            // The first traced text with the item's label must be the black shadow at (301, y+1).
            // This and the index check after it prove the shadow is drawn before the white text.
            EXPECT_EQ(TraceFindText(items[i], f), shadow);
            EXPECT_EQ(GetColorValue(0, 0, 0), (ColorValue)shadow->args[2]);
            EXPECT_EQ(GetColorValue(255, 255, 255), (ColorValue)text->args[2]);
            EXPECT_LT(TraceIndexOf(shadow), TraceIndexOf(text));
        }
    }
    // The menu is still running at the end, so the release inside the cooldown did not act.
    EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]);
}

TEST(SystemMenu, ReopeningKeepsOneCapturePicture)
{
    // Open from the reader's bar, leave by a right press, open again: three times.
    const int opens[3] = { 25, 65, 105 };
    MenuDrive d;
    d.scene = SCENE_READER;
    d.returnScene = SCENE_TITLE;
    d.frames = 125;
    // The live image count at each opening must be equal. This and the release count show that a
    // new capture does not leave the old one behind.
    int live[3] = { 0, 0, 0 };
    d.input = [&](int k) {
        for (int o : opens) {
            if (k == o) {
                MoveMouse(BarCentreXOf(HOVER_BAR_MENU), BarCentreYOf(HOVER_BAR_MENU));
                HoldButtons(MouseLeft);
            }
            if (k == o + 1) HoldButtons(0);
            if (k == o + 14) HoldButtons(MouseRight);
            if (k == o + 15) HoldButtons(0);
        }
    };
    d.observe = [&](int k) {
        for (int i = 0; i < 3; i++)
            if (k == opens[i]) {
                EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]) << "opening " << i;
                live[i] = GetLiveImageCount();
            }
        for (int o : opens)
            if (k == o + 14) { EXPECT_EQ(1, scenePhase[SCENE_READER][PHASE_ENTER]) << "right press left the menu"; }
    };
    ASSERT_EQ(0, RunMenu(d));
    EXPECT_EQ(live[0], live[1]);
    EXPECT_EQ(live[0], live[2]);
    // Three openings release two images: each capture after the first replaces the one before it.
    EXPECT_EQ(2, TraceCountKind(TRACE_RELEASE_IMAGE, ANY_FRAME));
}

TEST(SystemMenu, BackToTheGameFollowsTheReturnConvention)
{
    // Each origin is tried twice, once through the "ゲームに戻る" item and once through a right press.
    const struct { int args0, args1, target; bool rightPress; } cases[] = {
        { SCENE_READER, 0, SCENE_READER, false },
        { SCENE_HUB, 0, SCENE_HUB, false },
        { SCENE_REPLAY_GALLERY, SCENE_READER, SCENE_READER, false },
        { SCENE_READER, 0, SCENE_READER, true },
        { SCENE_HUB, 0, SCENE_HUB, true },
        { SCENE_REPLAY_GALLERY, SCENE_READER, SCENE_READER, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.args0 << (c.rightPress ? " by right press" : " by item"));
        MenuDrive d = SystemMenu(c.args0, c.args1);
        d.frames = 6;
        d.input = [&](int k) {
            if (c.rightPress) {
                HoldButtons(k == 3 ? MouseRight : 0);  // acts on the press
            } else {
                ClickAt(k, 3, RETURN_X, RETURN_Y);
            }
        };
        d.observe = [&](int k) {
            if (k == 3) {
                // In the leaving frame the menu is idle, the target's enter phase has run and the
                // cooldown is 9.
                EXPECT_TRUE(SysMenuIdle());
                EXPECT_EQ(c.target, nextScene);
                EXPECT_EQ(1, scenePhase[c.target][PHASE_ENTER]);
                EXPECT_EQ(c.args0, sceneArgs[0]);
                EXPECT_EQ(EXIT_CAUSE_SAVE, sceneArgs[2]);
                EXPECT_EQ(9, clickCooldown);
            }
            // One frame later the target scene is in its run phase.
            if (k == 4) { EXPECT_EQ(1, scenePhase[c.target][PHASE_RUN]); }
        };
        ASSERT_EQ(0, RunMenu(d));
    }
}

TEST(SystemMenu, TitleConfirmationDrawsItsDialogAndLeadsToTheTitle)
{
    MenuDrive d = SystemMenu(SCENE_REPLAY_GALLERY, SCENE_READER);
    d.frames = 42;
    // Game state that must survive the trip to the title untouched.
    d.setup = [] { level = 3; gauge = 321; currentPage = 7; };
    d.input = [](int k) {
        // Clicks are 12 frames apart, beyond the 9-frame cooldown. "タイトルに戻る" opens the dialog
        // (subState 1), "いいえ" closes it, the item reopens it and "はい" leaves.
        ClickAt(k, 3, TITLE_X, TITLE_Y);
        ClickAt(k, 15, NO_X, NO_Y);
        ClickAt(k, 27, TITLE_X, TITLE_Y);
        ClickAt(k, 39, YES_X, YES_Y);
    };
    d.observe = [](int k) {
        if (k == 3) { EXPECT_EQ(1, subState); }
        if (k == 15) { EXPECT_EQ(0, subState); }
        if (k == 27) { EXPECT_EQ(1, subState); }
        if (k == 39) {
            EXPECT_TRUE(SysMenuIdle());
            EXPECT_EQ(SCENE_TITLE, nextScene);
            // Unlike the return item, leaving for the title puts the system menu itself in
            // sceneArgs[0].
            EXPECT_EQ(SCENE_SYSTEM_MENU, sceneArgs[0]);
            EXPECT_EQ(1, scenePhase[SCENE_TITLE][PHASE_ENTER]);
            EXPECT_EQ(3, level);
            EXPECT_EQ(321, gauge);
            EXPECT_EQ(7, currentPage);
        }
    };
    ASSERT_EQ(0, RunMenu(d));

    // The dialog replaces the panel and the items.
    const int f = 4;
    // In frame 4 the dialog is drawn instead of the panel and items, inside an additive box from
    // (40, 95) to (760, 300).
    EXPECT_EQ(nullptr, StretchedAt(f, 100, 100, 700, 400));
    EXPECT_EQ(nullptr, TraceFindText("ゲームに戻る", f));
    const TraceEntry* box = StretchedAt(f, 40, 95, 760, 300);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(BlendAdd, box->blendMode);
    EXPECT_EQ(60, box->brightness[1]);
    const char* question = "タイトルに戻ります。よろしいですか？";
    const char* warning = "（セーブしていないデータは消えます）";
    // Expected draw order: both black shadows, then both white lines, then "はい" and "いいえ" without
    // shadows. The loop checks that trace indices strictly increase.
    const struct { int x, y; const char* text; ColorValue colour; } order[] = {
        { 201, 161, question, GetColorValue(0, 0, 0) }, { 201, 181, warning, GetColorValue(0, 0, 0) },
        { 200, 160, question, GetColorValue(255, 255, 255) }, { 200, 180, warning, GetColorValue(255, 255, 255) },
        { 348, 230, "はい", GetColorValue(255, 255, 255) }, { 340, 265, "いいえ", GetColorValue(255, 255, 255) },
    };
    int last = -1;
    for (const auto& o : order) {
        const TraceEntry* e = TextAt(f, o.x, o.y);
        ASSERT_NE(nullptr, e) << o.text;
        char sjis[256];
        // A conversion that fails would leave the buffer unfilled, so the test stops before
        // comparing it.
        ASSERT_GE(Utf8ToSjis(o.text, sjis, sizeof sjis), 0);
        EXPECT_STREQ(sjis, e->text);
        EXPECT_EQ(o.colour, (ColorValue)e->args[2]) << o.text;
        EXPECT_GT(TraceIndexOf(e), last) << o.text;
        last = TraceIndexOf(e);
    }
}

TEST(SystemMenu, ConfirmedQuitEndsAtOnceWithCodeZeroAndWritesNothing)
{
    MenuDrive d = SystemMenu();
    d.frames = 40;
    d.input = [](int k) {
        ClickAt(k, 3, QUIT_X, QUIT_Y);
        ClickAt(k, 15, YES_X, YES_Y);
    };
    bool saveFileSeen = false;
    d.observe = [&](int k) {
        if (k == 4) { EXPECT_NE(nullptr, TraceFindText("ゲームを終了します。よろしいですか？", 4)); }
        // Records whether a save file ever exists in any observed frame.
        if (SaveFileSize() >= 0) saveFileSeen = true;
    };
    // The drive ends early with code 0 even though 40 frames were planned.
    EXPECT_EQ(0, RunMenu(d));
    // Frames 0 to 14 are presented. The quit ends the program inside frame 15 before its present.
    EXPECT_EQ(15, d.presentedFrames) << "frame 15 is not presented";
    EXPECT_EQ(0, TraceCountKind(TRACE_PRESENT, 15));
    EXPECT_FALSE(saveFileSeen);
}

TEST(SystemMenu, ClickRulesAndCooldown)
{
    // A click on empty space only starts the cooldown; a release inside it does nothing;
    // a press made during the cooldown and released after it acts.
    MenuDrive d = SystemMenu(SCENE_HUB);
    // The empty click at frame 3 starts a cooldown of 9. The click on "ゲームに戻る" at frame 8 is
    // inside it and is ignored. The press at frame 10, still inside it, acts when released at
    // frame 14.
    d.frames = 20;
    d.input = [](int k) {
        ClickAt(k, 3, 120, 120);
        ClickAt(k, 8, RETURN_X, RETURN_Y);
        if (k == 10) HoldButtons(MouseLeft);
        if (k == 14) HoldButtons(0);
    };
    d.observe = [](int k) {
        if (k == 3) {
            EXPECT_EQ(9, clickCooldown);
            EXPECT_EQ(0, subState);
            EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]);
        }
        if (k == 8) { EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]) << "inside the cooldown"; }
        if (k == 14) { EXPECT_EQ(1, scenePhase[SCENE_HUB][PHASE_ENTER]); }
    };
    ASSERT_EQ(0, RunMenu(d));

    // In a confirmation a right press only closes it; a second one after the cooldown leaves.
    d = SystemMenu(SCENE_HUB);
    d.frames = 30;
    d.input = [](int k) {
        if (k == 2) MoveMouse(QUIT_X, QUIT_Y);
        // The left press at frame 2 on "ゲーム終了" opens the confirmation. The right presses come at
        // frames 14, 20 and 25.
        HoldButtons(k == 2 ? MouseLeft : k == 14 || k == 20 || k == 25 ? MouseRight : 0);
    };
    d.observe = [](int k) {
        // The first right press only closes the dialog and starts a cooldown, so the one at frame
        // 20 is ignored and the one at frame 25 leaves.
        if (k == 14) {
            EXPECT_EQ(0, subState);
            EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]);
        }
        if (k == 20) { EXPECT_EQ(1, scenePhase[SCENE_SYSTEM_MENU][PHASE_RUN]) << "inside the cooldown"; }
        if (k == 25) { EXPECT_EQ(1, scenePhase[SCENE_HUB][PHASE_ENTER]); }
    };
    ASSERT_EQ(0, RunMenu(d));

    // The left button released on "いいえ" in the frame the right button goes down:
    // the dialog closes, then the right press leaves the menu.
    d = SystemMenu(SCENE_HUB);
    d.frames = 20;
    // The dialog opens at frame 3. The left button goes down on "いいえ" at frame 14, and frame 15
    // releases it while pressing right.
    d.input = [](int k) {
        ClickAt(k, 3, TITLE_X, TITLE_Y);
        if (k == 14) {
            MoveMouse(NO_X, NO_Y);
            HoldButtons(MouseLeft);
        }
        if (k == 15) HoldButtons(MouseRight);
        if (k == 16) HoldButtons(0);
    };
    d.observe = [](int k) {
        // Both actions happen in frame 15: the release closes the dialog and the right press then
        // leaves, so the menu is already idle.
        if (k == 15) {
            EXPECT_TRUE(SysMenuIdle());
            EXPECT_EQ(SCENE_HUB, nextScene);
            EXPECT_EQ(SCENE_HUB, sceneArgs[0]);
        }
    };
    ASSERT_EQ(0, RunMenu(d));
}

TEST(SystemMenu, HoverComesFromTheHitRectanglesAndPulsesTheAnswers)
{
    // (mouse, hover expected): the bars are wider than the hit rectangles; borders hover nothing.
    const struct { int x, y, hover; } cases[] = {
        { 200, 150, HOVER_NONE }, { 251, 141, 1 }, { 250, 150, HOVER_NONE }, { 449, 159, 1 },
        { 350, 160, HOVER_NONE }, { 350, 250, 2 }, { 300, 345, 3 }, { 455, 350, HOVER_NONE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        MenuDrive d = SystemMenu();
        d.frames = 3;
        d.mouseX = c.x;
        d.mouseY = c.y;
        d.observe = [&](int k) {
            // hoverId is checked in frame 1 and the item colours in frame 2. The hovered item is
            // drawn in (150, 150, 255) and the others in white.
            if (k == 1) { EXPECT_EQ(c.hover, hoverId); }
        };
        ASSERT_EQ(0, RunMenu(d));
        for (int i = 0; i < 3; i++) {
            const TraceEntry* text = TextAt(2, 300, 140 + 100 * i);
            ASSERT_NE(nullptr, text);
            ColorValue want = c.hover == i + 1 ? GetColorValue(150, 150, 255) : GetColorValue(255, 255, 255);
            EXPECT_EQ(want, (ColorValue)text->args[2]) << "item " << i + 1;
        }
    }

    // The pulse runs on the menu's own frame count, from its opening, not from the dialog's.
    MenuDrive d = SystemMenu();
    d.frames = 50;
    // "タイトルに戻る" at frame 30 opens the dialog. The mouse moves to "はい" at frame 31 and to "いいえ" at
    // frame 40.
    d.input = [](int k) {
        ClickAt(k, 30, TITLE_X, TITLE_Y);
        if (k == 31) MoveMouse(YES_X, YES_Y);
        if (k == 40) MoveMouse(NO_X, NO_Y);
    };
    ASSERT_EQ(0, RunMenu(d));
    for (int f : {32, 35, 45}) {
        SCOPED_TRACE(f);
        bool yesHovered = f < 41;
        // At frame f the menu's count is f-1, counted from its opening at frame 0. Frame 32
        // therefore uses Pulse(31) = 242, though the dialog opened only at frame 30.
        int v = Pulse(f - 1);
        const TraceEntry* yes = TextAt(f, 348, 230);
        const TraceEntry* no = TextAt(f, 340, 265);
        ASSERT_NE(nullptr, yes);
        ASSERT_NE(nullptr, no);
        const TraceEntry* hot = yesHovered ? yes : no;
        const TraceEntry* cold = yesHovered ? no : yes;
        // The hovered answer takes colour (v, v, 255) and matching brightness, while the other
        // stays white at full brightness.
        EXPECT_EQ(GetColorValue(v, v, 255), (ColorValue)hot->args[2]);
        EXPECT_EQ(v, hot->brightness[0]);
        EXPECT_EQ(255, hot->brightness[2]);
        EXPECT_EQ(GetColorValue(255, 255, 255), (ColorValue)cold->args[2]);
        EXPECT_EQ(255, cold->brightness[0]);
        // The frame ends in the neutral draw state.
        const TraceEntry* lastBrightness = nullptr;
        // The last brightness set in the frame must restore 255, so later draws are not tinted by
        // the pulse.
        for (int i = 0; i < TraceCount(); i++)
            if (TraceAt(i)->frame == f && TraceAt(i)->kind == TRACE_BRIGHTNESS) lastBrightness = TraceAt(i);
        ASSERT_NE(nullptr, lastBrightness);
        EXPECT_EQ(255, lastBrightness->args[0]);
        EXPECT_EQ(255, lastBrightness->args[1]);
    }
}

}  // namespace

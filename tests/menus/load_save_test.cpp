// The load and save screens: the slot rows with their stamps, saving at once or after the
// overwrite question, loading into the scene the slot was saved in, the exits with their exit
// causes and the click rules. Every run works in a fresh temporary folder.
#include <gtest/gtest.h>
#include <stdio.h>
#include <time.h>
#include <string>
#include "menu_drive.h"
#include "assets/savefile.h"
#include "game/message_window.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

namespace {

// Click points inside the question's yes and no answers: a left release at the yes point confirms
// the overwrite or the load, and at the no point closes the question with nothing written.
const int YES_X = 398, YES_Y = 247;
const int NO_X = 390, NO_Y = 282;
// Click point for the back button; the hover cases show (540, 540) gives HOVER_BACK while (540,
// 515) gives no hover.
const int BACK_X = 540, BACK_Y = 540;

// RowX and RowY(k) give a point inside row k's hit rectangle, whose top is 40 + 45k; for row 4
// that is (400, 237), inside 220 .. 255.
int RowX() { return 400; }
int RowY(int k) { return 57 + 45 * k; }

// Sets the scene to enter and the values EnterScene puts into sceneArgs[0] and sceneArgs[1]. The
// defaults are a return to the reader with no replay return.
MenuDrive SlotScreen(int scene, int returnScene = SCENE_READER, int replayReturn = 0)
{
    MenuDrive d;
    d.scene = scene;
    d.returnScene = returnScene;
    d.replayReturn = replayReturn;
    return d;
}

// Only sets the slot globals, right before the enter phase. Nothing reaches the save file, so a
// stamped slot shows a stamp and opens questions, but no file exists until a save.
void StampSlot(int k, int month, int day, int hour, int minute, int second)
{
    slotUsed[k] = 1;
    slotMonth[k] = month;
    slotDay[k] = day;
    slotHour[k] = hour;
    slotMinute[k] = minute;
    slotSecond[k] = second;
}

// Traced text is in Shift JIS, so expected strings go through the same conversion. A failed
// conversion gives "?", which makes the comparison fail instead of reading a half-filled buffer.
std::string Sjis(const char* utf8)
{
    char out[512];
    return Utf8ToSjis(utf8, out, sizeof out) < 0 ? std::string("?") : std::string(out);
}

std::string StampText(int k)
{
    char utf8[128];
    snprintf(utf8, sizeof utf8, "%d月%d日　%d時%d分%d秒", slotMonth[k], slotDay[k], slotHour[k],
             slotMinute[k], slotSecond[k]);
    return Sjis(utf8);
}

// True once every one of the scene's three phases is clear and none is marked entered, which is
// how the tests see that the screen has been left.
bool Idle(int scene)
{
    for (int p = 0; p < 3; p++)
        if (scenePhase[scene][p] || phaseEntered[scene][p]) return false;
    return true;
}

TEST(SlotScreens, RowsShowLabelsStampsAndTheirBars)
{
    // Both screens share one row layout, so every check runs once for each.
    for (int scene : {SCENE_LOAD, SCENE_SAVE}) {
        SCOPED_TRACE(scene == SCENE_LOAD ? "load" : "save");
        MenuDrive d = SlotScreen(scene);
        d.frames = 3;
        d.mouseX = RowX();
        // The mouse rests on row 6, so only row 6 should take the hover tone (150, 150, 255) and
        // every other row stays white.
        d.mouseY = RowY(6);
        d.setup = [] {
            StampSlot(6, 1, 3, 9, 5, 7);
            StampSlot(9, 12, 31, 23, 59, 59);
        };
        ASSERT_EQ(0, RunMenu(d));
        const int f = 2;
        // The background panel is stretched from (20, 30) to (780, 490).
        EXPECT_NE(nullptr, StretchedAt(f, 20, 30, 780, 490));
        for (int k = 0; k < 10; k++) {
            SCOPED_TRACE(k);
            // y is the top of row k's text. Its bar is stretched from (100, y - 5) to (700, y +
            // 25), additively blended at 128.
            int y = 40 + 45 * k;
            const TraceEntry* bar = StretchedAt(f, 100, y - 5, 700, y + 25);
            ASSERT_NE(nullptr, bar);
            EXPECT_EQ(BlendAdd, bar->blendMode);
            EXPECT_EQ(128, bar->blendParam);
            ColorValue tone = k == 6 ? GetColorValue(150, 150, 255) : GetColorValue(255, 255, 255);
            const TraceEntry* label = TextAt(f, 100, y);
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(Sjis(("セーブ" + std::to_string(k)).c_str()), label->text);
            EXPECT_EQ(tone, (ColorValue)label->args[2]);
            // The label's shadow sits one pixel down and to the right. Only its presence is
            // checked here.
            ASSERT_NE(nullptr, TextAt(f, 101, y + 1));
            bool used = k == 6 || k == 9;
            // A used row draws its stamp at x 300 and an empty row draws "no data" at x 350. In
            // both cases the shadow has the same string in black and the text takes the row's
            // tone.
            int x = used ? 300 : 350;
            const TraceEntry* shadow = TextAt(f, x + 1, y + 1);
            const TraceEntry* text = TextAt(f, x, y);
            ASSERT_NE(nullptr, shadow);
            ASSERT_NE(nullptr, text);
            EXPECT_EQ(used ? StampText(k) : std::string("no data"), text->text);
            EXPECT_STREQ(text->text, shadow->text);
            EXPECT_EQ(GetColorValue(0, 0, 0), (ColorValue)shadow->args[2]);
            EXPECT_EQ(tone, (ColorValue)text->args[2]);
        }
        // Row 6 has y = 40 + 45 * 6 = 310.
        EXPECT_EQ(Sjis("1月3日　9時5分7秒"), TextAt(f, 300, 310)->text) << "no leading zeros";
        // The back button is drawn as a rotated picture at (440, 515).
        EXPECT_NE(nullptr, RotatedAt(f, 440, 515)) << "the back button";
    }
}

// The save hover id is 10 + row, so row 0 gives 10 and row 4 gives 14. Only slot 4 is used, so the
// load screen reports no hover over the empty row 0.
TEST(SlotScreens, HoverFollowsTheHitRectanglesAndTheLoadScreenSkipsEmptyRows)
{
    // Row k's bar spans y - 5 .. y + 25, its hit rectangle y .. y + 35 (y = 40 + 45k).
    const struct { int x, y, saveHover, loadHover; } cases[] = {
        { 400, 57, 10, HOVER_NONE },        // row 0, empty
        { 400, 222, 14, 14 },               // row 4, used
        { 400, 218, HOVER_NONE, HOVER_NONE },  // the top 5 pixels of row 4's bar
        { 400, 232, 14, 14 },               // 10 pixels below row 4's bar
        { 400, 220, HOVER_NONE, HOVER_NONE },  // border row
        { 100, 230, HOVER_NONE, HOVER_NONE },  // border column
        { 699, 230, 14, 14 },
        { 540, 540, HOVER_BACK, HOVER_BACK },
        { 540, 515, HOVER_NONE, HOVER_NONE },
    };
    for (const auto& c : cases) {
        for (int scene : {SCENE_SAVE, SCENE_LOAD}) {
            SCOPED_TRACE(testing::Message() << (scene == SCENE_LOAD ? "load" : "save") << " (" << c.x
                                            << ", " << c.y << ")");
            MenuDrive d = SlotScreen(scene);
            // One frame is enough: the hover comes from the mouse position set before the enter
            // phase.
            d.frames = 1;
            d.mouseX = c.x;
            d.mouseY = c.y;
            d.setup = [] { StampSlot(4, 5, 6, 7, 8, 9); };
            // Captures c and scene by reference. This holds because RunMenu returns before the
            // loops move on.
            d.observe = [&](int k) {
                EXPECT_EQ(scene == SCENE_LOAD ? c.loadHover : c.saveHover, hoverId);
            };
            ASSERT_EQ(0, RunMenu(d));
        }
    }
}

TEST(SlotScreens, SavingIntoAnEmptySlotWritesAtOnceAndStaysOnTheList)
{
    MenuDrive d = SlotScreen(SCENE_SAVE, SCENE_READER);
    d.frames = 8;
    // Scenario 5 and page 3 are checked later at slot 4's offsets in the file.
    d.setup = [] {
        currentScenario = 5;
        currentPage = 3;
        level = 2;
    };
    // Pressed before frame 2, released in frame 3 on row 4.
    d.input = [](int k) { ClickAt(k, 3, RowX(), RowY(4)); };
    // Taken before the run, so the stamp's month and day are compared with the date at the start.
    time_t before = time(nullptr);
    d.observe = [&](int k) {
        // Each run works in a fresh folder, so no save file exists before the release.
        if (k == 2) { EXPECT_EQ(-1, SaveFileSize()); }
        if (k == 3) {
            // Right in the release frame, the whole file is written, no question is open (subState
            // 0), the screen keeps running, and the 9-frame cooldown starts.
            EXPECT_EQ(SAVE_FILE_SIZE, SaveFileSize());
            EXPECT_EQ(1, slotUsed[4]);
            EXPECT_EQ(0, subState);
            EXPECT_EQ(1, scenePhase[SCENE_SAVE][PHASE_RUN]);
            EXPECT_EQ(9, clickCooldown);
            // The slot remembers the scene it was saved in, for the load.
            EXPECT_EQ(SCENE_READER, SaveFileInt(1350 + 40 * 4));
            EXPECT_EQ(5, SaveFileInt(1790 + 4 * 4));
            EXPECT_EQ(3, SaveFileInt(1830 + 4 * 4));
        }
    };
    ASSERT_EQ(0, RunMenu(d));
    struct tm now;
    // tm_mon counts from 0, hence the + 1 below.
    localtime_r(&before, &now);
    EXPECT_EQ(now.tm_mon + 1, slotMonth[4]);
    EXPECT_EQ(now.tm_mday, slotDay[4]);
    // Frame 3 still shows row 4 (y 220) as empty. The new stamp appears at x 300 only in frame 4.
    EXPECT_EQ(Sjis("no data"), TextAt(3, 350, 220)->text);
    EXPECT_EQ(StampText(4), TextAt(4, 300, 220)->text) << "the new time from the next frame";
}

TEST(SlotScreens, OverwritingAsksWithTheOldTimeFirst)
{
    MenuDrive d = SlotScreen(SCENE_SAVE, SCENE_HUB);
    d.frames = 44;
    d.setup = [] { StampSlot(3, 1, 3, 9, 5, 7); };
    d.input = [](int k) {
        // Row 3 opens the question in frame 3, "no" closes it in frame 15, row 3 reopens it in
        // frame 27, and "yes" in frame 39 writes the slot.
        ClickAt(k, 3, RowX(), RowY(3));
        ClickAt(k, 15, NO_X, NO_Y);
        ClickAt(k, 27, RowX(), RowY(3));
        ClickAt(k, 39, YES_X, YES_Y);
    };
    d.observe = [](int k) {
        // 13 is the subState seen while the overwrite question is open.
        if (k == 3 || k == 27) { EXPECT_EQ(13, subState); }
        if (k == 15) {
            EXPECT_EQ(0, subState);
            EXPECT_EQ(-1, SaveFileSize()) << "いいえ writes nothing";
        }
        if (k == 39) {
            EXPECT_EQ(0, subState);
            EXPECT_EQ(SAVE_FILE_SIZE, SaveFileSize());
            EXPECT_EQ(1, scenePhase[SCENE_SAVE][PHASE_RUN]);
            // For slot 3 the offset is 1750 + 12 = 1762, and it holds 13, the open question's
            // subState.
            EXPECT_EQ(13, SaveFileInt(1750 + 4 * 3)) << "saved before the question closes";
        }
    };
    ASSERT_EQ(0, RunMenu(d));

    // The question replaces the rows and the back button.
    const int f = 4;
    std::string question = Sjis("「セーブ3　1月3日　9時5分7秒」に上書きします。よろしいですか？");
    const TraceEntry* shadow = TextAt(f, 51, 101);
    const TraceEntry* text = TextAt(f, 50, 100);
    ASSERT_NE(nullptr, shadow);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(question, shadow->text);
    EXPECT_EQ(question, text->text);
    EXPECT_EQ(GetColorValue(0, 0, 0), (ColorValue)shadow->args[2]);
    // The question's panel spans (40, 95) to (760, 300), and its two answers are drawn at (348,
    // 230) and (340, 265). No row label or back button is drawn in that frame.
    EXPECT_NE(nullptr, StretchedAt(f, 40, 95, 760, 300));
    EXPECT_NE(nullptr, TextAt(f, 348, 230));
    EXPECT_NE(nullptr, TextAt(f, 340, 265));
    EXPECT_EQ(nullptr, TextAt(f, 100, 40));
    EXPECT_EQ(nullptr, RotatedAt(f, 440, 515));
    // Row 3 has y 40 + 135 = 175. In frame 40 it shows the new time, and that time differs from
    // the old stamp.
    EXPECT_EQ(StampText(3), TextAt(40, 300, 175)->text);
    EXPECT_NE(Sjis("1月3日　9時5分7秒"), StampText(3));
}

TEST(SlotScreens, LoadingContinuesInTheSceneTheSlotWasSavedIn)
{
    const struct { int savedIn, savedReplayReturn, target; } cases[] = {
        { SCENE_READER, 0, SCENE_READER },
        { SCENE_HUB, 0, SCENE_HUB },
        { SCENE_REPLAY_GALLERY, SCENE_READER, SCENE_REPLAY_GALLERY },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savedIn);
        // The screen is opened from the title, so a correct load must replace that return scene
        // with the saved one.
        MenuDrive d = SlotScreen(SCENE_LOAD, SCENE_TITLE);
        d.frames = 20;
        // Slot 7 is written with the saved scene in sceneArgs and the game values set. Then
        // everything is reset to a title context with a save cause, so the load itself has to
        // restore each value and clear the cause.
        d.setup = [&] {
            sceneArgs[0] = c.savedIn;
            sceneArgs[1] = c.savedReplayReturn;
            sceneArgs[2] = EXIT_CAUSE_NONE;
            currentScenario = 6;
            currentPage = 2;
            gauge = 250;
            SaveGameToSlot(7);
            sceneArgs[0] = SCENE_TITLE;
            sceneArgs[1] = 0;
            sceneArgs[2] = EXIT_CAUSE_SAVE;
            currentScenario = currentPage = gauge = 0;
        };
        d.input = [](int k) {
            // Slot 7 is used, so the release in frame 3 opens the load question (subState 17).
            // Frames 14 and 15 then answer "yes".
            ClickAt(k, 3, RowX(), RowY(7));
            // A right release in the frame of the load changes nothing of the loaded game.
            if (k == 14) {
                // Both buttons go down before frame 14 and come up before frame 15. The left
                // release on "yes" and a right release then fall into the same frame.
                MoveMouse(YES_X, YES_Y);
                HoldButtons(MouseLeft | MouseRight);
            }
            if (k == 15) HoldButtons(0);
        };
        d.observe = [&](int k) {
            if (k == 3) { EXPECT_EQ(17, subState); }
            if (k == 15) {
                EXPECT_TRUE(Idle(SCENE_LOAD));
                // A slot saved in the replay gallery goes back to the gallery here. The exit test
                // below sends the same arguments to the reader instead.
                EXPECT_EQ(c.target, nextScene);
                EXPECT_EQ(c.savedIn, sceneArgs[0]);
                EXPECT_EQ(EXIT_CAUSE_NONE, sceneArgs[2]);
                EXPECT_EQ(250, gauge);
                // gaugePrev is restored along with gauge.
                EXPECT_EQ(250, gaugePrev);
                // Either phase may be set in this frame, so the two are combined and compared with
                // 1.
                EXPECT_EQ(1, scenePhase[c.target][PHASE_ENTER] | scenePhase[c.target][PHASE_RUN]);
            }
            if (k == 16 && c.target == SCENE_READER) {
                EXPECT_EQ(1, scenePhase[SCENE_READER][PHASE_RUN]);
                EXPECT_EQ(6, currentScenario);
                EXPECT_EQ(2, currentPage) << "a slot saved in the reader goes on at its page";
            }
        };
        ASSERT_EQ(0, RunMenu(d));
        // The load question in frame 4 quotes the slot and ends with this text.
        const std::string question = Sjis("をロードします。よろしいですか？");
        ASSERT_NE(nullptr, TextAt(4, 50, 100));
        EXPECT_NE(std::string::npos, std::string(TextAt(4, 50, 100)->text).find(question));
    }
}

TEST(SlotScreens, ExitsFollowTheReturnConventionAndOnlyTheRightReleaseSetsTheCause)
{
    // A gallery return with sceneArgs[1] set to the reader leaves for the reader, unlike a load
    // from a gallery slot.
    const struct { int args0, args1, target; } returns[] = {
        { SCENE_READER, 0, SCENE_READER },
        { SCENE_HUB, 0, SCENE_HUB },
        { SCENE_TITLE, 0, SCENE_TITLE },
        { SCENE_REPLAY_GALLERY, SCENE_READER, SCENE_READER },
    };
    for (int scene : {SCENE_LOAD, SCENE_SAVE}) {
        for (const auto& r : returns) {
            for (bool right : {false, true}) {
                SCOPED_TRACE(testing::Message() << (scene == SCENE_LOAD ? "load" : "save") << " from "
                                                << r.args0 << (right ? " right release" : " back button"));
                MenuDrive d = SlotScreen(scene, r.args0, r.args1);
                d.frames = 5;
                // The cause starts at none, so any cause seen afterwards was set by the screen.
                d.exitCause = EXIT_CAUSE_NONE;
                d.input = [&](int k) {
                    if (right) {
                        // (10, 10) lies away from every row and from the back button.
                        RightClickAt(k, 3, 10, 10);
                    } else {
                        ClickAt(k, 3, BACK_X, BACK_Y);
                    }
                };
                d.observe = [&](int k) {
                    if (k != 3) return;
                    EXPECT_TRUE(Idle(scene));
                    EXPECT_EQ(r.target, nextScene);
                    EXPECT_EQ(r.args0, sceneArgs[0]);
                    // Only the right release marks the exit with the screen's own cause. The back
                    // button leaves the cause at none.
                    int cause = right ? (scene == SCENE_LOAD ? EXIT_CAUSE_LOAD : EXIT_CAUSE_SAVE) : EXIT_CAUSE_NONE;
                    EXPECT_EQ(cause, sceneArgs[2]);
                    // Leaving also starts the 9-frame cooldown.
                    EXPECT_EQ(9, clickCooldown);
                };
                ASSERT_EQ(0, RunMenu(d));
            }
        }
    }
}

TEST(SlotScreens, ClickRules)
{
    // A right release inside a question closes it without a cooldown: a left release on the
    // back button in the very next frame acts.
    MenuDrive d = SlotScreen(SCENE_LOAD, SCENE_HUB);
    d.frames = 20;
    d.setup = [] { StampSlot(2, 4, 4, 4, 4, 4); };
    d.input = [](int k) {
        // Slot 2 is used, so frame 3 opens the question. The right release in frame 15 closes it
        // while left is pressed on the back button, and the left release in frame 16 leaves.
        ClickAt(k, 3, RowX(), RowY(2));
        RightClickAt(k, 15, 10, 10);
        if (k == 15) {
            MoveMouse(BACK_X, BACK_Y);
            HoldButtons(MouseLeft);
        }
        if (k == 16) HoldButtons(0);
    };
    d.observe = [](int k) {
        if (k == 15) {
            EXPECT_EQ(0, subState);
            EXPECT_EQ(0, clickCooldown);
            EXPECT_EQ(1, scenePhase[SCENE_LOAD][PHASE_RUN]);
        }
        if (k == 16) { EXPECT_TRUE(Idle(SCENE_LOAD)); }
    };
    ASSERT_EQ(0, RunMenu(d));

    // With no used slot the load screen's rows do nothing; a click anywhere still starts the
    // cooldown, which holds back a right release; the next one after it leaves.
    d = SlotScreen(SCENE_LOAD, SCENE_HUB);
    d.frames = 20;
    d.input = [](int k) {
        // Row 0 is empty, so the release in frame 3 only starts the cooldown. The right release in
        // frame 6 falls inside it and is ignored, and the one in frame 14 leaves.
        ClickAt(k, 3, RowX(), RowY(0));
        RightClickAt(k, 6, 10, 10);
        RightClickAt(k, 14, 10, 10);
    };
    d.observe = [](int k) {
        if (k == 3) {
            EXPECT_EQ(0, subState);
            EXPECT_EQ(9, clickCooldown);
        }
        if (k == 6) { EXPECT_EQ(1, scenePhase[SCENE_LOAD][PHASE_RUN]); }
        if (k == 14) { EXPECT_TRUE(Idle(SCENE_LOAD)); }
    };
    ASSERT_EQ(0, RunMenu(d));
    // The right-release exit left the load cause in sceneArgs[2] after the run.
    EXPECT_EQ(EXIT_CAUSE_LOAD, sceneArgs[2]);
}

TEST(SlotScreens, ASaveFromTheReaderLoadsBackIntoTheReaderAfterARestart)
{
    // Both runs share this folder so the save file outlives the first run.
    std::string folder = MakeGameFolder(false);
    ASSERT_FALSE(folder.empty());

    // First run: the reader's bar opens the save screen, slot 0 is written, back to the reader.
    MenuDrive reader;
    reader.scene = SCENE_READER;
    reader.returnScene = SCENE_TITLE;
    reader.folder = folder;
    reader.frames = 60;
    reader.setup = [] {
        currentScenario = 1;
        currentPage = 2;
    };
    reader.input = [](int k) {
        // Press on the reader bar's save button before frame 25 and release before frame 26. The
        // save screen is already running after frame 25.
        if (k == 25) {
            MoveMouse(BarCentreXOf(HOVER_BAR_SAVE), BarCentreYOf(HOVER_BAR_SAVE));
            HoldButtons(MouseLeft);
        }
        if (k == 26) HoldButtons(0);
        // Slot 0 is saved by the release in frame 40, and the back button in frame 52 returns to
        // the reader by frame 53.
        ClickAt(k, 40, RowX(), RowY(0));
        ClickAt(k, 52, BACK_X, BACK_Y);
    };
    reader.observe = [](int k) {
        if (k == 25) { EXPECT_EQ(1, scenePhase[SCENE_SAVE][PHASE_RUN]); }
        if (k == 40) { EXPECT_EQ(1, slotUsed[0]); }
        if (k == 53) { EXPECT_EQ(1, scenePhase[SCENE_READER][PHASE_RUN]); }
    };
    ASSERT_EQ(0, RunMenu(reader));

    // Second run: the title's load screen restores it and the reader goes on at that page.
    MenuDrive load = SlotScreen(SCENE_LOAD, SCENE_TITLE);
    load.folder = folder;
    load.frames = 20;
    load.input = [](int k) {
        ClickAt(k, 3, RowX(), RowY(0));
        ClickAt(k, 15, YES_X, YES_Y);
    };
    load.observe = [](int k) {
        if (k == 1) { EXPECT_EQ(1, slotUsed[0]) << "the stamp came back with the file"; }
        if (k == 16) {
            EXPECT_EQ(1, scenePhase[SCENE_READER][PHASE_RUN]);
            EXPECT_EQ(1, currentScenario);
            EXPECT_EQ(2, currentPage);
        }
    };
    ASSERT_EQ(0, RunMenu(load));
    // This test made the folder, so it removes it.
    RemoveGameFolder(folder);
}

}  // namespace

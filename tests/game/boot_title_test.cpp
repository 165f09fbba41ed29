// The boot screen and the title menu, run through the game's own frame loop.
#include "../harness/game_run.h"
#include "../harness/script.h"
#include "trace_helpers.h"

#include "../../game/state.h"
#include "../../game/layouts.h"
#include "../../game/scenes.h"
#include "../../assets/asset_loader.h"
#include "../../platform/input.h"
#include "../../platform/sdl/sdl_internal.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdlib.h>
#include <vector>

namespace {

// Frame numbers of a run without input: the boot presents frames 0..200, the title's fade-in
// takes frames 201..233 and its menu starts in frame 234; clicks count from frame 254.
const int TITLE_FIRST_FRAME = 201;
const int TITLE_RUN_FRAME = 234;
const int TITLE_CLICKS_FROM = 254;

// Centre of title item i (1..7) on screen.
int ItemX(int i) { return titleButtonRects[i - 1][0] + 40; }
int ItemY(int i) { return titleButtonRects[i - 1][1] + 20; }

// Mouse and buttons per frame: each step holds from its frame on.
struct InputStep {
    int x, y, buttons;
};

class BootTitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTitleLayout();  // the item positions, before the game has set them
        folder = MakeGameFolder(false);
        cwd.reset(new ScopedWorkingFolder(folder));
    }
    void TearDown() override
    {
        TraceEnable(0);
        cwd.reset();
        RemoveGameFolder(folder);
    }

    // Runs the game with the input steps, recording the title's leave flag and the cooldown
    // at the end of every frame.
    GameRunResult Run(const std::map<int, InputStep>& steps, int maxFrames)
    {
        leaving.clear();
        cooldown.clear();
        return RunGame([&](int next) {
            if (next == 0) {
                TraceEnable(1);
                TestDriveSetMouse(0, 0);
            } else {
                leaving[next - 1] = scenePhase[SCENE_TITLE][PHASE_LEAVE] || nextScene != 0;
                cooldown[next - 1] = clickCooldown;
            }
            auto it = steps.find(next);
            if (it != steps.end()) {
                TestDriveSetMouse(it->second.x, it->second.y);
                TestDriveSetButtons(it->second.buttons);
            }
        }, maxFrames);
    }

    // The frame in which the title first started to leave, or -1.
    int LeaveFrame() const
    {
        for (const auto& f : leaving)
            if (f.second)
                return f.first;
        return -1;
    }

    std::string folder;
    std::unique_ptr<ScopedWorkingFolder> cwd;
    std::map<int, bool> leaving;
    std::map<int, int> cooldown;
};

TEST_F(BootTitleTest, BootPresentsBothPicturesFor201FramesThenTheTitle)
{
    GameRunResult r = Run({}, TITLE_FIRST_FRAME + 5);
    EXPECT_EQ(0, r.exitCode);
    for (int f = 0; f < TITLE_FIRST_FRAME; f++) {
        ASSERT_NE(nullptr, PictureAt(f, 100, 100)) << "frame " << f;
        ASSERT_NE(nullptr, PictureAt(f, 500, 400)) << "frame " << f;
    }
    // The pass with frameCount 201 loads group 1 and presents the title's first frame instead.
    EXPECT_EQ(nullptr, PictureAt(TITLE_FIRST_FRAME, 100, 100));
    EXPECT_NE(nullptr, PictureAt(TITLE_FIRST_FRAME, 0, 0));
    EXPECT_NE(nullptr, PictureAt(TITLE_FIRST_FRAME, 420, 15));
    EXPECT_EQ(0, FrameOfLoad("02dat\\warning.png"));
    EXPECT_EQ(TITLE_FIRST_FRAME, FrameOfLoad("02dat\\eff01.png"));
}

TEST_F(BootTitleTest, HeldLeftButtonShortensTheBootTo101Frames)
{
    GameRunResult r = Run({ { 0, { 400, 300, MouseLeft } } }, 110);
    EXPECT_EQ(0, r.exitCode);
    for (int f = 0; f <= 100; f++)
        ASSERT_NE(nullptr, PictureAt(f, 100, 100)) << "frame " << f;
    EXPECT_EQ(nullptr, PictureAt(101, 100, 100));
    EXPECT_NE(nullptr, PictureAt(101, 0, 0));
    EXPECT_EQ(101, FrameOfLoad("02dat\\eff01.png"));
}

TEST_F(BootTitleTest, ItemsFadeInStaggeredBy2FramesOver20)
{
    Run({}, TITLE_RUN_FRAME + 2);
    for (int f = 0; f <= 32; f++) {
        for (int i = 1; i <= 7; i++) {
            int s = 2 * (i - 1);
            const TraceEntry* e = PictureAt(TITLE_FIRST_FRAME + f, titleButtonRects[i - 1][0],
                                            titleButtonRects[i - 1][1]);
            SCOPED_TRACE(testing::Message() << "fade-in frame " << f << " item " << i);
            if (f <= s) {
                EXPECT_EQ(nullptr, e);
            } else if (f < s + 20) {
                ASSERT_NE(nullptr, e);
                EXPECT_EQ(BlendAlpha, e->blendMode);
                EXPECT_EQ(255 - 10 * (s + 20 - f), e->blendParam);
            } else {
                ASSERT_NE(nullptr, e);
                EXPECT_EQ(BlendNone, e->blendMode);
            }
        }
    }
    // Item 1 at opacity 65 on its first frame; the last item fully opaque when the menu starts.
    EXPECT_EQ(65, PictureAt(TITLE_FIRST_FRAME + 1, 625, 280)->blendParam);
    EXPECT_EQ(BlendNone, PictureAt(TITLE_RUN_FRAME, 625, 550)->blendMode);
}

// A release over the load item at the given frame acts only from frame 254 on: no click during
// the fade-in and for 20 frames after it.
TEST_F(BootTitleTest, NoClickDuringTheFadeInAndFor20FramesAfter)
{
    const struct { int releaseFrame; bool acts; } cases[] = {
        { TITLE_FIRST_FRAME + 10, false }, { TITLE_RUN_FRAME, false },
        { TITLE_CLICKS_FROM - 1, false }, { TITLE_CLICKS_FROM, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "release in frame " << c.releaseFrame);
        Run({ { c.releaseFrame - 3, { ItemX(3), ItemY(3), MouseLeft } },
              { c.releaseFrame, { ItemX(3), ItemY(3), 0 } } }, c.releaseFrame + 2);
        EXPECT_EQ(c.acts ? c.releaseFrame : -1, LeaveFrame());
        if (c.acts) {
            EXPECT_EQ(SCENE_LOAD, nextScene);
        }
    }
}

TEST_F(BootTitleTest, TheReleaseFrameDecidesWhichItemActs)
{
    // Pressed on an item, released elsewhere: nothing.
    Run({ { 260, { ItemX(3), ItemY(3), MouseLeft } }, { 262, { 300, 300, MouseLeft } },
          { 263, { 300, 300, 0 } } }, 280);
    EXPECT_EQ(-1, LeaveFrame());
    // Pressed elsewhere, released over an item: it acts.
    Run({ { 260, { 300, 300, MouseLeft } }, { 262, { ItemX(4), ItemY(4), MouseLeft } },
          { 263, { ItemX(4), ItemY(4), 0 } } }, 270);
    EXPECT_EQ(263, LeaveFrame());
    EXPECT_EQ(SCENE_SETTINGS, nextScene);
    EXPECT_EQ(SCENE_TITLE, sceneArgs[0]);
}

TEST_F(BootTitleTest, AClickOverNoItemStartsTheCooldown)
{
    // A release over nothing in frame 260, then releases over the settings item.
    for (int second : { 269, 270 }) {
        Run({ { 258, { 300, 300, MouseLeft } }, { 260, { 300, 300, 0 } },
              { second - 1, { ItemX(4), ItemY(4), MouseLeft } }, { second, { ItemX(4), ItemY(4), 0 } } },
            second + 2);
        EXPECT_EQ(9, cooldown[260]);
        EXPECT_EQ(second == 270 ? 270 : -1, LeaveFrame()) << "second release in frame " << second;
    }
}

TEST_F(BootTitleTest, ItemsUseStrictHitAreas)
{
    // On the item's top row or left column: no hover, no action.
    const int x = titleButtonRects[2][0], y = titleButtonRects[2][1];
    Run({ { 258, { x, y + 10, MouseLeft } }, { 260, { x, y + 10, 0 } },
          { 278, { x + 10, y, MouseLeft } }, { 280, { x + 10, y, 0 } } }, 290);
    EXPECT_EQ(-1, LeaveFrame());
}

TEST_F(BootTitleTest, HoveredItemGetsItsUnderlineOneFrameLate)
{
    Run({ { 260, { ItemX(2), ItemY(2), 0 } } }, 263);
    auto underline = [](int frame) {
        for (const TraceEntry* e : PresentedDraws(frame))
            if (e->kind == TRACE_DRAW_STRETCHED)
                return e;
        return (const TraceEntry*)nullptr;
    };
    EXPECT_EQ(nullptr, underline(260));  // the hover of frame 259 was none
    const TraceEntry* e = underline(261);
    ASSERT_NE(nullptr, e);
    const int x = titleButtonRects[1][0], y = titleButtonRects[1][1];
    EXPECT_EQ(x, e->args[0]);
    EXPECT_EQ(y + 29, e->args[1]);
    EXPECT_EQ(x + 161, e->args[2]);
    EXPECT_EQ(y + 31, e->args[3]);
    EXPECT_EQ(80, e->brightness[0]);
    EXPECT_EQ(80, e->brightness[1]);
    EXPECT_EQ(200, e->brightness[2]);
}

// Full screen on a wider display: the 800 x 600 screen is scaled with bars at its sides. The
// title's items reach past its right edge, but a pointer over the bar is no item: it hovers and
// clicks nothing, and a press there does not become a click over an item either.
TEST_F(BootTitleTest, TheBarsBesideAScaledScreenAreNoItems)
{
    struct WindowEvent {
        int wx, wy, button, change;
    };
    const struct {
        int w, h;
        WindowEvent press, release;
        bool acts;
    } cases[] = {
        // 1280 x 720: the picture spans window x 160..1119; (1250, 522) lies where game (908, 435) would.
        { 1280, 720, { 1250, 522, SDL_BUTTON_LEFT, MOUSE_PRESSED }, { 1250, 522, SDL_BUTTON_LEFT, MOUSE_RELEASED }, false },
        { 1280, 720, { 1250, 522, SDL_BUTTON_LEFT, MOUSE_PRESSED }, { 981, 522, SDL_BUTTON_LEFT, MOUSE_RELEASED }, false },
        { 1280, 720, { 981, 522, SDL_BUTTON_LEFT, MOUSE_PRESSED }, { 981, 522, SDL_BUTTON_LEFT, MOUSE_RELEASED }, true },
        // 1920 x 1080, over the quit item's row in the right bar.
        { 1920, 1080, { 1900, 1030, SDL_BUTTON_LEFT, MOUSE_PRESSED }, { 1900, 1030, SDL_BUTTON_LEFT, MOUSE_RELEASED }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " press at " << c.press.wx << "," << c.press.wy);
        std::map<int, int> hover;
        leaving.clear();
        GameRunResult r = RunGame([&](int next) {
            if (next == 0) {
                TraceEnable(1);
            } else {
                hover[next - 1] = hoverId;
                leaving[next - 1] = scenePhase[SCENE_TITLE][PHASE_LEAVE] || nextScene != 0;
            }
            if (next == 258) ApplyMouseEvent(c.w, c.h, c.press.wx, c.press.wy, 0, MOUSE_MOVED);
            if (next == 259) ApplyMouseEvent(c.w, c.h, c.press.wx, c.press.wy, c.press.button, c.press.change);
            if (next == 262) ApplyMouseEvent(c.w, c.h, c.release.wx, c.release.wy, c.release.button, c.release.change);
        }, 266);
        EXPECT_EQ(266, r.presentedFrames);  // the quit item never acted
        EXPECT_EQ(c.acts ? 262 : -1, LeaveFrame());
        if (c.acts) {
            EXPECT_EQ(SCENE_SETTINGS, nextScene);
            continue;
        }
        EXPECT_EQ(-1, hover[260]);
        for (int frame = 259; frame <= 262; frame++)  // no underline while the pointer was on the bar
            for (const TraceEntry* e : PresentedDraws(frame)) EXPECT_NE(TRACE_DRAW_STRETCHED, e->kind) << frame;
    }
}

TEST_F(BootTitleTest, FadeOutDropsTheLetteringAtOnceAndDimsTheRest)
{
    const int click = 263;
    Run({ { 261, { ItemX(5), ItemY(5), MouseLeft } }, { click, { ItemX(5), ItemY(5), 0 } } }, click + 14);
    ASSERT_EQ(click, LeaveFrame());
    for (int k = 0; k <= 10; k++) {
        SCOPED_TRACE(testing::Message() << "fade-out frame " << k);
        const int frame = click + k;
        const int v = (10 - k) * 255 / 10;
        const TraceEntry* bg = PictureAt(frame, 0, 0);
        ASSERT_NE(nullptr, bg);
        EXPECT_EQ(v, bg->brightness[0]);
        EXPECT_EQ(nullptr, PictureAt(frame, 420, 15));
        for (int i = 1; i <= 7; i++) {
            const TraceEntry* item = PictureAt(frame, titleButtonRects[i - 1][0], titleButtonRects[i - 1][1]);
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(v, item->brightness[2]);
        }
        for (const TraceEntry* e : PresentedDraws(frame))
            EXPECT_NE(TRACE_DRAW_STRETCHED, e->kind);
    }
    // Frame 11 of the fade-out hands over: the CG gallery draws in the same frame.
    EXPECT_EQ(SCENE_CG_GALLERY, nextScene);
    EXPECT_EQ(1, phaseEntered[SCENE_CG_GALLERY][PHASE_RUN]);
    EXPECT_EQ(0, phaseEntered[SCENE_TITLE][PHASE_LEAVE]);
}

TEST_F(BootTitleTest, NewGameResetsProgressAndStartsThePrologue)
{
    const struct { int item; int scene; } cases[] = { { 1, SCENE_READER }, { 2, SCENE_HUB } };
    for (const auto& c : cases) {
        int seenScene = -1;
        RunGame([&](int next) {
            if (next == 0)
                TestDriveSetMouse(0, 0);
            if (next == 250) {
                // Progress from an earlier game, as the system menu's way back to the title leaves it.
                level = 3, gauge = 400, gaugePending = 60, daysLeft = 2, routeFlag = 1;
                currentScenario = 12, currentPage = 9, currentLine = 2, typeTick = 4, shownChars = 7;
                cgUnlocked[4] = 1;
                TestDriveSetMouse(ItemX(c.item), ItemY(c.item));
                TestDriveSetButtons(MouseLeft);
            }
            if (next == 262)
                TestDriveSetButtons(0);
            if (next == 270)
                seenScene = nextScene;
        }, 270);
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        EXPECT_EQ(c.scene, seenScene);
        EXPECT_EQ(0, level);
        EXPECT_EQ(0, gauge);
        EXPECT_EQ(0, gaugePending);
        EXPECT_EQ(7, daysLeft);
        EXPECT_EQ(0, routeFlag);
        EXPECT_EQ(1, cgUnlocked[4]);
        if (c.item == 1) {
            EXPECT_EQ(1, currentScenario);
            EXPECT_EQ(0, currentPage);
            EXPECT_EQ(0, currentLine);
            EXPECT_EQ(0, typeTick);
            EXPECT_EQ(0, shownChars);
        } else {
            EXPECT_EQ(12, currentScenario);
            EXPECT_EQ(9, currentPage);
        }
    }
}

TEST_F(BootTitleTest, MenuItemsHandOverAndTheBackButtonComesBack)
{
    const struct { int item, scene; } cases[] = {
        { 3, SCENE_LOAD }, { 4, SCENE_SETTINGS }, { 5, SCENE_CG_GALLERY }, { 6, SCENE_REPLAY_GALLERY },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        int runningAt285 = 0, titleBackAt = -1;
        RunGame([&](int next) {
            if (next == 258) {
                TestDriveSetMouse(ItemX(c.item), ItemY(c.item));
                TestDriveSetButtons(MouseLeft);
            }
            if (next == 260)
                TestDriveSetButtons(0);
            if (next == 285) {
                runningAt285 = scenePhase[c.scene][PHASE_RUN];
                TestDriveSetMouse(540, 540);  // the back button
                TestDriveSetButtons(MouseLeft);
            }
            if (next == 287)
                TestDriveSetButtons(0);
            if (titleBackAt < 0 && next > 287 && scenePhase[SCENE_TITLE][PHASE_ENTER])
                titleBackAt = next - 1;
        }, 300);
        EXPECT_EQ(1, runningAt285);
        EXPECT_EQ(287, titleBackAt);  // the release of frame 287 starts the fade-in, run from frame 288
        EXPECT_EQ(0, scenePhase[c.scene][PHASE_RUN]);
    }
}

TEST_F(BootTitleTest, QuitEndsWithoutPresentingAnotherFrame)
{
    GameRunResult r = Run({ { 258, { ItemX(7), ItemY(7), MouseLeft } }, { 260, { ItemX(7), ItemY(7), 0 } } },
                          400);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(260, r.presentedFrames);
}

TEST_F(BootTitleTest, AScreenEarlierInTheBlockOrderStartsOnTheNextFrame)
{
    // Title -> settings (later in the order) starts in the frame of the fade-out's end;
    // settings -> title (earlier) starts on the frame after the back click.
    const int bx = 540, by = 540;
    Run({ { 258, { ItemX(4), ItemY(4), MouseLeft } }, { 260, { ItemX(4), ItemY(4), 0 } },
          { 290, { bx, by, MouseLeft } }, { 292, { bx, by, 0 } } }, 296);
    EXPECT_NE(nullptr, PictureAt(271, 440, 515));   // settings' back button in the title's last fade frame
    EXPECT_EQ(nullptr, PictureAt(292, 625, 280));   // the back-click frame shows the settings screen
    EXPECT_NE(nullptr, PictureAt(292, 440, 515));
    const TraceEntry* item = PictureAt(293, 625, 280);  // the title's fade-in is back, frame 0: nothing yet
    EXPECT_EQ(nullptr, item);
    EXPECT_NE(nullptr, PictureAt(293, 0, 0));
    EXPECT_NE(nullptr, PictureAt(294, 625, 280));
}

}  // namespace

namespace {

typedef std::vector<unsigned int> Frame;

void GrabFrame(int frame, void* user)
{
    Frame* out = static_cast<Frame*>(user);
    out->resize(800 * 600);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            (*out)[y * 800 + x] = TestDrivePixel(x, y);
}

bool Inside(int x, int y, int x1, int y1, int x2, int y2)
{
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

// On the real pixels of the built pictures: the lettering (and the underline) vanish in the
// first fade-out frame while nothing else changes; five frames later the rest is at 127/255.
// Also leaves screenshots of the boot screen and the title for people to look at.
TEST(TitlePixelsTest, FadeOutDimsTheBuiltPictures)
{
    if (!GameDataAvailable())
        GTEST_SKIP() << "the data folder has not been built";
    SetTitleLayout();
    std::string folder = MakeGameFolder(true);
    {
        ScopedWorkingFolder cwd(folder);
        const int item = 3, x = titleButtonRects[item - 1][0], y = titleButtonRects[item - 1][1];
        const int click = 270;
        Frame hovered, first, fifth;
        ScriptReset();
        ScriptScreenshot(100, HarnessOutputPath("game_boot.png"));
        ScriptScreenshot(TITLE_FIRST_FRAME + 9, HarnessOutputPath("game_title_fade_in.png"));
        ScriptMouse(260, 700, 390);
        ScriptPress(click - 3, MouseLeft, 700, 390);
        ScriptRelease(click, MouseLeft);
        ScriptScreenshot(click - 1, HarnessOutputPath("game_title_hover.png"));
        ScriptScreenshot(click + 5, HarnessOutputPath("game_title_fade_out.png"));
        ScriptCall(click - 1, GrabFrame, &hovered);
        ScriptCall(click, GrabFrame, &first);
        ScriptCall(click + 5, GrabFrame, &fifth);
        GameRunResult r = RunScriptedGame(click + 8);
        ScriptReset();
        EXPECT_EQ(0, r.exitCode);
        EXPECT_EQ(0, ScriptFailedSteps());
        ASSERT_EQ(800u * 600u, first.size());

        int logoChanged = 0, elsewhereChanged = 0, dimmedWrong = 0, lit = 0;
        for (int py = 0; py < 600; py++)
            for (int px = 0; px < 800; px++) {
                unsigned int before = hovered[py * 800 + px], now = first[py * 800 + px];
                bool inLogo = Inside(px, py, 420, 15, 800, 600 - 400);
                bool inUnderline = Inside(px, py, x, y + 29, x + 143, y + 31);
                if (before != now) {
                    if (inLogo)
                        logoChanged++;
                    else if (!inUnderline)
                        elsewhereChanged++;
                }
                // Five frames in, every channel is at (10 - 5) * 255 / 10 = 127 of 255.
                unsigned int later = fifth[py * 800 + px];
                for (int shift = 0; shift <= 16; shift += 8) {
                    int c = (now >> shift) & 255, d = (later >> shift) & 255;
                    if (c > 0)
                        lit++;
                    if (abs(d - c * 127 / 255) > 1)
                        dimmedWrong++;
                }
            }
        EXPECT_GT(logoChanged, 1000);
        EXPECT_EQ(0, elsewhereChanged);
        EXPECT_GT(lit, 100000);
        EXPECT_EQ(0, dimmedWrong);
    }
    RemoveGameFolder(folder);
}

}  // namespace

// The harness drives a small frame loop of its own: a scripted click on a button, keys, the
// closed window, trace queries and a screenshot.
#include "../harness/script.h"
#include "../harness/trace_query.h"
#include "platform/input.h"
#include "platform/sdl/sdl_internal.h"
#include "platform_fixture.h"

namespace {
// A loop in the game's manner: input at the top, a button that turns green on a release click
// inside it, a frame counter, present and window messages at the end.
struct LoopLog {
    int clickFrame = -1;
    int spaceFrames = 0;
    int framesRun = 0;
};

int RunButtonLoop(LoopLog* log)
{
    if (InitLibrary() != 0) return -1;
    int wasDown = 0, green = 0;
    if (PumpWindowMessages() != 0 || IsKeyDown(DIK_ESCAPE)) return EndLibrary(), 0;
    for (int frame = 0;; frame++) {
        int x, y;
        GetMousePosition(&x, &y);
        int down = (GetMouseButtons() & MouseLeft) != 0;
        int inside = 300 < x && x < 500 && 250 < y && y < 350;
        if (wasDown && !down && inside && !green) {
            green = 1;
            log->clickFrame = frame;
        }
        wasDown = down;
        if (IsKeyDown(DIK_SPACE)) log->spaceFrames++;
        ClearDrawTarget();
        DrawRectangle(300, 250, 500, 350, green ? GetColorValue(0, 200, 0) : GetColorValue(200, 0, 0), 1);
        DrawTextAt(320, 290, "\x83\x7B\x83\x5E\x83\x93", GetColorValue(255, 255, 255), 0);  // ボタン
        log->framesRun++;
        PresentFrame();
        if (PumpWindowMessages() != 0 || IsKeyDown(DIK_ESCAPE)) break;
    }
    EndLibrary();
    return 0;
}

void CheckFrameNine(int frame, void* user) { *(unsigned int*)user = TestDrivePixel(400, 260); }
}  // namespace

TEST(Harness, ScriptedClickAndScreenshot)
{
    TestDriveEnable(1);
    TraceEnable(1);
    ScriptReset();
    std::string shot = HarnessOutputPath("harness_click.png");
    remove(shot.c_str());
    unsigned int pixelAtNine = 0;
    ScriptMouse(0, 10, 10);
    ScriptClick(5, 400, 300, 3);  // pressed in frames 5-7, released in frame 8
    ScriptKeyTap(4, DIK_SPACE, 2);
    ScriptCall(9, CheckFrameNine, &pixelAtNine);
    ScriptScreenshot(10, shot.c_str());
    ScriptCloseWindow(12);
    ScriptInstall();

    LoopLog log;
    ASSERT_EQ(RunButtonLoop(&log), 0);
    EXPECT_EQ(log.clickFrame, 8);
    EXPECT_EQ(log.spaceFrames, 2);
    EXPECT_EQ(log.framesRun, 12);  // frames 0-11; the close arrives after frame 11 was presented
    EXPECT_EQ(pixelAtNine, 0x00C800u);
    EXPECT_EQ(ScriptFailedSteps(), 0);

    // The trace shows the red button up to frame 7 and the green one from frame 8.
    const TraceEntry* before = TraceFindKind(TRACE_DRAW_RECT, 7);
    const TraceEntry* after = TraceFindKind(TRACE_DRAW_RECT, 8);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(before->args[4], (int)GetColorValue(200, 0, 0));
    EXPECT_EQ(after->args[4], (int)GetColorValue(0, 200, 0));
    EXPECT_NE(TraceFindText("ボタン", 11), nullptr);
    EXPECT_EQ(TraceFindText("ボタン", 12), nullptr);
    EXPECT_EQ(TraceCountKind(TRACE_PRESENT, ANY_FRAME), 12);
    EXPECT_LT(TraceIndexOf(TraceFindKind(TRACE_CLEAR, 3)), TraceIndexOf(TraceFindKind(TRACE_DRAW_RECT, 3)));

    // The screenshot is a real PNG of the frame: the platform reads it back like any picture.
    TestDriveEnable(1);
    ASSERT_EQ(InitLibrary(), 0);
    ImageHandle image = LoadImageFile(shot.c_str(), 0);
    ASSERT_GT(image, 0);
    const Picture* p = FindPicture(image);
    ASSERT_EQ(p->width, 800);
    ASSERT_EQ(p->height, 600);
    EXPECT_EQ(p->pixels[260 * 800 + 400] & 0xFFFFFF, 0x00C800u);
    EXPECT_EQ(p->pixels[10 * 800 + 10] & 0xFFFFFF, 0u);
    int textPixels = 0;
    for (int y = 290; y < 310; y++)
        for (int x = 320; x < 380; x++) textPixels += (p->pixels[y * 800 + x] & 0xFFFFFF) != 0x00C800u;
    EXPECT_GT(textPixels, 30);
    EndLibrary();
    TestDriveEnable(0);
}

TEST(Harness, CloseBeforeTheFirstFrameAndFrameLimit)
{
    TestDriveEnable(1);
    ScriptReset();
    ScriptCloseWindow(0);
    ScriptInstall();
    LoopLog log;
    ASSERT_EQ(RunButtonLoop(&log), 0);
    EXPECT_EQ(log.framesRun, 0);

    TestDriveEnable(1);
    ScriptReset();
    ScriptInstall(30);  // a script without an end still ends
    LoopLog limited;
    ASSERT_EQ(RunButtonLoop(&limited), 0);
    EXPECT_EQ(limited.framesRun, 30);

    TestDriveEnable(1);
    ScriptReset();
    ScriptKey(3, DIK_ESCAPE, 1);
    ScriptInstall();
    LoopLog escaped;
    ASSERT_EQ(RunButtonLoop(&escaped), 0);
    EXPECT_EQ(escaped.framesRun, 3);
    TestDriveEnable(0);
}

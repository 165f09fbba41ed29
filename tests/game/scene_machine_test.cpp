// The scene protocol, the input rules and the drawing recipes' values.
#include "../../game/scene_machine.h"
#include "../../game/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

class SceneMachineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
};

TEST_F(SceneMachineTest, HoverPulseValues)
{
    const struct { int frame, value; } cases[] = {
        { 0, 205 }, { 22, 249 }, { 67, 160 }, { 45, 205 }, { 90, 204 }, { 112, 249 },
    };
    for (const auto& c : cases) {
        frameCount = c.frame;
        EXPECT_EQ(c.value, HoverPulse()) << "frame " << c.frame;
    }
    int low = 255, high = 0;
    for (frameCount = 0; frameCount < 720; frameCount++) {
        low = std::min(low, HoverPulse());
        high = std::max(high, HoverPulse());
    }
    EXPECT_EQ(160, low);
    EXPECT_EQ(249, high);
}

TEST_F(SceneMachineTest, GlowValues)
{
    int g, b, s;
    GlowState(0, &g, &b, &s);
    EXPECT_EQ(120, g);
    EXPECT_EQ(120, b);
    EXPECT_EQ(70, s);
    GlowState(90, &g, &b, &s);
    EXPECT_EQ(239, g);  // 3.14159 falls short of pi: the sine never reaches 1
    EXPECT_EQ(109, s);
    int lowG = 255, highG = 0, lowS = 255, highS = 0, lowB = 255, highB = 0;
    for (int t = 0; t < 720; t++) {
        GlowState(t, &g, &b, &s);
        lowG = std::min(lowG, g), highG = std::max(highG, g);
        lowB = std::min(lowB, b), highB = std::max(highB, b);
        lowS = std::min(lowS, s), highS = std::max(highS, s);
    }
    EXPECT_EQ(0, lowG);
    EXPECT_EQ(239, highG);
    EXPECT_EQ(0, lowB);
    EXPECT_EQ(239, highB);
    EXPECT_EQ(30, lowS);
    EXPECT_EQ(109, highS);
}

TEST_F(SceneMachineTest, FadesAndTruncation)
{
    EXPECT_EQ(25, FadeValue(1, 0.1));
    EXPECT_EQ(242, FadeValue(19, 0.05));
    EXPECT_EQ(5, FadeValue(1, 0.02));
    EXPECT_EQ(249, FadeValue(49, 0.02));
    EXPECT_EQ(-2, TruncateToInt(-2.9));
    EXPECT_EQ(2, TruncateToInt(2.9));
    EXPECT_EQ(INT_MAX, TruncateToInt(1e30));
    EXPECT_EQ(INT_MIN, TruncateToInt(-1e30));
}

TEST_F(SceneMachineTest, HitTestsAreStrictOnAllFourSides)
{
    const int rect[4] = { 100, 200, 50, 20 };
    const struct { int x, y; bool hit; } cases[] = {
        { 101, 201, true }, { 149, 219, true }, { 100, 210, false }, { 150, 210, false },
        { 120, 200, false }, { 120, 220, false }, { 99, 210, false },
    };
    for (const auto& c : cases) {
        mouseX = c.x, mouseY = c.y;
        EXPECT_EQ(c.hit ? 1 : 0, HitTestRect(rect)) << c.x << "," << c.y;
    }
    // Only the part on the screen can be hovered: a pointer over the bars beside a scaled screen
    // lies off it, also where an element reaches past the edge (the title's items do).
    const struct { int rect[4]; int x, y; bool hit; } offScreen[] = {
        { { 625, 280, 300, 40 }, 799, 300, true },  { { 625, 280, 300, 40 }, 800, 300, false },
        { { 625, 280, 300, 40 }, 908, 300, false }, { { -50, -50, 100, 100 }, 0, 0, true },
        { { -50, -50, 100, 100 }, -1, 10, false },  { { -50, 500, 100, 200 }, 10, 600, false },
    };
    for (const auto& c : offScreen) {
        mouseX = c.x, mouseY = c.y;
        EXPECT_EQ(c.hit ? 1 : 0, HitTestRect(c.rect)) << c.x << "," << c.y;
    }
}

TEST_F(SceneMachineTest, ClickKinds)
{
    // Release: the frame the button comes up, however long it was held, cooldown 0.
    leftWasDown = 1, leftDown = 0, clickCooldown = 0;
    EXPECT_TRUE(IsReleaseClick());
    clickCooldown = 1;
    EXPECT_FALSE(IsReleaseClick());
    // Press: down, held fewer than 20 frames, cooldown 0.
    clickCooldown = 0, leftDown = 1, leftHeldFrames = 19;
    EXPECT_TRUE(IsPressClick());
    leftHeldFrames = 20;
    EXPECT_FALSE(IsPressClick());
    rightDown = 1, rightWasDown = 0;
    EXPECT_TRUE(IsRightPress());
    EXPECT_FALSE(IsRightRelease());
    rightDown = 0, rightWasDown = 1;
    EXPECT_TRUE(IsRightRelease());
}

TEST_F(SceneMachineTest, PhaseProtocol)
{
    frameCount = 55, subState = 3;
    BeginPhaseFrame(SCENE_SETTINGS, PHASE_ENTER, 1);
    EXPECT_EQ(0, frameCount);
    EXPECT_EQ(0, subState);
    frameCount = 4, subState = 2;
    BeginPhaseFrame(SCENE_SETTINGS, PHASE_ENTER, 1);  // not its first frame: nothing reset
    EXPECT_EQ(4, frameCount);
    EXPECT_EQ(2, subState);
    BeginPhaseFrame(SCENE_SETTINGS, PHASE_RUN, 0);
    EXPECT_EQ(0, frameCount);
    EXPECT_EQ(2, subState);

    scenePhase[SCENE_SETTINGS][PHASE_ENTER] = 1;
    EnterToRun(SCENE_SETTINGS);
    EXPECT_EQ(0, scenePhase[SCENE_SETTINGS][PHASE_ENTER]);
    EXPECT_EQ(1, scenePhase[SCENE_SETTINGS][PHASE_RUN]);
    RunToLeave(SCENE_SETTINGS, SCENE_HUB, 1);
    EXPECT_EQ(SCENE_HUB, nextScene);
    EXPECT_EQ(SCENE_SETTINGS, sceneArgs[0]);
    EXPECT_EQ(1, scenePhase[SCENE_SETTINGS][PHASE_LEAVE]);
    BeginPhaseFrame(SCENE_SETTINGS, PHASE_LEAVE, 1);
    FinishLeave(SCENE_SETTINGS);
    EXPECT_EQ(1, scenePhase[SCENE_HUB][PHASE_ENTER]);
    for (int p = 0; p < 3; p++) {
        EXPECT_EQ(0, scenePhase[SCENE_SETTINGS][p]);
        EXPECT_EQ(0, phaseEntered[SCENE_SETTINGS][p]);
    }
    // Every scene with a block is started as asked. A number that names no scene (a damaged save)
    // falls back to the title; inside the tables too, where a row without a block would leave
    // every scene idle.
    const struct { int target, started; } leaves[] = {
        { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 7, 7 }, { 8, 8 }, { 9, 9 }, { 10, 10 },
        { 11, 11 }, { 6, 0 }, { 12, 0 }, { 19, 0 }, { 20, 0 }, { -1, 0 }, { 57, 0 },
    };
    for (auto c : leaves) {
        SCOPED_TRACE(c.target);
        memset(scenePhase, 0, sizeof scenePhase);
        scenePhase[SCENE_LOAD][PHASE_LEAVE] = 1;
        nextScene = c.target;
        FinishLeave(SCENE_LOAD);
        EXPECT_EQ(c.started, nextScene);
        EXPECT_EQ(1, scenePhase[c.started][PHASE_ENTER]);
    }
}

TEST_F(SceneMachineTest, ReturnSceneDuringAReplay)
{
    sceneArgs[0] = SCENE_HUB, sceneArgs[1] = SCENE_READER;
    EXPECT_EQ(SCENE_HUB, ReturnScene());
    sceneArgs[0] = SCENE_REPLAY_GALLERY;
    EXPECT_EQ(SCENE_READER, ReturnScene());
}

}  // namespace

// A new game played from the title through scenarios 1, 2 and 3 into the hub with scripted
// clicks: the scenes and the music at every hand-over.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>
#include "reader_drive.h"
#include "game/script_tables.h"
#include "game/layouts.h"
#include "game/reader.h"
#include "assets/asset_loader.h"
#include "platform/input.h"
#include "platform/testdrive.h"
#include "../harness/game_run.h"
#include "../harness/trace_query.h"

namespace {

int MusicPlaying()
{
    int mask = 0;
    for (int i = SOUND_M01; i <= SOUND_M06; i++) mask |= Playing(i) ? 1 << i : 0;
    return mask;
}

enum { M02 = 1 << SOUND_M02, M03 = 1 << SOUND_M03, M04 = 1 << SOUND_M04, M05 = 1 << SOUND_M05,
       M06 = 1 << SOUND_M06 };

struct FrameRecord {
    int readerRuns, hubRuns, scenario, page, music;
};

TEST(NewGame, TitleThroughProloguesIntoHub)
{
    std::string folder = MakeGameFolder(false);
    std::string fixture = TestSoundsFolder();
    ASSERT_EQ(0, symlink(fixture.c_str(), (folder + "/02dat").c_str()));
    std::vector<FrameRecord> frames;
    int titleClickedAt = -1;
    bool pressed = false;
    {
        ScopedWorkingFolder inFolder(folder);
        RunGame([&](int next) {
            if (next == 0) {
                TraceClear();
                TraceEnable(1);
                return;
            }
            frames.push_back({scenePhase[SCENE_READER][PHASE_RUN], scenePhase[SCENE_HUB][PHASE_RUN],
                              currentScenario, currentPage, MusicPlaying()});
            if (scenePhase[SCENE_HUB][PHASE_RUN] && frames.size() > 30 && frames[frames.size() - 30].hubRuns) {
                TestDriveCloseWindow();  // thirty frames on the hub are enough
                return;
            }
            // Title: a click on the first item once clicks are accepted.
            if (titleClickedAt < 0 && scenePhase[SCENE_TITLE][PHASE_RUN] && clickCooldown == 0) {
                const int* r = titleButtonRects[0];
                TestDriveSetMouse(r[0] + r[2] / 2, r[1] + r[3] / 2);
                TestDriveSetButtons(titleClickedAt == -1 && !pressed ? MouseLeft : 0);
                if (pressed) titleClickedAt = next;
                pressed = !pressed;
                return;
            }
            // Reader: a short press whenever a page is complete and clicks are accepted.
            bool press = scenePhase[SCENE_READER][PHASE_RUN] && PageComplete() && clickCooldown == 0 && !pressed;
            TestDriveSetMouse(400, 300);
            TestDriveSetButtons(press ? MouseLeft : 0);
            pressed = press;
        }, 4000);
    }
    TraceEnable(0);
    RemoveGameFolder(folder);

    ASSERT_GT(titleClickedAt, 0);
    // frames[k] holds the state after frame k.
    auto firstFrame = [&](auto match) {
        for (size_t k = 0; k < frames.size(); k++)
            if (match(frames[k])) return (int)k;
        return -1;
    };
    int s1 = firstFrame([](const FrameRecord& f) { return f.readerRuns && f.scenario == 1; });
    int s2 = firstFrame([](const FrameRecord& f) { return f.readerRuns && f.scenario == 2; });
    int s3 = firstFrame([](const FrameRecord& f) { return f.readerRuns && f.scenario == 3; });
    int hub = firstFrame([](const FrameRecord& f) { return f.hubRuns == 1; });
    ASSERT_GT(s1, 0);
    ASSERT_GT(s2, s1);
    ASSERT_GT(s3, s2);
    ASSERT_GT(hub, s3);

    // Each prologue hands over to the next through one frame in which the reader leaves and
    // re-enters on the next frame; scenario 3 hands over to the hub in the same frame.
    EXPECT_EQ(0, frames[s2 - 1].readerRuns);
    EXPECT_EQ(1, frames[s2 - 2].readerRuns);
    EXPECT_EQ(0, frames[s3 - 1].readerRuns);
    EXPECT_EQ(1, frames[hub - 1].readerRuns);
    EXPECT_EQ(0, frames[hub].readerRuns);
    for (int k : {s1, s2, s3}) EXPECT_EQ(0, frames[k].page) << k;

    // Music at the hand-overs and on the cue pages.
    EXPECT_EQ(M06, frames[s1].music);
    int page4 = firstFrame([](const FrameRecord& f) { return f.scenario == 1 && f.page == 4; });
    int page6 = firstFrame([](const FrameRecord& f) { return f.scenario == 1 && f.page == 6; });
    EXPECT_EQ(1, PlaysOf(SOUND_SE01, page4));
    EXPECT_EQ(1, PlaysOf(SOUND_SE01, ANY_FRAME));
    EXPECT_EQ(0, frames[page4 + 1].music);
    EXPECT_EQ(M05, frames[page6 + 1].music);
    EXPECT_EQ(M05, frames[s2 - 2].music);
    EXPECT_EQ(0, frames[s2 - 1].music);  // stopped by the leave
    EXPECT_EQ(M03, frames[s2].music);
    int page10 = firstFrame([](const FrameRecord& f) { return f.scenario == 2 && f.page == 10; });
    int page16 = firstFrame([](const FrameRecord& f) { return f.scenario == 2 && f.page == 16; });
    EXPECT_EQ(M03, frames[page10].music);
    EXPECT_EQ(0, frames[page10 + 1].music);
    EXPECT_EQ(M04, frames[page16 + 1].music);
    EXPECT_EQ(M04, frames[s3 - 1].music);  // kept on leaving, since the leave already sees scenario 3
    EXPECT_EQ(M02, frames[s3].music);
    EXPECT_EQ(1, StopsOf(SOUND_M04, s3));
    EXPECT_EQ(M02, frames[hub].music);
    EXPECT_EQ(M02, frames.back().music);
    EXPECT_EQ(1, PlaysOf(SOUND_M02, ANY_FRAME));  // m02 runs on into the hub without a restart
    EXPECT_EQ(0, StopsOf(SOUND_M02, ANY_FRAME));

    EXPECT_EQ(SCENE_READER, sceneArgs[0]);
    EXPECT_EQ(0, routeFlag);
    EXPECT_EQ(7, daysLeft);
    EXPECT_EQ(1, pageRead[1][0]);
    EXPECT_EQ(1, pageRead[3][scenarioPageCount[3] - 1]);
}

}  // namespace
